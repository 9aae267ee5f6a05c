// Fuzzes both diffractive excitations and the string of an excited hadron with arbitrary
// four-momenta (NaN, infinities, huge and tiny values) and particle types. An exception of the
// library's own type is a valid outcome; a crash, a leak, a changed hadron after a failure or a
// success that breaks energy-momentum conservation is a finding.
#include "FuzzEngine.hh"

#include "HxExcitedString.hh"
#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxQGSDiffractiveExcitation.hh"
#include "HxQGSMSplitableHadron.hh"
#include "HxReactionProduct.hh"
#include "HxSingleDiffractiveExcitation.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
const HxParticleDefinition* PickType(hxfuzz::FuzzInput& in) {
  static const int codes[] = {2212, 2112, -2212, 3122, 3334, 211, -211, 111, 321, -321, 311, 22};
  return HxParticleTable::GetParticleTable()->FindParticle(
      codes[in.Byte() % (sizeof codes / sizeof codes[0])]);
}

CLHEP::HepLorentzVector PickMomentum(hxfuzz::FuzzInput& in, double mass) {
  const double scale = std::pow(10.0, in.Int(0, 7)) * CLHEP::MeV;
  const double px = in.Double(-1, 1) * scale;
  const double py = in.Double(-1, 1) * scale;
  const double pz = in.Double(-1, 1) * scale * 10;
  double e = std::sqrt(px * px + py * py + pz * pz + mass * mass);
  if (in.Byte() < 32) {
    e = in.Double(0, 2) * e; // off shell, possibly below the mass or space-like
  }
  return {px, py, pz, e};
}

bool Finite(const CLHEP::HepLorentzVector& p) {
  return std::isfinite(p.px()) && std::isfinite(p.py()) && std::isfinite(p.pz()) &&
         std::isfinite(p.e());
}

bool Same(const CLHEP::HepLorentzVector& a, const CLHEP::HepLorentzVector& b) {
  auto same = [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return same(a.px(), b.px()) && same(a.py(), b.py()) && same(a.pz(), b.pz()) && same(a.e(), b.e());
}

void CheckConserved(const CLHEP::HepLorentzVector& before, const CLHEP::HepLorentzVector& after) {
  if (!Finite(before) || !Finite(after)) {
    return;
  }
  // Rounding of the pair's invariant mass grows as the square of its Lorentz factor: beyond
  // 10^4 (10^20 eV on a nucleon at rest) double precision cannot keep 10^-6.
  const double s = before.m2();
  if (!(s > 0.) || before.e() * before.e() > 1e8 * s) {
    return;
  }
  const double scale = std::abs(before.e()) + before.vect().mag() + 1.0;
  const CLHEP::HepLorentzVector d = after - before;
  if (std::abs(d.e()) > 1e-6 * scale || d.vect().mag() > 1e-6 * scale) {
    std::fprintf(stderr, "before %.17g %.17g %.17g %.17g\nafter  %.17g %.17g %.17g %.17g\n",
                 before.px(), before.py(), before.pz(), before.e(), after.px(), after.py(),
                 after.pz(), after.e());
    hxfuzz::Finding("excitation does not conserve energy-momentum");
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hxfuzz::FuzzInput in(data, size);
  hxfuzz::FuzzEngine engine(in, 32);
  const HxScopedEngine installed(engine);
  hxfuzz::QuietHxcout quiet;

  const HxParticleDefinition* type1 = PickType(in);
  const HxParticleDefinition* type2 = in.Byte() & 1 ? PickType(in) : PickType(in);
  HxReactionProduct r1(type1);
  HxReactionProduct r2(type2);
  const CLHEP::HepLorentzVector p1 = PickMomentum(in, type1->GetPDGMass());
  const CLHEP::HepLorentzVector p2 = PickMomentum(in, type2->GetPDGMass());
  auto projectile = std::make_unique<HxQGSMSplitableHadron>(r1, true);
  auto target = std::make_unique<HxQGSMSplitableHadron>(r2);
  projectile->Set4Momentum(p1);
  target->Set4Momentum(p2);

  const bool single = in.Byte() & 1;
  if (std::getenv("HXFUZZ_VERBOSE") != nullptr) {
    std::fprintf(stderr, "%s: %d (%.17g %.17g %.17g %.17g) + %d (%.17g %.17g %.17g %.17g)\n",
                 single ? "single" : "double", type1->GetPDGEncoding(), p1.px(), p1.py(), p1.pz(),
                 p1.e(), type2->GetPDGEncoding(), p2.px(), p2.py(), p2.pz(), p2.e());
  }
  const HxSingleDiffractiveExcitation singleDiff(600 * CLHEP::MeV, 250 * CLHEP::MeV,
                                                 250 * CLHEP::MeV);
  const HxQGSDiffractiveExcitation doubleDiff;
  const HxQGSDiffractiveExcitation& exciter =
      single ? static_cast<const HxQGSDiffractiveExcitation&>(singleDiff) : doubleDiff;
  bool excited = false;
  try {
    excited = exciter.ExciteParticipants(projectile.get(), target.get());
  } catch (const HxHadronicException&) {
    excited = false;
  }
  if (!excited) {
    if (!Same(projectile->Get4Momentum(), p1) || !Same(target->Get4Momentum(), p2)) {
      hxfuzz::Finding("a failed excitation changed a hadron");
    }
  } else {
    // The double-diffractive excitation first puts hadrons below their mass on shell, which
    // changes the sum; otherwise the sum is kept.
    const bool onShell = p1.m() < type1->GetPDGMass() || p2.m() < type2->GetPDGMass();
    if (single || !onShell) {
      CheckConserved(p1 + p2, projectile->Get4Momentum() + target->Get4Momentum());
    }
  }

  // The string of an excited hadron, projectile or target side.
  HxQGSMSplitableHadron* hadron = (in.Byte() & 1) ? projectile.get() : target.get();
  try {
    std::unique_ptr<HxExcitedString> string(exciter.String(hadron, hadron == projectile.get()));
  } catch (const HxHadronicException&) {
  }
  return 0;
}
