// Input and conservation checks of one string's fragmentation.
#include "detail/HxStringChecks.hh"

#include "HxHadron.hh"
#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "detail/HxFlavourTables.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Guards both ends of fragmenting one string. Prepare turns the ends' codes into flavour indices
// and builds the string's frame, throwing at the first condition that does not hold. Verify adds
// up the hadrons made from that string and compares them with the momentum it is given and the
// flavours of the ends. Both report through Fail, which puts Describe's text for the string in
// front of the reason.
bool Finite(const CLHEP::HepLorentzVector& p) {
  return std::isfinite(p.px()) && std::isfinite(p.py()) && std::isfinite(p.pz()) &&
         std::isfinite(p.e());
}

// Absolute values, so that a large negative component counts too. A NaN can get lost in std::max,
// hence Prepare calls Finite first.
double Largest(const CLHEP::HepLorentzVector& p) {
  return std::max({std::fabs(p.px()), std::fabs(p.py()), std::fabs(p.pz()), std::fabs(p.e())});
}

[[noreturn]] void Fail(const HxStringEnds& string, int index, const std::string& why) {
  throw HxHadronicException(__FILE__, __LINE__,
                            "String fragmentation: " + HxStringChecks::Describe(string, index) +
                                ": " + why);
}

} // namespace

std::string HxStringChecks::Describe(const HxStringEnds& string, int index) {
  std::ostringstream os;
  os << "string ";
  // A negative index stands for a string without a number and is left out of the text.
  if (index >= 0) {
    os << index << " ";
  }
  os << string;
  return os.str();
}

// The order matters: Joinable gets indices already known to be non-negative, and the frame's mass
// and boosts are read only after Set has succeeded. The index serves the message alone.
HxStringChecks::Checked HxStringChecks::Prepare(const HxStringEnds& string, int index) {
  Checked c;
  c.end1 = HxFlavourTables::EndIndex(string.first.pdgCode);
  c.end2 = HxFlavourTables::EndIndex(string.second.pdgCode);
  for (const int code : {string.first.pdgCode, string.second.pdgCode}) {
    if (HxFlavourTables::EndIndex(code) < 0) {
      Fail(string, index,
           "flavour code " + std::to_string(code) +
               " is no quark, antiquark, diquark or antidiquark of d, u and s");
    }
  }
  if (!HxFlavourTables::Joinable(c.end1, c.end2)) {
    Fail(string, index,
         "impossible flavour pair: a string joins a quark or antidiquark with an antiquark or "
         "diquark");
  }
  if (!Finite(string.first.momentum) || !Finite(string.second.momentum)) {
    Fail(string, index, "an end's four-momentum is not finite");
  }
  // Written as a negated <=, like the limits below, so that a NaN fails the check as well. At the
  // limit a square is 1e300, still within a double's range.
  if (!(Largest(string.first.momentum) <= kLargestComponent) ||
      !(Largest(string.second.momentum) <= kLargestComponent)) {
    Fail(string, index, "an end's four-momentum is beyond 1e150 MeV (its square would overflow)");
  }
  if (!c.frame.Set(string.first.momentum, string.second.momentum)) {
    Fail(string, index,
         "its four-momentum is not time-like, an end has no positive energy, or its ends are at "
         "rest with respect to each other (momentum below 1e-3 of the mass in the rest frame) or "
         "far off their mass shells");
  }
  if (!(c.frame.GetMomentum().e() <= kLargestBoost * c.frame.GetMass())) {
    Fail(string, index,
         "it moves too fast for double precision: E/M above 1e6 leaves its hadrons' masses "
         "without digits");
  }
  if (!(c.frame.GetCrossBoost() <= HxStringFrame::kLargestCrossBoost)) {
    Fail(string, index,
         "it moves too fast across its axis for double precision: E/M above 1e5 across it "
         "leaves the energies of its slowest hadrons without digits");
  }
  return c;
}

double HxStringChecks::Verify(const HxStringEnds& string, const CLHEP::HepLorentzVector& momentum,
                              const HxHadron* begin, const HxHadron* end, int index) {
  CLHEP::HepLorentzVector sum;
  int charge3 = 0;
  int baryon = 0;
  int strangeness = 0;
  bool energies = true;
  for (const HxHadron* h = begin; h != end; ++h) {
    // A NaN fails both comparisons and infinity the second; one bad hadron keeps the flag false
    // for the rest of the loop.
    energies = energies && h->momentum.e() > 0. && h->momentum.e() < HUGE_VAL;
    sum += h->momentum;
    const double q3 = 3. * h->definition->GetPDGCharge() / CLHEP::eplus;
    // The cast truncates towards zero, so half a unit is added away from zero first: 2.9999999
    // becomes 3.4999999 and gives 3, -2.9999999 gives -3.
    charge3 += static_cast<int>(q3 + (q3 < 0. ? -0.5 : 0.5));
    baryon += h->definition->GetBaryonNumber();
    strangeness += h->definition->GetStrangeness();
  }
  const CLHEP::HepLorentzVector d = sum - momentum;
  // Euclidean length of the four differences relative to the string's energy. With no hadrons the
  // sum is zero and the result is at least 1.
  const double imbalance =
      std::sqrt(d.e() * d.e() + d.px() * d.px() + d.py() * d.py() + d.pz() * d.pz()) / momentum.e();
  const int e1 = HxFlavourTables::EndIndex(string.first.pdgCode);
  const int e2 = HxFlavourTables::EndIndex(string.second.pdgCode);
  // Compared in integer thirds, so no tolerance is needed: ends with baryon thirds 1 and 2 require
  // 3 * baryon == 3, a total baryon number of 1.
  const bool quantumNumbers =
      charge3 == HxFlavourTables::Charge3(e1) + HxFlavourTables::Charge3(e2) &&
      3 * baryon == HxFlavourTables::Baryon3(e1) + HxFlavourTables::Baryon3(e2) &&
      strangeness == HxFlavourTables::Strangeness(e1) + HxFlavourTables::Strangeness(e2);
  if (!(imbalance <= kTolerance) || !quantumNumbers || !energies) {
    std::ostringstream why;
    why << (energies ? "" : "a hadron without positive, finite energy; ") << "its " << (end - begin)
        << " hadrons carry p=(" << sum.px() << ", " << sum.py() << ", " << sum.pz() << "; "
        << sum.e() << ") MeV (|dp|/E = " << imbalance << "), charge " << charge3
        << "/3, baryon number " << baryon << ", strangeness " << strangeness;
    Fail(string, index, why.str());
  }
  return imbalance;
}
