// Tests of the deleting function object of the baryon splitter's table list, by what it gives
// back: this test program replaces the global allocation functions (with malloc and free, so
// that the sanitizers still see every block) and logs the addresses deleted while it watches.
#include "HxSPBaryonTable.hh"

#include "HxAntiProton.hh"
#include "HxProton.hh"
#include "HxSPBaryon.hh"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Addresses given to operator delete while watching; a fixed array, since logging a delete
// must not allocate.
struct DeletionLog {
  static constexpr std::size_t Capacity = 1024;
  bool watching = false;
  std::size_t size = 0;
  std::size_t dropped = 0;
  std::array<const void*, Capacity> addresses{};

  void Record(const void* p) {
    if (!watching || p == nullptr) {
      return;
    }
    if (size < Capacity) {
      addresses[size++] = p;
    } else {
      ++dropped;
    }
  }
  std::size_t Count(const void* p) const {
    return static_cast<std::size_t>(
        std::count(addresses.begin(), addresses.begin() + static_cast<std::ptrdiff_t>(size), p));
  }
};

DeletionLog& Log() {
  static DeletionLog log;
  return log;
}

void* Allocate(std::size_t size) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}

void Release(void* p) noexcept {
  Log().Record(p);
  std::free(p);
}

} // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  Release(p);
}

namespace {

// Clearing a list as the splitter does deletes every table once, and with it each of its
// entries once; null is skipped.
TEST(HxSPBaryonTableTest, DeleteSPBaryonDeletesEachTableWithItsEntriesOnce) {
  std::vector<HxSPBaryon*> tables = {new HxSPBaryon(HxProton::Proton()), nullptr,
                                     new HxSPBaryon(HxAntiProton::AntiProton())};
  const std::vector<const void*> baryons = {tables[0], tables[2]};
  std::vector<const void*> entries;
  for (const HxSPBaryon* table : {tables[0], tables[2]}) {
    ASSERT_FALSE(table->GetPartonInfo().empty());
    entries.insert(entries.end(), table->GetPartonInfo().begin(), table->GetPartonInfo().end());
  }

  Log() = DeletionLog{};
  Log().watching = true;
  std::for_each(tables.begin(), tables.end(), HxSPBaryonTable::DeleteSPBaryon());
  Log().watching = false;
  tables.clear();

  ASSERT_EQ(0u, Log().dropped);
  for (const void* baryon : baryons) {
    EXPECT_EQ(1u, Log().Count(baryon));
  }
  for (const void* entry : entries) {
    EXPECT_EQ(1u, Log().Count(entry));
  }
}

} // namespace
