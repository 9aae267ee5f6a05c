// An output stream buffer over a file descriptor, so that writers taking a std::ostream (the
// HepMC3 writer among them) write to a file the driver opened safely, and so that a failed
// write keeps its reason (errno) for the message.
#ifndef hxqgs_FdStreamBuf_hh
#define hxqgs_FdStreamBuf_hh

#include <streambuf>
#include <vector>

namespace hxqgs {

class FdStreamBuf : public std::streambuf {
public:
  // The descriptor is not owned: the caller closes it after the last flush.
  explicit FdStreamBuf(int fd, std::size_t bufferSize = 1 << 16);
  FdStreamBuf(const FdStreamBuf&) = delete;
  FdStreamBuf& operator=(const FdStreamBuf&) = delete;

  // errno of the first write that failed, 0 while none did; after a failure nothing more is
  // written and the stream reports bad().
  int GetError() const { return error; }

protected:
  int_type overflow(int_type ch) override;
  int sync() override;
  std::streamsize xsputn(const char* data, std::streamsize n) override;

private:
  bool WriteAll(const char* data, std::size_t n);
  bool Drain();

  int fd;
  int error = 0;
  std::vector<char> buffer;
};

} // namespace hxqgs

#endif
