// What the hadron and photon participants do with NaN and infinite primary four-momenta, in a
// selection and in a whole collision: a table of cases, each with the outcome its header states.
#include "HxGamma.hh"
#include "HxGammaParticipants.hh"
#include "HxHadronicException.hh"
#include "HxNucleon.hh"
#include "HxParton.hh"
#include "HxPartonPair.hh"
#include "HxProton.hh"
#include "HxQGSParticipants.hh"
#include "HxReactionProduct.hh"
#include "HxV3DNucleus.hh"
#include "HxVSplitableHadron.hh"
#include "NonFiniteCases.hh"
#include "NonFiniteValues.hh"
#include "PlacedNucleus.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace hxtest::nonfinite;

// Three protons 0.5 fm apart on the x axis, moving along -z.
std::vector<HxNucleon> ThreeProtons() {
  const double m = ProtonMass();
  const double pz = -300. * MeV;
  std::vector<HxNucleon> nucleons;
  for (int i = 0; i < 3; ++i) {
    nucleons.emplace_back(HxProton::Proton(), Hep3Vector(0.5 * i * CLHEP::fermi, 0., 0.),
                          HepLorentzVector(0., 0., pz, std::sqrt(pz * pz + m * m)), 8. * MeV);
  }
  return nucleons;
}

// A primary of 100 GeV/c along z with one component of its four-momentum replaced.
HxReactionProduct Primary(const HxParticleDefinition* type, int component, double value) {
  HxReactionProduct primary(type);
  primary.SetMomentum(Hep3Vector(0., 0., 100. * GeV));
  const double energy = primary.GetTotalEnergy();
  Hep3Vector p = primary.GetMomentum();
  if (component < 3) {
    p[component] = value;
    primary.SetMomentum(p);
    primary.SetTotalEnergy(energy);
  } else {
    primary.SetTotalEnergy(value);
  }
  return primary;
}

// A selection or a whole collision; after an exception the lists must still be empty and no
// nucleon marked. The result: interactions, targets and the projectile's energy; for a
// collision, the partons of the projectile's pairs.
Result Collide(HxQGSParticipants& participants, const HxReactionProduct& primary, bool build) {
  hxtest::PlacedNucleus nucleus(ThreeProtons(), 2. * CLHEP::fermi);
  participants.SetNucleus(&nucleus);
  Result r;
  try {
    if (build) {
      participants.BuildInteractions(primary);
      while (const HxOwnedPartonPair pair = participants.TakeNextPartonPair()) {
        if (pair->GetDirection() == HxPartonPair::PROJECTILE) {
          r.groups.push_back(Components(pair->GetParton1()->Get4Momentum()));
          r.groups.push_back(Components(pair->GetParton2()->Get4Momentum()));
        }
      }
    } else {
      const std::unique_ptr<HxVSplitableHadron> projectile(
          participants.SelectInteractions(primary));
      r.groups.push_back({static_cast<double>(participants.GetInteractions().size()),
                          static_cast<double>(participants.GetTargets().size()),
                          projectile->Get4Momentum().e()});
    }
  } catch (const HxHadronicException&) {
    if (!build) {
      EXPECT_TRUE(participants.GetInteractions().empty());
      EXPECT_TRUE(participants.GetTargets().empty());
      for (const HxNucleon& n : nucleus.GetNucleons()) {
        EXPECT_FALSE(n.AreYouHit());
      }
    }
    participants.SetNucleus(nullptr);
    throw;
  }
  participants.SetNucleus(nullptr);
  return r;
}

TEST_F(NonFiniteInputs, Participants) {
  const Expectation hadronRaises =
      Raises("src/HxQGSParticipants", -1, "primary four-momentum", true);
  const Expectation photonRaises =
      Raises("src/HxGammaParticipants", 49, "primary nan energy.", true);
  std::vector<Case> cases;
  for (bool build : {false, true}) {
    const std::string call = build ? "BuildInteractions, " : "SelectInteractions, ";
    for (int c = 0; c < 4; ++c) {
      for (const NonFinite& v : kNonFinite) {
        const double value = v.value;
        cases.push_back({"hadron " + call + kComponent[c] + " = " + v.name,
                         [=] {
                           HxQGSParticipants participants;
                           return Collide(participants, Primary(HxProton::Proton(), c, value),
                                          build);
                         },
                         hadronRaises});
      }
    }
    cases.push_back({"photon " + call + "E = NaN",
                     [=] {
                       HxGammaParticipants participants;
                       return Collide(participants, Primary(HxGamma::Gamma(), 3, kNaN), build);
                     },
                     photonRaises});
  }
  for (double energy : {kInf, -kInf}) {
    const std::string name = energy > 0. ? "+inf" : "-inf";
    const auto collide = [energy](bool build) {
      return [energy, build] {
        HxGammaParticipants participants;
        return Collide(participants, Primary(HxGamma::Gamma(), 3, energy), build);
      };
    };
    // Draws: the nucleon, u' (soft above 0.06).
    Case select{"photon SelectInteractions, E = " + name, collide(false),
                Exactly({1., 1., energy})};
    select.scripted = true;
    select.script = {0.0, 0.5};
    cases.push_back(select);
    // The projectile is split first: softly, it raises before drawing.
    Case soft{"photon BuildInteractions, soft, E = " + name, collide(true),
              Raises(kSplitable, 330, "cannot split gamma", false)};
    soft.scripted = true;
    soft.script = {0.0, 0.5};
    cases.push_back(soft);
    // Diffractive (u' = 0): the excitation, picked by u'', gives up after its first number;
    // the split-ups take the rest.
    Case diffractive{"photon BuildInteractions, diffractive, E = " + name, collide(true),
                     Kind(Expect::EachNotFinite)};
    diffractive.scripted = true;
    diffractive.script = {0.0, 0.0, 0.5, 0.7};
    diffractive.script.resize(40, 0.5);
    cases.push_back(diffractive);
  }
  Check(cases);
}

} // namespace
