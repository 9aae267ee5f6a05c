// Removal of the previous run's outputs from an output directory.
#include "output/PreviousRun.hh"

#include "options/TextEscape.hh"
#include "output/OutputDirectory.hh"
#include "output/OutputPaths.hh"
#include "output/PlotRunner.hh"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hxqgs {

namespace {

// The contents of a regular file of at most `limit` bytes in the directory; false otherwise.
bool ReadSmallFile(int directory, const char* name, std::size_t limit, std::string& content) {
  // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from waiting for a
  // writer when the name is a FIFO, which the type check below then rejects.
  const int fd = ::openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  struct stat st {};
  // Type and size are taken from the open descriptor, so they describe the very file that is read,
  // even if the name is replaced meanwhile.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uint64_t>(st.st_size) <= limit;
  if (ok) {
    content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // read() may deliver less than asked, so the loop goes on until the size seen by fstat is
    // reached; the resize after it cuts the buffer to the bytes that arrived.
    for (ssize_t n; got < content.size() &&
                    (n = ::read(fd, content.data() + got, content.size() - got)) > 0;) {
      got += static_cast<std::size_t>(n);
    }
    content.resize(got);
  }
  ::close(fd);
  return ok;
}

// A HepMC3 ASCII file begins so; anything else at a recorded name is left alone.
bool IsHepMC(int directory, const std::string& name) {
  const int fd = ::openat(directory, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const char mark[] = "HepMC::Version";
  // The terminating null of the mark is left out, so 14 bytes are compared; a shorter file gives a
  // short count and does not match.
  char head[sizeof(mark) - 1] = {};
  const bool hepmc = ::read(fd, head, sizeof(head)) == static_cast<ssize_t>(sizeof(head)) &&
                     std::memcmp(head, mark, sizeof(head)) == 0;
  ::close(fd);
  return hepmc;
}

bool RemoveFile(int directory, const std::string& name) {
  struct stat st {};
  // The entry itself is examined and unlinked, so a link goes while its target stays. A missing
  // name gives false, which keeps it out of the list Remove returns.
  return ::fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
         ::unlinkat(directory, name.c_str(), 0) == 0;
}

} // namespace

std::string PreviousRun::RecordedHepMC(const std::string& summary) {
  // With exceptions off, malformed text gives a discarded value. The presence of "outputs" must be
  // tested before the const operator[], which requires an existing key.
  const nlohmann::json j = nlohmann::json::parse(summary, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("outputs") || !j["outputs"].is_object()) {
    return {};
  }
  const nlohmann::json& recorded = j["outputs"].value("hepmc_in_directory", nlohmann::json());
  if (!recorded.is_string()) {
    return {};
  }
  const std::string name = TextEscape::FromLossless(recorded.get<std::string>());
  // A name in the directory, nothing beyond it.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return {};
  }
  return name;
}

bool PreviousRun::Matches(const std::string& recorded, const std::string& name) {
  if (name == recorded) {
    return true;
  }
  const std::string pattern = ".rank*.hepmc3";
  // For "ev.rank*.hepmc3" the stem becomes "ev.rank", so "ev.rank12.hepmc3" leaves "12" as the
  // rank.
  if (recorded.size() <= pattern.size() ||
      recorded.compare(recorded.size() - pattern.size(), pattern.size(), pattern) != 0) {
    return false;
  }
  const std::string stem = recorded.substr(0, recorded.size() - pattern.size()) + ".rank";
  const std::string extension = ".hepmc3";
  // The strict length test guarantees at least one character of rank: "ev.rank.hepmc3" is refused
  // here, since all_of would accept an empty rank.
  if (name.size() <= stem.size() + extension.size() || name.compare(0, stem.size(), stem) != 0 ||
      name.compare(name.size() - extension.size(), extension.size(), extension) != 0) {
    return false;
  }
  const std::string rank = name.substr(stem.size(), name.size() - stem.size() - extension.size());
  return std::all_of(rank.begin(), rank.end(),
                     [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; });
}

std::vector<std::string> PreviousRun::Remove(int directory) {
  std::vector<std::string> removed;
  std::string summary;
  // The summary has to be read before the loop below deletes it, as it alone tells the HepMC3
  // name.
  const bool hasSummary =
      ReadSmallFile(directory, OutputPaths::SummaryFile, MaximumSummarySize, summary);
  const std::string hepmc = hasSummary ? RecordedHepMC(summary) : std::string();
  // The summary first: from here the directory describes no run.
  std::vector<std::string> names = {OutputPaths::SummaryFile, OutputPaths::HistogramFile};
  names.insert(names.end(), PlotRunner::PlotNames().begin(), PlotRunner::PlotNames().end());
  for (const std::string& name : names) {
    if (RemoveFile(directory, name)) {
      removed.push_back(name);
    }
  }
  if (hepmc.empty()) {
    return removed;
  }
  for (const std::string& name : OutputDirectory::ListNames(directory)) {
    // The name is tested first, so only matching files are opened, and unlinking comes last.
    if (Matches(hepmc, name) && IsHepMC(directory, name) && RemoveFile(directory, name)) {
      removed.push_back(name);
    }
  }
  return removed;
}

} // namespace hxqgs
