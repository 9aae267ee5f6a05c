// Strings for the fragmentation tests: two ends of given flavours and masses back to back in the
// rest frame along an axis, boosted; and an independent check of a string's hadrons.
#ifndef HxTest_StringFixtures_hh
#define HxTest_StringFixtures_hh

#include "HxBreitWigner.hh"
#include "HxDecayTable.hh"
#include "HxHadron.hh"
#include "HxParticleDefinition.hh"
#include "HxStringEnds.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace hxtest {

// Ends of masses m1, m2 along +axis and -axis in the rest frame of mass M, then boosted by beta.
inline HxStringEnds MakeString(int code1, int code2, double mass, CLHEP::Hep3Vector axis,
                               CLHEP::Hep3Vector beta = {}, double m1 = 0., double m2 = 0.) {
  const double s = mass * mass;
  const double d = s - m1 * m1 - m2 * m2;
  const double k = std::sqrt(d * d - 4. * m1 * m1 * m2 * m2) / (2. * mass);
  const CLHEP::Hep3Vector n = axis.unit();
  CLHEP::HepLorentzVector p1(k * n, std::sqrt(k * k + m1 * m1));
  CLHEP::HepLorentzVector p2(-k * n, std::sqrt(k * k + m2 * m2));
  if (beta.mag2() > 0.) {
    p1.boost(beta);
    p2.boost(beta);
  }
  return {{code1, p1}, {code2, p2}};
}

// Quantum numbers of an end code: charge in units of e/3, baryon number in units of 1/3,
// strangeness; written here from the quark contents.
struct EndNumbers {
  int charge3 = 0, baryon3 = 0, strangeness = 0;
};
inline EndNumbers NumbersOf(int code) {
  const int a = std::abs(code);
  const auto q = [](int f) { return f == 2 ? 2 : -1; };
  EndNumbers n;
  if (a < 10) {
    n = {q(a), 1, a == 3 ? -1 : 0};
  } else {
    const int f1 = a / 1000;
    const int f2 = (a / 100) % 10;
    n = {q(f1) + q(f2), 2, -(f1 == 3) - (f2 == 3)};
  }
  if (code < 0) {
    n = {-n.charge3, -n.baryon3, -n.strangeness};
  }
  return n;
}

// A hadron's mass as the decayer takes it: a narrow one's PDG mass without a channel, a
// resonance's with a channel of its own whose threshold the mass reaches.
inline void ExpectMassAndChannel(const HxHadron& h, const char* what) {
  const HxParticleDefinition& d = *h.definition;
  const HxDecayTable::Mode* mode = HxDecayTable::GetDecayTable().FindMode(d.GetPDGEncoding());
  if (d.GetPDGWidth() < HxBreitWigner::narrowWidth || mode == nullptr) {
    EXPECT_EQ(h.mass, d.GetPDGMass()) << what << ": " << h;
    EXPECT_EQ(h.decayChannel, -1) << what << ": " << h;
    return;
  }
  ASSERT_GE(h.decayChannel, 0) << what << ": " << h;
  ASSERT_LT(h.decayChannel, static_cast<int>(mode->channels.size())) << what << ": " << h;
  EXPECT_GE(h.mass, mode->channels[static_cast<std::size_t>(h.decayChannel)].threshold)
      << what << ": " << h;
}

// The string's hadrons carry its four-momentum (1e-12 of its energy), charge, baryon number and
// strangeness, have positive energy, masses and channels the decayer takes, and are on their
// mass shells as it asks, |E - sqrt(p^2 + m^2)| <= 1e-12 E, that is |p^2 - m^2| <= 2e-12 E^2.
inline void ExpectConserved(const HxStringEnds& string, const HxHadron* begin, const HxHadron* end,
                            const CLHEP::HepLorentzVector& momentum, const char* what) {
  CLHEP::HepLorentzVector sum;
  int charge3 = 0, baryon = 0, strangeness = 0;
  const double e = momentum.e();
  for (const HxHadron* h = begin; h != end; ++h) {
    sum += h->momentum;
    charge3 += static_cast<int>(std::lround(3. * h->GetCharge()));
    baryon += h->definition->GetBaryonNumber();
    strangeness += h->definition->GetStrangeness();
    const double eh = h->momentum.e();
    EXPECT_EQ(h->parent, HxHadron::FROM_STRING);
    EXPECT_GT(eh, 0.) << what;
    ExpectMassAndChannel(*h, what);
    EXPECT_NEAR(h->momentum.m2(), h->mass * h->mass, 2e-12 * eh * eh) << what << ": " << *h;
  }
  const CLHEP::HepLorentzVector d = sum - momentum;
  EXPECT_LE(std::sqrt(d.e() * d.e() + d.vect().mag2()), 1e-12 * e) << what;
  const EndNumbers n1 = NumbersOf(string.first.pdgCode);
  const EndNumbers n2 = NumbersOf(string.second.pdgCode);
  EXPECT_EQ(charge3, n1.charge3 + n2.charge3) << what;
  EXPECT_EQ(3 * baryon, n1.baryon3 + n2.baryon3) << what;
  EXPECT_EQ(strangeness, n1.strangeness + n2.strangeness) << what;
}

} // namespace hxtest

#endif
