// Event loop of the driver, in this process or in worker processes.
#include "runtime/EventLoop.hh"

#include "generation/CollisionEvent.hh"
#include "generation/CollisionGenerator.hh"
#include "generation/EventRecord.hh"
#include "runtime/InterruptFlag.hh"
#include "runtime/ProgressMeter.hh"

#include "HxScopedEngine.hh"
#include "Hxcout.hh"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hxqgs {

namespace {

// Flushes what this process has buffered for standard output, so that a forked worker does
// not write it a second time, and so that a worker's own diagnostics reach the terminal
// before it ends with _exit.
void FlushStandardStreams() {
  Hxcout.flush();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A worker's internal error takes the place of the record of the event that raised it: a frame
// whose length has its top bit set (no event record comes near 2 GiB), then the message.
constexpr std::size_t ErrorFrameBit = std::size_t{1} << 31;
constexpr std::size_t MaximumErrorMessage = 4096;
// Bytes of the length in front of an event's text.
constexpr std::size_t TextHeaderSize = sizeof(std::uint32_t);
// The most read from a worker's pipe at once.
constexpr std::size_t ReadBytes = 1 << 20;

std::string InternalError(std::uint64_t index, const std::string& what) {
  return "internal error in event " + std::to_string(index) + ": " + what;
}

// The error frame to the parent; the worker's exit status.
int ReportInternalError(int fd, const std::string& what) {
  const std::string text = what.substr(0, MaximumErrorMessage);
  const auto header = static_cast<std::uint32_t>(text.size() | ErrorFrameBit);
  std::string frame(EventRecord::HeaderSize, '\0');
  std::memcpy(frame.data(), &header, EventRecord::HeaderSize);
  frame += text;
  WriteAll(fd, frame.data(), frame.size());
  return 4;
}

// The text frame that follows every record: its length, then its bytes.
void AppendText(const std::string& text, std::string& batch) {
  const auto length = static_cast<std::uint32_t>(text.size());
  batch.append(reinterpret_cast<const char*>(&length), TextHeaderSize);
  batch += text;
}

double Now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A worker's events first + w, first + w + n, ... of the range: for each its framed record and
// its text, sent in batches. The batch so far is sent also when an internal error ends it.
int GenerateAndSend(CollisionGenerator& generator, std::uint64_t first, std::uint64_t events,
                    unsigned w, unsigned n, const EventLoop::Formatter& format, int fd) {
  std::string batch;
  try {
    const HxScopedEngine installed = generator.InstallEngine();
    CollisionEvent event;
    const std::string none;
    double sent = Now();
    for (std::uint64_t i = w; i < events; i += n) {
      generator.Generate(first + i, event);
      EventRecord::Append(event, batch);
      AppendText(format ? format(event) : none, batch);
      const bool last = events - i <= n;
      if (last || batch.size() >= EventLoop::BatchBytes ||
          Now() - sent >= EventLoop::BatchSeconds) {
        if (!WriteAll(fd, batch.data(), batch.size())) {
          return 1; // the parent stopped reading
        }
        batch.clear();
        sent = Now();
      }
    }
  } catch (const std::exception& e) {
    WriteAll(fd, batch.data(), batch.size());
    return ReportInternalError(fd, e.what());
  } catch (...) {
    // Whatever it is, it must not unwind into the parent's code that this process shares.
    WriteAll(fd, batch.data(), batch.size());
    return ReportInternalError(fd, "an exception of unknown type");
  }
  return 0;
}

// The body of a worker. It never returns: _exit skips the parent's destructors and atexit
// handlers, whose files and buffers it shares.
[[noreturn]] void WorkerMain(CollisionGenerator& generator, std::uint64_t first,
                             std::uint64_t events, unsigned w, unsigned n,
                             const EventLoop::Formatter& format, int fd, pid_t parent) {
  // Interrupts and termination are the parent's to handle: it stops the merge and ends the
  // workers. A worker must not outlive it either, even inside a long event.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_IGN);
  std::signal(SIGHUP, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN); // a closed pipe shows as EPIPE
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) {
    ::_exit(1);
  }
  const int status = GenerateAndSend(generator, first, events, w, n, format, fd);
  FlushStandardStreams();
  ::_exit(status);
}

std::string DescribeStatus(int status) {
  if (WIFSIGNALED(status)) {
    const int s = WTERMSIG(status);
    return "killed by signal " + std::to_string(s) + " (" + strsignal(s) + ")";
  }
  if (WIFEXITED(status)) {
    return "exited with status " + std::to_string(WEXITSTATUS(status));
  }
  return "ended";
}

// The workers of one run: their pipes and processes. Destroyed, it kills and reaps every
// worker still there and closes every pipe, however the merge ended.
class WorkerSet {
public:
  struct Message {
    std::string record;
    std::string text;
  };
  struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;              // bytes read, not yet a whole record and its text
    std::deque<Message> records;      // whole ones, in this worker's index order
    std::optional<std::string> error; // its internal error, after the last of its records
    bool closed = false;              // end of file seen
    bool reaped = false;
    int status = 0;
  };

