// One string into hadrons, with its input and its bookkeeping checked.
#include "HxStringFragmentation.hh"

#include "HxHadronicException.hh"
#include "detail/HxFlavourTables.hh"
#include "detail/HxLundFragmenter.hh"
#include "detail/HxStringChecks.hh"

#include <CLHEP/Random/Random.h>

#include <limits>
#include <sstream>

// Runs one string through check, fragmentation and check again. Fragment has HxStringChecks
// validate the ends, compares the mass with the two-hadron threshold, lets the fragmenter fill
// scratch and appends to the caller's list only after Verify has passed. The scratch vector and
// the statistics belong to the object and change with each call, so one object must not serve two
// threads at once.
HxStringFragmentation::HxStringFragmentation(const HxLundParameters& parameters) {
  parameters.Validate();
  fragmenter = std::make_unique<HxLundFragmenter>(parameters);
  scratch.reserve(256);
}

HxStringFragmentation::~HxStringFragmentation() = default;

const HxLundParameters& HxStringFragmentation::GetParameters() const {
  return fragmenter->GetParameters();
}

double HxStringFragmentation::GetTwoHadronThreshold(int pdgCode1, int pdgCode2) const {
  const int e1 = HxFlavourTables::EndIndex(pdgCode1);
  const int e2 = HxFlavourTables::EndIndex(pdgCode2);
  // Infinity for a code without an index makes every finite mass count as too light, without an
  // exception.
  if (e1 < 0 || e2 < 0) {
    return std::numeric_limits<double>::infinity();
  }
  return fragmenter->GetTables().TwoHadronThreshold(e1, e2);
}

void HxStringFragmentation::Fragment(const HxStringEnds& string, std::vector<HxHadron>& hadrons) {
  const HxStringChecks::Checked c = HxStringChecks::Prepare(string, -1);
  const double threshold = fragmenter->GetTables().TwoHadronThreshold(c.end1, c.end2);
  if (!(c.frame.GetMass() >= threshold)) {
    std::ostringstream why;
    why << "String fragmentation: " << HxStringChecks::Describe(string, -1)
        << ": lighter than the lightest two hadrons of its flavours (" << threshold
        << " MeV); a light string needs a partner (HxEventFragmentation)";
    throw HxHadronicException(__FILE__, __LINE__, why.str());
  }
  // Clearing keeps the capacity, so later strings seldom allocate.
  scratch.clear();
  // The engine is looked up on every call, so one installed between calls takes effect.
  fragmenter->Fragment(c.frame, c.end1, c.end2, *CLHEP::HepRandom::getTheEngine(), scratch,
                       statistics);
  // Verify throws on a mismatch, which leaves the caller's hadrons and worstImbalance as they
  // were.
  const double imbalance = HxStringChecks::Verify(string, c.frame.GetMomentum(), scratch.data(),
                                                  scratch.data() + scratch.size(), -1);
  statistics.worstImbalance = std::max(statistics.worstImbalance, imbalance);
  hadrons.insert(hadrons.end(), scratch.begin(), scratch.end());
}

void HxStringFragmentation::Fragment(const HxExcitedString& string,
                                     std::vector<HxHadron>& hadrons) {
  Fragment(HxStringEnds::From(string), hadrons);
}
