// Buffered writes to a file descriptor.
#include "output/FdStreamBuf.hh"

#include <cerrno>

#include <unistd.h>

namespace hxqgs {

FdStreamBuf::FdStreamBuf(int descriptor, std::size_t bufferSize)
    : fd(descriptor), buffer(bufferSize) {
  setp(buffer.data(), buffer.data() + buffer.size());
}

bool FdStreamBuf::WriteAll(const char* data, std::size_t n) {
  while (n > 0 && error == 0) {
    const ssize_t written = ::write(fd, data, n);
    if (written < 0) {
      // A signal only asks the run to stop after the current event: finish this write.
      if (errno != EINTR) {
        error = errno;
      }
      continue;
    }
    data += written;
    n -= static_cast<std::size_t>(written);
  }
  return error == 0;
}

bool FdStreamBuf::Drain() {
  const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer.data(), buffer.data() + buffer.size());
  return WriteAll(buffer.data(), n);
}

FdStreamBuf::int_type FdStreamBuf::overflow(int_type ch) {
  if (!Drain()) {
    return traits_type::eof();
  }
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int FdStreamBuf::sync() {
  return Drain() ? 0 : -1;
}

std::streamsize FdStreamBuf::xsputn(const char* data, std::streamsize n) {
  const auto room = static_cast<std::streamsize>(epptr() - pptr());
  if (n <= room) {
    traits_type::copy(pptr(), data, static_cast<std::size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  // Larger than the buffer's room: drain it and write the block directly.
  if (!Drain() || !WriteAll(data, static_cast<std::size_t>(n))) {
    return 0;
  }
  return n;
}

} // namespace hxqgs
