// Fuzzes a whole collision: arbitrary projectile, energy, nucleus and seed. Every pair is taken
// and turned into a string and everything is deleted; an exception of the library's own type
// is a valid outcome, a crash, hang or leak is a finding.
#include "FuzzEngine.hh"

#include "HxDiffractiveStringBuilder.hh"
#include "HxExcitedString.hh"
#include "HxGammaParticipants.hh"
#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxPartonPair.hh"
#include "HxQGSParticipants.hh"
#include "HxReactionProduct.hh"
#include "HxSoftStringBuilder.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <cmath>
#include <memory>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hxfuzz::FuzzInput in(data, size);
  hxfuzz::FuzzEngine engine(in, 16);
  const HxScopedEngine installed(engine);
  hxfuzz::QuietHxcout quiet;

  static const int codes[] = {2212, 2112, -2212, -2112, 3122, 3222, 3112, 3312, 3334,
                              211,  -211, 111,   321,   -321, 311,  -311, 22};
  const HxParticleDefinition* type = HxParticleTable::GetParticleTable()->FindParticle(
      codes[in.Byte() % (sizeof codes / sizeof codes[0])]);
  const int A = in.Int(1, 240);
  const int Z = in.Int(0, A);
  // Momentum from 1 MeV/c to 100 TeV/c, log-uniform, sometimes a raw value.
  double p = std::pow(10.0, in.Double(0.0, 11.0)) * CLHEP::MeV;
  if (in.Byte() < 8) {
    p = in.RawDouble();
  }

  HxReactionProduct primary(type);
  primary.SetMomentum(CLHEP::Hep3Vector(0, 0, p));

  std::unique_ptr<HxQGSParticipants> participants;
  if (type->GetPDGEncoding() == 22) {
    participants = std::make_unique<HxGammaParticipants>();
  } else {
    participants = std::make_unique<HxQGSParticipants>(in.Int(1, 9));
  }
  try {
    participants->Init(A, Z);
    participants->BuildInteractions(primary);
  } catch (const HxHadronicException&) {
  } catch (const std::invalid_argument&) {
  }
  HxSoftStringBuilder soft;
  HxDiffractiveStringBuilder diffractive;
  while (HxOwnedPartonPair pair = participants->TakeNextPartonPair()) {
    const std::unique_ptr<HxExcitedString> string = pair->GetCollisionType() == HxPartonPair::SOFT
                                                        ? soft.BuildString(pair)
                                                        : diffractive.BuildString(pair);
  }
  return 0;
}
