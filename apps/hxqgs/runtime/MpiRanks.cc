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
// Sent by a failed rank to every other, so that none finishes its block in vain.
constexpr int StopTag = 2;

// What every rank tells rank 0 after its block, and what rank 0 decides from it.
struct Report {
  std::uint64_t events;
  std::uint64_t interrupted;
  std::uint64_t failed;
  std::uint64_t stopped;       // failed only because another rank did
  std::uint64_t internalError; // its events ended before one that raised an internal error
  char message[232];           // the failure, else the internal error
};
struct Decision {
  std::uint64_t failed;
  std::uint64_t interrupted;
  std::uint64_t internalError;
  std::uint64_t lastRank; // ranks 1 to this one send their events
  char message[232];
};

void CopyMessage(char (&to)[232], const std::string& from) {
  std::memset(to, 0, sizeof(to));
  from.copy(to, sizeof(to) - 1);
}

// True when a rank that failed has asked this one to stop; from is that rank.
bool StopRequested(int& from) {
  int stop = 0;
  MPI_Status status;
  MPI_Iprobe(MPI_ANY_SOURCE, StopTag, MPI_COMM_WORLD, &stop, &status);
  if (stop == 0) {
    return false;
  }
  MPI_Recv(&from, 1, MPI_INT, status.MPI_SOURCE, StopTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
  return true;
}

void TellOthersToStop(int rank, int size) {
  for (int k = 0; k < size; ++k) {
    if (k != rank) {
      MPI_Send(&rank, 1, MPI_INT, k, StopTag, MPI_COMM_WORLD);
    }
  }
}

Report MakeReport(const EventLoop::Outcome& local, const std::string& failure, bool stopped) {
  Report report{local.events,      local.interrupted ? 1u : 0u,           failure.empty() ? 0u : 1u,
                stopped ? 1u : 0u, local.internalError.empty() ? 0u : 1u, {}};
  CopyMessage(report.message, failure.empty() ? local.internalError : failure);
  return report;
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
// signal or by an internal error, which then names the cause (unless a rank failed).
void EndAtFirstStopped(const std::vector<Report>& reports, Decision& decision) {
  for (std::size_t k = 0; k < reports.size(); ++k) {
    const Report& r = reports[k];
    if (r.interrupted != 0 || r.internalError != 0) {
      decision.interrupted = r.interrupted;
      decision.internalError = r.internalError;
      decision.lastRank = static_cast<std::uint64_t>(k);
      if (r.internalError != 0 && decision.failed == 0) {
        CopyMessage(decision.message, std::string(r.message) + " (rank " + std::to_string(k) + ")");
      }
      return;
    }
  }
}

// Every rank's report goes to rank 0, whose decision comes back to every rank.
Decision Decide(const Report& mine, int rank, int size) {
  std::vector<Report> reports(rank == 0 ? static_cast<std::size_t>(size) : 0);
  MPI_Gather(&mine, sizeof(Report), MPI_BYTE, reports.data(), sizeof(Report), MPI_BYTE, 0,
             MPI_COMM_WORLD);
  Decision decision{0, 0, 0, static_cast<std::uint64_t>(size - 1), {}};
  if (rank == 0) {
    NameFailure(reports, decision);
    EndAtFirstStopped(reports, decision);
  }
  MPI_Bcast(&decision, sizeof(Decision), MPI_BYTE, 0, MPI_COMM_WORLD);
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
    // Rank 0 adds them to its statistics, which never ask to stop.
    consume(EventRecord::Decode(pending.data() + at + EventRecord::HeaderSize, bytes));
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

void MpiRanks::Keep(const CollisionEvent& event) {
  if (!IsDistributed()) {
    return;
  }
#ifdef HX_WITH_MPI
  if (int from = 0; StopRequested(from)) {
    stopped = true;
    throw std::runtime_error("stopped because rank " + std::to_string(from) + " failed");
  }
#endif
  if (IsRoot() || !spoolError.empty()) {
    return;
  }
  if (spool == nullptr && (spool = OpenSpool(spoolError)) == nullptr) {
    return;
  }
  record.clear();
  EventRecord::Append(event, record);
  if (std::fwrite(record.data(), 1, record.size(), spool) != record.size()) {
    spoolError = std::string("cannot write the event spool: ") + std::strerror(errno);
  }
}

EventLoop::Outcome MpiRanks::Gather(const EventLoop::Outcome& local,
                                    const EventLoop::Consumer& consume) {
  if (!IsDistributed()) {
    return local;
  }
#ifdef HX_WITH_MPI
  if (spool != nullptr && spoolError.empty() && std::fflush(spool) != 0) {
    spoolError = std::string("cannot write the event spool: ") + std::strerror(errno);
  }
  // A rank that could not keep its events has failed as surely as one whose worker died.
  const std::string failure = !local.failure.empty() ? local.failure : spoolError;
  if (!failure.empty() && !stopped) {
    TellOthersToStop(rank, size);
  }
  const Decision decision = Decide(MakeReport(local, failure, stopped), rank, size);

  EventLoop::Outcome outcome = local;
  outcome.interrupted = decision.interrupted != 0;
  outcome.internalError = decision.internalError != 0 ? decision.message : "";
  if (decision.failed != 0) {
    outcome.failure = decision.message;
    outcome.internalError.clear();
  } else if (!IsRoot()) {
    if (static_cast<std::uint64_t>(rank) <= decision.lastRank) {
      SendSpool(spool);
    }
  } else {
    ReceiveRecords(decision.lastRank, consume, outcome.events);
  }
  return outcome;
#else
  (void)consume;
  return local;
#endif
}

} // namespace hxqgs
