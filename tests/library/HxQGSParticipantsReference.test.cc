// Regression reference of whole collisions: seeded p + Pb and pbar + Pb collisions on a fixed
// nucleus give the parton pairs recorded in reference/collision_pairs.txt, flavour by flavour
// and momentum by momentum. It guards every change that should leave the model's draws and
// results alone (such as how the flavour tables are stored); a change that alters the random
// sequence on purpose rewrites the reference with HX_WRITE_REFERENCE=1.
#include "HxQGSParticipants.hh"

#include "HxAntiProton.hh"
#include "HxHadronicException.hh"
#include "HxNeutron.hh"
#include "HxNucleon.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxProton.hh"
#include "HxReactionProduct.hh"
#include "HxV3DNucleus.hh"
#include "ScriptedEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using CLHEP::Hep3Vector;
using CLHEP::HepLorentzVector;

const std::string kReference =
    std::string(HX_SOURCE_DIR) + "/tests/library/reference/collision_pairs.txt";

// A lead nucleus that stays the same: 82 protons and 126 neutrons drawn once from a private
// engine (uniform in a sphere of 7 fm), at rest in the laboratory and boosted with the
// collision frame.
class FixedNucleus : public HxV3DNucleus {
public:
  FixedNucleus() {
    CLHEP::MTwistEngine engine(20240607);
    for (int i = 0; i < 208; ++i) {
      const HxParticleDefinition* type =
          (i + 1) * 82 / 208 > i * 82 / 208
              ? static_cast<const HxParticleDefinition*>(HxProton::Proton())
              : HxNeutron::Neutron();
      Hep3Vector r;
      do {
        r.set(2.0 * engine.flat() - 1.0, 2.0 * engine.flat() - 1.0, 2.0 * engine.flat() - 1.0);
      } while (r.mag2() >= 1.0);
      nucleons.emplace_back(type, 7.0 * CLHEP::fermi * r,
                            HepLorentzVector(0., 0., 0., type->GetPDGMass()), 7.867 * CLHEP::MeV);
    }
    pristine = nucleons;
  }
  // Forgets the wounds and boosts of the last collision.
  void Restore() { nucleons = pristine; }

  bool StartLoop() override {
    next = 0;
    return true;
  }
  HxNucleon* GetNextNucleon() override {
    return next < nucleons.size() ? &nucleons[next++] : nullptr;
  }
  std::vector<HxNucleon>& GetNucleons() override { return nucleons; }
  double GetOuterRadius() override { return 7.5 * CLHEP::fermi; }
  void DoLorentzBoost(const Hep3Vector& beta) override {
    for (HxNucleon& n : nucleons) {
      HepLorentzVector p = n.Get4Momentum();
      p.boost(beta);
      n.Set4Momentum(p);
    }
  }

private:
  std::vector<HxNucleon> nucleons, pristine;
  std::size_t next = 0;
};

std::string Hex(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a", v);
  return buffer;
}

void Describe(std::ostream& out, const HxParton* p) {
  const HepLorentzVector& q = p->Get4Momentum();
  out << ' ' << p->GetPDGcode() << ' ' << Hex(q.px()) << ' ' << Hex(q.py()) << ' ' << Hex(q.pz())
      << ' ' << Hex(q.e());
}

// One line per collision, then one per pair: type, then code and four-momentum (MeV, exact
// hexadecimal) of both partons.
std::string Collide() {
  std::ostringstream out;
  FixedNucleus nucleus;
  HxQGSParticipants participants;
  participants.SetNucleus(&nucleus);
  hxtest::HxcoutCapture quiet;
  const HxParticleDefinition* projectiles[] = {HxProton::Proton(), HxAntiProton::AntiProton()};
  for (const HxParticleDefinition* type : projectiles) {
    HxReactionProduct primary(type);
    primary.SetMomentum(Hep3Vector(0., 0., 100. * CLHEP::GeV));
    HepLorentzVector p(primary.GetMomentum(), primary.GetTotalEnergy());
    const Hep3Vector toCentreOfMass =
        -(p + HepLorentzVector(0., 0., 0., HxProton::Proton()->GetPDGMass())).boostVector();
    p.boost(toCentreOfMass);
    primary.SetMomentum(p.vect());
    for (int collision = 0; collision < 12; ++collision) {
      nucleus.Restore();
      participants.DoLorentzBoost(toCentreOfMass);
      bool raised = false;
      try {
        participants.BuildInteractions(primary);
      } catch (const HxHadronicException&) {
        raised = true;
      }
      out << "collision " << type->GetPDGEncoding() << ' ' << collision << " pairs "
          << participants.GetNumberOfPartonPairs() << " raised " << raised << '\n';
      while (const HxOwnedPartonPair pair = participants.TakeNextPartonPair()) {
        out << "pair " << pair->GetCollisionType();
        Describe(out, pair->GetParton1());
        Describe(out, pair->GetParton2());
        out << '\n';
      }
    }
  }
  return out.str();
}

std::vector<std::string> Tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) {
    tokens.push_back(t);
  }
  return tokens;
}

class CollisionReference : public hxtest::SeededEngineTest {
protected:
  long Seed() const override { return 31415; }
};

TEST_F(CollisionReference, SeededCollisionsGiveTheRecordedPartonPairs) {
  const std::string now = Collide();
  if (std::getenv("HX_WRITE_REFERENCE") != nullptr) {
    std::ofstream(kReference) << now;
    GTEST_SKIP() << "wrote " << kReference;
  }
  std::ifstream file(kReference);
  ASSERT_TRUE(file) << kReference;
  std::istringstream current(now);
  std::string expected, actual;
  int line = 0;
  bool pairs = false;
  while (std::getline(file, expected)) {
    ++line;
    ASSERT_TRUE(std::getline(current, actual)) << "line " << line << ": missing " << expected;
    const std::vector<std::string> e = Tokens(expected), a = Tokens(actual);
    pairs = pairs || (!e.empty() && e[0] == "pair");
    ASSERT_EQ(e.size(), a.size()) << "line " << line << "\n" << expected << "\n" << actual;
    for (std::size_t k = 0; k < e.size(); ++k) {
      if (e[0] == "pair" && k >= 2 && (k - 2) % 5 != 0) {
        // Momenta to rounding: another compiler may round a libm result differently, while
        // any change of the draws moves them by far more.
        const double x = std::strtod(e[k].c_str(), nullptr);
        const double y = std::strtod(a[k].c_str(), nullptr);
        EXPECT_NEAR(y, x, 1e-12 * (std::abs(x) + 1. * CLHEP::MeV)) << "line " << line;
      } else {
        EXPECT_EQ(a[k], e[k]) << "line " << line << ", field " << k;
      }
    }
  }
  EXPECT_FALSE(std::getline(current, actual)) << "more than the reference: " << actual;
  EXPECT_TRUE(pairs) << "the reference holds no parton pair";
}

} // namespace
