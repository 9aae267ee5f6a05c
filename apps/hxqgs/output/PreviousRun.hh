// The outputs of the run that a --force run replaces in its output directory: the summary, the
// histograms, the plots and the HepMC3 file (or MPI rank files) that its summary records in the
// directory. They go before the new run writes anything, the summary first, so that the
// directory never holds a summary beside files of another run: it holds a summary that
// describes the files beside it, or none.
#ifndef hxqgs_PreviousRun_hh
#define hxqgs_PreviousRun_hh

#include <string>
#include <vector>

namespace hxqgs {

class PreviousRun {
public:
  // A summary larger than this is not one the driver wrote; its HepMC3 file is not looked for.
  static constexpr std::size_t MaximumSummarySize = 16 << 20;

  // Removes them from the directory open as `directory` (regular files and links only, a
  // HepMC3 file only when it is one); the names removed, in order.
  static std::vector<std::string> Remove(int directory);
  // The names of the HepMC3 output the summary text records in its directory, from its
  // outputs.hepmc_in_directory ("ev.hepmc3", or "ev.rank*.hepmc3" for the files of MPI ranks);
  // empty when none or unreadable.
  static std::string RecordedHepMC(const std::string& summary);
  // Whether `name` is one of the names `recorded` stands for.
  static bool Matches(const std::string& recorded, const std::string& name);
};

} // namespace hxqgs

#endif
