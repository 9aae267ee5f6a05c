// Share of a run of this process, and the gathering of the ranks' events on rank 0.
#include "runtime/MpiRanks.hh"

#include "generation/CollisionEvent.hh"
#include "generation/EventRecord.hh"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#ifdef HX_WITH_MPI
#include <mpi.h>
#endif

namespace hxqgs {

namespace {

#ifdef HX_WITH_MPI
// Set by Open MPI's launcher in every process it starts; a plain start of the program stays a
// single process without touching MPI.
bool LaunchedByMpirun() {
  return std::getenv("OMPI_COMM_WORLD_SIZE") != nullptr || std::getenv("PMIX_RANK") != nullptr;
}

bool MpiRunning() {
  int initialised = 0;
  int finalised = 0;
  MPI_Initialized(&initialised);
  MPI_Finalized(&finalised);
  return initialised != 0 && finalised == 0;
}

constexpr int RecordTag = 1;
// A rank's word to others while they generate: it failed (to every rank, so that none finishes
// its block in vain), or its events stopped short (to the later ranks, whose events the run
// can no longer count, since its events are contiguous from the first index).
constexpr int NoticeTag = 2;
enum Notice : int { Failed = 1, StoppedShort = 2 };

// What every rank tells rank 0 after its block, and what rank 0 decides from it.
struct Report {
  std::uint64_t events;
  std::uint64_t signal; // that stopped its events, 0 if none
  std::uint64_t failed;
  std::uint64_t stopped;       // failed only because another rank did
  std::uint64_t internalError; // its events ended before one that raised an internal error
  std::uint64_t outputFailed;  // its events ended at a failed write of its HepMC3 file
  std::uint64_t notices;       // the Notice it sent, 0 if none
  char message[232];           // the failure, else the internal error or the failed write
};
struct Decision {
  std::uint64_t failed;
  std::uint64_t stoppedRank; // the first rank whose events stopped short; size when none did
  std::uint64_t signal;
  std::uint64_t internalError;
  std::uint64_t outputFailed;
  std::uint64_t lastRank; // ranks 1 to this one send their events
  char message[232];
};

void CopyMessage(char (&to)[232], const std::string& from) {
  std::memset(to, 0, sizeof(to));
  from.copy(to, sizeof(to) - 1);
}

// The next notice sent to this rank, if one is there; {kind, from rank}.
bool NextNotice(int (&notice)[2]) {
  int there = 0;
  MPI_Status status;
  MPI_Iprobe(MPI_ANY_SOURCE, NoticeTag, MPI_COMM_WORLD, &there, &status);
  if (there == 0) {
    return false;
  }
  MPI_Recv(notice, 2, MPI_INT, status.MPI_SOURCE, NoticeTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
  return true;
}

void Tell(Notice kind, int rank, int size) {
  const int notice[2] = {kind, rank};
  for (int k = kind == Failed ? 0 : rank + 1; k < size; ++k) {
    if (k != rank) {
      MPI_Send(notice, 2, MPI_INT, k, NoticeTag, MPI_COMM_WORLD);
    }
  }
}

// The notices each rank was sent, from what every rank says it sent.
std::vector<int> NoticesTo(const std::vector<Report>& reports) {
  const int size = static_cast<int>(reports.size());
  std::vector<int> to(reports.size(), 0);
  for (int k = 0; k < size; ++k) {
    for (int j = 0; j < size; ++j) {
      const bool failed = reports[k].notices == Failed && j != k;
      const bool stoppedShort = reports[k].notices == StoppedShort && j > k;
      to[j] += failed || stoppedShort ? 1 : 0;
    }
  }
  return to;
}

// The first rank that failed by itself names the cause; one stopped by another only when
// none did.
void NameFailure(const std::vector<Report>& reports, Decision& decision) {
  for (int pass = 0; pass < 2 && decision.failed == 0; ++pass) {
    for (std::size_t k = 0; k < reports.size() && decision.failed == 0; ++k) {
      const Report& r = reports[k];
      if (r.failed != 0 && (pass == 1 || r.stopped == 0)) {
        decision.failed = 1;
        CopyMessage(decision.message, "rank " + std::to_string(k) + ": " + r.message);
      }
    }
  }
}

// Blocks are contiguous: the run's events end with the first rank that stopped short, by a
// signal, an internal error or a failed write, which then names the cause (unless a rank
// failed). Ranks told to stop by it come after it.
void EndAtFirstStopped(const std::vector<Report>& reports, Decision& decision) {
  for (std::size_t k = 0; k < reports.size(); ++k) {
    const Report& r = reports[k];
    if (r.signal != 0 || r.internalError != 0 || r.outputFailed != 0) {
      decision.stoppedRank = static_cast<std::uint64_t>(k);
      decision.signal = r.signal;
      decision.internalError = r.internalError;
      decision.outputFailed = r.outputFailed;
      decision.lastRank = static_cast<std::uint64_t>(k);
      if (r.signal == 0 && decision.failed == 0) {
        CopyMessage(decision.message, "rank " + std::to_string(k) + ": " + r.message);
      }
      return;
    }
  }
}

// Every rank's report goes to rank 0, whose decision comes back to every rank, with the number
// of notices the rank was sent.
Decision Decide(const Report& mine, int rank, int size, int& noticesToMe) {
  std::vector<Report> reports(rank == 0 ? static_cast<std::size_t>(size) : 0);
  MPI_Gather(&mine, sizeof(Report), MPI_BYTE, reports.data(), sizeof(Report), MPI_BYTE, 0,
             MPI_COMM_WORLD);
  const auto none = static_cast<std::uint64_t>(size);
  Decision decision{0, none, 0, 0, 0, static_cast<std::uint64_t>(size - 1), {}};
  std::vector<int> notices;
  if (rank == 0) {
    NameFailure(reports, decision);
    EndAtFirstStopped(reports, decision);
    notices = NoticesTo(reports);
  }
  MPI_Bcast(&decision, sizeof(Decision), MPI_BYTE, 0, MPI_COMM_WORLD);
  MPI_Scatter(notices.data(), 1, MPI_INT, &noticesToMe, 1, MPI_INT, 0, MPI_COMM_WORLD);
  return decision;
}

// A rank > 0: its spooled records in batches to rank 0, then an empty message as the end.
void SendSpool(std::FILE* spool) {
  std::vector<char> batch(MpiRanks::BatchBytes);
  if (spool != nullptr) {
    std::rewind(spool);
    for (std::size_t n; (n = std::fread(batch.data(), 1, batch.size(), spool)) > 0;) {
      MPI_Send(batch.data(), static_cast<int>(n), MPI_BYTE, 0, RecordTag, MPI_COMM_WORLD);
    }
  }
  MPI_Send(batch.data(), 0, MPI_BYTE, 0, RecordTag, MPI_COMM_WORLD);
}

// The next batch of rank k in batch; its size, 0 for the message that ends the rank's records.
std::size_t ReceiveBatch(int k, std::vector<char>& batch) {
  MPI_Status status;
  MPI_Probe(k, RecordTag, MPI_COMM_WORLD, &status);
  int n = 0;
  MPI_Get_count(&status, MPI_BYTE, &n);
  batch.resize(static_cast<std::size_t>(std::max(n, 1)));
  MPI_Recv(batch.data(), n, MPI_BYTE, k, RecordTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
  return static_cast<std::size_t>(n);
}

// Hands every whole record at the front of pending to consume and removes it; a record cut by
// the end of a batch waits for the next one.
void ConsumeWholeRecords(std::string& pending, const EventLoop::Consumer& consume,
                         std::uint64_t& events) {
  std::size_t at = 0;
  while (pending.size() - at >= EventRecord::HeaderSize) {
    const std::size_t bytes = EventRecord::FramedSize(pending.data() + at);
    if (pending.size() - at - EventRecord::HeaderSize < bytes) {
      break;
    }
    // Rank 0 adds them to its statistics, which never ask to stop; each rank wrote its own
    // HepMC3 text.
    static const std::string none;
    consume(EventRecord::Decode(pending.data() + at + EventRecord::HeaderSize, bytes), none);
    ++events;
    at += EventRecord::HeaderSize + bytes;
  }
  pending.erase(0, at);
}

// Rank 0: the records of ranks 1 to lastRank, in rank order.
void ReceiveRecords(std::uint64_t lastRank, const EventLoop::Consumer& consume,
                    std::uint64_t& events) {
  try {
    std::string pending;
    std::vector<char> batch;
    for (int k = 1; static_cast<std::uint64_t>(k) <= lastRank; ++k) {
      for (std::size_t n; (n = ReceiveBatch(k, batch)) > 0;) {
        pending.append(batch.data(), n);
        ConsumeWholeRecords(pending, consume, events);
      }
      if (!pending.empty()) {
        throw std::runtime_error("rank " + std::to_string(k) + " sent a partial event record");
      }
    }
  } catch (const std::exception& e) {
    // The other ranks wait in their sends: only an abort of the whole job ends them.
    std::fprintf(stderr, "hxqgs: error: gathering the events of the ranks: %s\n", e.what());
    MPI_Abort(MPI_COMM_WORLD, 3);
  }
}
#endif

// An empty temporary file for the records of a rank > 0, unlinked at once so that nothing is
// left behind however the rank ends; null, with error set, when it cannot be made.
std::FILE* OpenSpool(std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/hxqgs-rank-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = "cannot create the event spool " + pattern + ": " + std::strerror(errno);
    return nullptr;
  }
  ::unlink(pattern.c_str());
  std::FILE* spool = ::fdopen(fd, "w+b");
  if (spool == nullptr) {
    ::close(fd);
    error = "cannot open the event spool";
  }
  return spool;
}

} // namespace

MpiRanks::Environment::Environment(int& argc, char**& argv) {
#ifdef HX_WITH_MPI
  if (LaunchedByMpirun()) {
    MPI_Init(&argc, &argv);
    started = true;
  }
#else
  (void)argc;
  (void)argv;
  const char* ranks = std::getenv("OMPI_COMM_WORLD_SIZE");
  if (ranks != nullptr && std::string(ranks) != "1") {
    error = "started by mpirun with " + std::string(ranks) +
            " ranks, but this hxqgs was built without MPI (cmake -DHX_WITH_MPI=ON)";
  }
#endif
}

MpiRanks::Environment::~Environment() {
#ifdef HX_WITH_MPI
  if (started) {
    MPI_Finalize();
  }
#endif
}

MpiRanks::MpiRanks() {
#ifdef HX_WITH_MPI
  if (MpiRunning()) {
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &size);
  }
#endif
}

MpiRanks::~MpiRanks() {
  if (spool != nullptr) {
    std::fclose(spool);
  }
}

bool MpiRanks::Agree(bool ok) const {
#ifdef HX_WITH_MPI
  if (IsDistributed()) {
    int mine = ok ? 1 : 0;
    int all = 0;
    MPI_Allreduce(&mine, &all, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
    return all == 1;
  }
#endif
  return ok;
}

void MpiRanks::Block(std::uint64_t firstEvent, std::uint64_t events, std::uint64_t& first,
                     std::uint64_t& count) const {
  const auto r = static_cast<std::uint64_t>(rank);
  const auto n = static_cast<std::uint64_t>(size);
  const std::uint64_t each = events / n;
  const std::uint64_t extra = events % n;
  first = firstEvent + r * each + std::min(r, extra);
  count = each + (r < extra ? 1 : 0);
}

std::string MpiRanks::RankFileName(const std::string& hepmcPath, const std::string& k) {
  const std::string extension = ".hepmc3";
  const std::size_t slash = hepmcPath.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const bool hasExtension =
      hepmcPath.size() >= nameStart + extension.size() + 1 &&
      hepmcPath.compare(hepmcPath.size() - extension.size(), extension.size(), extension) == 0;
  const std::string stem =
      hasExtension ? hepmcPath.substr(0, hepmcPath.size() - extension.size()) : hepmcPath;
  return stem + ".rank" + k + extension;
}

std::string MpiRanks::HepMCPath(const std::string& hepmcPath) const {
  if (!IsDistributed() || hepmcPath.empty()) {
    return hepmcPath;
  }
  return RankFileName(hepmcPath, std::to_string(rank));
}

std::string MpiRanks::DescribeBlock(std::uint64_t firstEvent, std::uint64_t events) const {
  if (!IsDistributed()) {
    return {};
  }
  std::uint64_t first = 0;
  std::uint64_t count = 0;
  Block(firstEvent, events, first, count);
  return std::to_string(rank) + " " + std::to_string(size) + " " + std::to_string(first) + " " +
         std::to_string(count);
}

bool MpiRanks::Keep(const CollisionEvent& event) {
  if (!IsDistributed()) {
    return true;
  }
#ifdef HX_WITH_MPI
  for (int notice[2]; NextNotice(notice);) {
    ++noticesReceived;
    if (notice[0] == Failed) {
      stopped = true;
      throw std::runtime_error("stopped because rank " + std::to_string(notice[1]) + " failed");
    }
    yielded = true; // an earlier rank stopped short: this block is no longer the run's
  }
  if (yielded) {
    return false;
  }
#endif
  if (IsRoot() || !spoolError.empty()) {
    return true;
  }
  if (spool == nullptr && (spool = OpenSpool(spoolError)) == nullptr) {
    return true;
  }
  record.clear();
  EventRecord::Append(event, record);
  if (std::fwrite(record.data(), 1, record.size(), spool) != record.size()) {
    spoolError = std::string("cannot write the event spool: ") + std::strerror(errno);
  }
  return true;
}

#ifdef HX_WITH_MPI
namespace {

// What the decision means for this rank; rank 0 takes the events of the ranks it counts.
void Conclude(const Decision& decision, int rank, int size, std::FILE* spool,
              const EventLoop::Consumer& consume, MpiRanks::Ending& ending) {
  EventLoop::Outcome& outcome = ending.loop;
  const bool stoppedShort = decision.stoppedRank < static_cast<std::uint64_t>(size);
  outcome.interrupted = decision.signal != 0;
  outcome.internalError = decision.internalError != 0 ? decision.message : "";
  ending.stoppedRank = stoppedShort ? static_cast<int>(decision.stoppedRank) : -1;
  ending.signal = static_cast<int>(decision.signal);
  ending.outputFailure = decision.outputFailed != 0 ? decision.message : "";
  // A failed write gives up the HepMC3 output of the run, as in one process; a rank after the
  // first that stopped short holds events the run does not count.
  ending.keepFile =
      decision.outputFailed == 0 && static_cast<std::uint64_t>(rank) <= decision.lastRank;
  if (decision.failed != 0) {
    outcome.failure = decision.message;
    outcome.internalError.clear();
  } else if (rank != 0) {
    if (static_cast<std::uint64_t>(rank) <= decision.lastRank) {
      SendSpool(spool);
    }
  } else {
    ReceiveRecords(decision.lastRank, consume, outcome.events);
  }
}

} // namespace
#endif

MpiRanks::Ending MpiRanks::Gather(const EventLoop::Outcome& local, int signal,
                                  const std::string& outputFailure,
                                  const EventLoop::Consumer& consume) {
  Ending ending;
  ending.loop = local;
  if (!IsDistributed()) {
    ending.signal = local.interrupted ? signal : 0;
    ending.outputFailure = outputFailure;
    ending.keepFile = outputFailure.empty();
    return ending;
  }
#ifdef HX_WITH_MPI
  if (spool != nullptr && spoolError.empty() && std::fflush(spool) != 0) {
    spoolError = std::string("cannot write the event spool: ") + std::strerror(errno);
  }
  // A rank that could not keep its events has failed as surely as one whose worker died.
  const std::string failure = !local.failure.empty() ? local.failure : spoolError;
  Report report{local.events,
                local.interrupted && !yielded ? static_cast<std::uint64_t>(signal) : 0u,
                failure.empty() ? 0u : 1u,
                stopped ? 1u : 0u,
                local.internalError.empty() ? 0u : 1u,
                outputFailure.empty() ? 0u : 1u,
                0u,
                {}};
  CopyMessage(report.message, !failure.empty() ? failure
                                               : (!local.internalError.empty() ? local.internalError
                                                                               : outputFailure));
  if (!failure.empty() && !stopped) {
    report.notices = Failed;
  } else if (failure.empty() && !yielded &&
             (report.signal != 0 || report.internalError != 0 || report.outputFailed != 0)) {
    report.notices = StoppedShort;
  }
  if (report.notices != 0) {
    Tell(static_cast<Notice>(report.notices), rank, size);
  }
  int noticesToMe = 0;
  const Decision decision = Decide(report, rank, size, noticesToMe);
  // Every notice was sent before its sender reported: take those still waiting.
  for (int notice[2]; noticesReceived < noticesToMe; ++noticesReceived) {
    MPI_Recv(notice, 2, MPI_INT, MPI_ANY_SOURCE, NoticeTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
  }
  Conclude(decision, rank, size, spool, consume, ending);
  return ending;
#else
  (void)consume;
  (void)signal;
  ending.outputFailure = outputFailure;
  return ending;
#endif
}

} // namespace hxqgs