  WorkerSet() = default;
  WorkerSet(const WorkerSet&) = delete;
  WorkerSet& operator=(const WorkerSet&) = delete;
  ~WorkerSet() {
    for (Worker& w : workers) {
      if (w.fd >= 0) {
        ::close(w.fd);
      }
      if (w.pid > 0 && !w.reaped) {
        ::kill(w.pid, SIGKILL);
        Reap(w);
      }
    }
  }

  void Start(CollisionGenerator& generator, std::uint64_t first, std::uint64_t events, unsigned n,
             const EventLoop::Formatter& format) {
    const pid_t parent = ::getpid();
    FlushStandardStreams();
    for (unsigned k = 0; k < n; ++k) {
      int fds[2];
      if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot create a pipe for a worker: ") +
                                 std::strerror(errno));
      }
      const pid_t pid = ::fork();
      if (pid < 0) {
        const int e = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw std::runtime_error(std::string("cannot start a worker process: ") + std::strerror(e));
      }
      if (pid == 0) {
        // Only its own write end stays open in the worker.
        for (const Worker& w : workers) {
          ::close(w.fd);
        }
        ::close(fds[0]);
        WorkerMain(generator, first, events, k, n, format, fds[1], parent);
      }
      // Room for a batch or more in the pipe, where the system allows it.
      ::fcntl(fds[0], F_SETPIPE_SZ, EventLoop::PipeBytes);
      ::close(fds[1]);
      Worker w;
      w.pid = pid;
      w.fd = fds[0];
      workers.push_back(std::move(w));
    }
  }

  Worker& operator[](std::size_t k) { return workers[k]; }
  std::size_t size() const { return workers.size(); }

  // Waits up to timeout for records; reads from every worker with room in its queue. Returns
  // false when the wait was cut short by a signal.
  bool Read(int timeoutMs) {
    std::vector<pollfd> fds;
    std::vector<Worker*> polled;
    for (Worker& w : workers) {
      if (!w.closed && w.records.size() < EventLoop::MaximumQueued) {
        fds.push_back({w.fd, POLLIN, 0});
        polled.push_back(&w);
      }
    }
    const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0) {
      if (errno == EINTR) {
        return false;
      }
      throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents != 0) {
        Drain(*polled[i]);
      }
    }
    return true;
  }

  void Reap(Worker& w) {
    while (::waitpid(w.pid, &w.status, 0) < 0 && errno == EINTR) {
    }
    w.reaped = true;
  }

private:
  static void Drain(Worker& w) {
    const std::size_t kept = w.pending.size();
    w.pending.resize(kept + ReadBytes);
    const ssize_t n = ::read(w.fd, w.pending.data() + kept, ReadBytes);
    w.pending.resize(kept + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0) {
      if (errno != EINTR && errno != EAGAIN) {
        w.closed = true;
      }
      return;
    }
    if (n == 0) {
      w.closed = true;
      return;
    }
    std::size_t at = 0;
    while (TakeMessage(w, at)) {
    }
    w.pending.erase(0, at);
  }

  // The next whole record and its text (or the error frame) at `at` of what was read, moved on
  // past it; false when that is not all there yet.
  static bool TakeMessage(Worker& w, std::size_t& at) {
    const std::size_t left = w.pending.size() - at;
    if (left < EventRecord::HeaderSize) {
      return false;
    }
    const char* p = w.pending.data() + at;
    const std::size_t header = EventRecord::FramedSize(p);
    const std::size_t size = header & ~ErrorFrameBit;
    if (header & ErrorFrameBit) {
      if (left - EventRecord::HeaderSize < size) {
        return false;
      }
      w.error.emplace(p + EventRecord::HeaderSize, size);
      at += EventRecord::HeaderSize + size;
      return true;
    }
    const std::size_t textAt = EventRecord::HeaderSize + size;
    if (left < textAt + TextHeaderSize) {
      return false;
    }
    std::uint32_t textSize = 0;
    std::memcpy(&textSize, p + textAt, TextHeaderSize);
    if (left - textAt - TextHeaderSize < textSize) {
      return false;
    }
    w.records.push_back({std::string(p + EventRecord::HeaderSize, size),
                         std::string(p + textAt + TextHeaderSize, textSize)});
    at += textAt + TextHeaderSize + textSize;
    return true;
  }

  std::vector<Worker> workers;
};

