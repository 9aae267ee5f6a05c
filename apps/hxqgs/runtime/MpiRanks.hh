// This process's share of a run: the whole run when alone, or one contiguous block of the
// event indices when it is a rank of an MPI job (mpirun -n R hxqgs ...). Rank 0 then gathers
// the others' event records in index order into the statistics, so that summary and
// histograms are those of one process; every rank writes its own HepMC3 file
// <name>.rankK.hepmc3. Without MPI in the build, or outside mpirun, every call is trivial.
#ifndef hxqgs_MpiRanks_hh
#define hxqgs_MpiRanks_hh

#include "runtime/EventLoop.hh"

#include <cstdint>
#include <cstdio>
#include <string>

namespace hxqgs {

class CollisionEvent;

class MpiRanks {
public:
  // Starts MPI in main() when the program was launched by mpirun and the build has MPI;
  // finishes it when destroyed.
  class Environment {
  public:
    Environment(int& argc, char**& argv);
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // Not empty when the program must not run: started by mpirun with several ranks in a build
    // without MPI, where every rank would run the whole job into the same outputs.
    const std::string& GetError() const { return error; }

  private:
    [[maybe_unused]] bool started = false; // read only by the MPI build
    std::string error;
  };

  // Bytes of records sent from a rank to rank 0 in one message.
  static constexpr std::size_t BatchBytes = 1 << 20;

  MpiRanks();
  ~MpiRanks();
  MpiRanks(const MpiRanks&) = delete;
  MpiRanks& operator=(const MpiRanks&) = delete;

  int GetRank() const { return rank; }
  int GetSize() const { return size; }
  bool IsRoot() const { return rank == 0; }
  bool IsDistributed() const { return size > 1; }

  // True when every process says ok; all must call it at the same point.
  bool Agree(bool ok) const;
  // The block of this rank: q = events / R events each, the first events % R ranks one more.
  void Block(std::uint64_t firstEvent, std::uint64_t events, std::uint64_t& first,
             std::uint64_t& count) const;
  // "dir/ev.rank1.hepmc3" for "dir/ev.hepmc3" (a name without that extension gets it
  // appended); with "*" for the rank, the pattern of all of them.
  static std::string RankFileName(const std::string& hepmcPath, const std::string& rank);
  std::string HepMCPath(const std::string& hepmcPath) const;
  // "RANK RANKS FIRST COUNT" of this rank's block, empty when alone.
  std::string DescribeBlock(std::uint64_t firstEvent, std::uint64_t events) const;

  // How the run ended, the same on every rank (but keepFile).
  struct Ending {
    EventLoop::Outcome loop;   // of the whole run: events are those rank 0 holds
    int stoppedRank = -1;      // the first rank whose events stopped short; -1 if none, or alone
    int signal = 0;            // the signal that stopped its events, 0 if another cause
    std::string outputFailure; // the failed write of a HepMC3 file that stopped them
    bool keepFile = true;      // this rank's HepMC3 file holds events the run counts
  };

  // An event of this rank's block, in order: kept for rank 0 unless this is rank 0. A failure
  // to keep it is reported by Gather, so that no rank is left waiting for another. Returns
  // false when an earlier rank's events stopped short, which ends this block: the run counts
  // no event after the first rank that stopped. Throws std::runtime_error when another rank
  // has failed, which ends this rank's block early.
  bool Keep(const CollisionEvent& event);
  // After the block (signal: the one that stopped it; outputFailure: the failed write that
  // did): rank 0 hands the events of ranks 1, 2, ... in order to consume, up to the first rank
  // that stopped short (by a signal, an internal error or a failed write, which the ending
  // then names); the others send theirs. Every rank gets the ending of the whole run.
  Ending Gather(const EventLoop::Outcome& local, int signal, const std::string& outputFailure,
                const EventLoop::Consumer& consume);

private:
  int rank = 0;
  int size = 1;
  std::FILE* spool = nullptr; // the records of a rank > 0, in an unlinked temporary file
  std::string record;
  std::string spoolError;
  [[maybe_unused]] bool stopped = false; // by another rank's failure (MPI build)
  [[maybe_unused]] bool yielded = false; // to an earlier rank that stopped short (MPI build)
  [[maybe_unused]] int noticesReceived = 0;
};

} // namespace hxqgs

#endif
