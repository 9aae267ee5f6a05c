// The bookkeeping of one decay.
#include "detail/HxDecayCheck.hh"

#include "HxHadronicException.hh"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {
// Measures by how much a decay misses its parent's four-momentum and its daughters' shells, and
// raises the exception that reports it. Check decides on squares alone and calls Fail only after a
// mismatch; Fail then works the figures out again with roots and divisions, so their cost falls on
// failing decays only.
const char* const kSourceFile = "fragmentation/decays/src/HxDecayCheck";
} // namespace

// The daughters are one contiguous block of hadrons, and neither the indices nor a zero parent
// energy is checked. Energies off by 0.001 MeV for a parent of 1000 MeV at rest give 1e-6.
double HxDecayCheck::MomentumMismatch(const std::vector<HxHadron>& hadrons, std::size_t parent,
                                      std::size_t firstDaughter, std::size_t daughters) {
  CLHEP::HepLorentzVector sum;
  for (std::size_t i = firstDaughter; i < firstDaughter + daughters; ++i) {
    sum += hadrons[i].momentum;
  }
  const CLHEP::HepLorentzVector d = sum - hadrons[parent].momentum;
  return std::sqrt(d.e() * d.e() + d.vect().mag2()) / hadrons[parent].momentum.e();
}

double HxDecayCheck::ShellMismatch(const std::vector<HxHadron>& hadrons, std::size_t firstDaughter,
                                   std::size_t daughters) {
  double worst = 0.;
  for (std::size_t i = firstDaughter; i < firstDaughter + daughters; ++i) {
    const HxHadron& h = hadrons[i];
    const double e = std::sqrt(h.momentum.vect().mag2() + h.mass * h.mass);
    // A negative energy makes the ratio negative and cannot raise the worst; Check tests the sign
    // itself.
    worst = std::max(worst, std::abs(h.momentum.e() - e) / h.momentum.e());
  }
  return worst;
}

void HxDecayCheck::Fail(const std::vector<HxHadron>& hadrons, std::size_t parent,
                        std::size_t firstDaughter, std::size_t daughters) {
  // Charge and links are summed again because Check passes on only the indices, not what it found.
  double charge = 0.;
  bool linked = true;
  for (std::size_t i = firstDaughter; i < firstDaughter + daughters; ++i) {
    charge += hadrons[i].GetCharge();
    linked = linked && hadrons[i].parent == static_cast<int>(parent);
  }
  std::ostringstream message;
  message << "HxDecayer: decay of hadron " << parent << ", " << hadrons[parent]
          << ", breaks its bookkeeping: |dp|/E = "
          << MomentumMismatch(hadrons, parent, firstDaughter, daughters) << ", worst shell "
          << ShellMismatch(hadrons, firstDaughter, daughters) << ", charge " << charge
          << (linked ? "" : ", a daughter names another parent");
  throw HxHadronicException(kSourceFile, __LINE__, message.str());
}