// Keeps the progress line of a run in this process moving: a thread that wakes every
// PollInterval, reads the count of events done and alone writes the line. It never touches
// the model, so the static engine stays the event loop's. Signals stay with the event loop's
// thread: the timer starts with all of them blocked.
class ProgressTimer {
public:
  explicit ProgressTimer(ProgressMeter& progress) {
    if (!progress.IsEnabled()) {
      return;
    }
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    thread = std::thread([this, &progress] {
      std::unique_lock<std::mutex> lock(mutex);
      while (!wake.wait_for(lock, std::chrono::duration<double>(EventLoop::PollInterval),
                            [this] { return stop; })) {
        progress.Tick(done.load(std::memory_order_relaxed));
      }
    });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  ~ProgressTimer() {
    if (thread.joinable()) {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        stop = true;
      }
      wake.notify_one();
      thread.join();
    }
  }
  ProgressTimer(const ProgressTimer&) = delete;
  ProgressTimer& operator=(const ProgressTimer&) = delete;

  void Done(std::uint64_t events) { done.store(events, std::memory_order_relaxed); }

private:
  std::atomic<std::uint64_t> done{0};
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  std::thread thread;
};

} // namespace

EventLoop::EventLoop(CollisionGenerator& g, std::uint64_t first, std::uint64_t n, unsigned j,
                     Formatter f)
    : generator(g), firstEvent(first), events(n), jobs(std::max(1u, j)), format(std::move(f)) {}

EventLoop::Outcome EventLoop::Run(const Consumer& consume, ProgressMeter& progress,
                                  const InterruptFlag& interrupt, const Observer& observer) {
  progress.SetFirstEvent(firstEvent);
  const std::uint64_t workers = std::min<std::uint64_t>(jobs, events);
  if (workers <= 1) {
    return RunHere(consume, progress, interrupt, observer);
  }
  return RunWorkers(static_cast<unsigned>(workers), consume, progress, interrupt, observer);
}

// One process: the events are generated here as they always were.
EventLoop::Outcome EventLoop::RunHere(const Consumer& consume, ProgressMeter& progress,
                                      const InterruptFlag& interrupt, const Observer& observer) {
  ProgressTimer timer(progress);
  const HxScopedEngine installed = generator.InstallEngine();
  // One event filled again and again keeps the storage of its lists.
  CollisionEvent event;
  const std::string none;
  Outcome outcome;
  for (std::uint64_t i = 0; i < events; ++i) {
    if (interrupt.IsRaised()) {
      outcome.interrupted = true;
      break;
    }
    try {
      generator.Generate(firstEvent + i, event);
    } catch (const std::exception& e) {
      outcome.internalError = InternalError(firstEvent + i, e.what());
      break;
    } catch (...) {
      outcome.internalError = InternalError(firstEvent + i, "an exception of unknown type");
      break;
    }
    const bool more = consume(event, format ? format(event) : none);
    ++outcome.events;
    timer.Done(outcome.events);
    if (observer) {
      observer(outcome.events);
    }
    if (!more) {
      outcome.stopped = true;
      break;
    }
  }
  return outcome;
}

// Worker k generates the events k, k + n, k + 2n, ... of the range, so the event needed next
// is always the oldest one of a single worker and the merge holds at most MaximumQueued
// records per worker (and the rest of a batch); a worker further ahead blocks on its full
// pipe.
EventLoop::Outcome EventLoop::RunWorkers(unsigned n, const Consumer& consume,
                                         ProgressMeter& progress, const InterruptFlag& interrupt,
                                         const Observer& observer) {
  WorkerSet workers;
  workers.Start(generator, firstEvent, events, n, format);
  const int timeoutMs = static_cast<int>(PollInterval * 1000.0);
  CollisionEvent event; // decoded into again and again
  Outcome outcome;
  for (std::uint64_t i = 0; i < events; ++i) {
    WorkerSet::Worker& w = workers[i % n];
    while (w.records.empty() && !interrupt.IsRaised()) {
      if (w.error) {
        outcome.internalError = InternalError(firstEvent + i, *w.error);
        return outcome;
      }
      if (w.closed) {
        workers.Reap(w);
        outcome.failure = "worker process " + std::to_string(w.pid) + " " +
                          DescribeStatus(w.status) + " before it delivered event " +
                          std::to_string(firstEvent + i);
        return outcome;
      }
      workers.Read(timeoutMs);
      progress.Tick(outcome.events);
    }
    if (interrupt.IsRaised()) {
      outcome.interrupted = true;
      break;
    }
    const WorkerSet::Message message = std::move(w.records.front());
    w.records.pop_front();
    EventRecord::Decode(message.record.data(), message.record.size(), event);
    const bool more = consume(event, message.text);
    ++outcome.events;
    progress.Update(outcome.events);
    if (observer) {
      observer(outcome.events);
    }
    if (!more) {
      outcome.stopped = true;
      break;
    }
  }
  return outcome;
}

} // namespace hxqgs
