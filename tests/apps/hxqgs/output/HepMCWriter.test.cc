// HepMC3 output reads back with the same particles, vertices, colour flow, heavy-ion record
// and run information; at hadron level every final particle walks back through its decays to
// a string, and the final state with the remnant carries the beams.
#include "output/HepMCWriter.hh"
#include "../ConfigureRun.hh"

#include "ScratchDirectory.hh"
#include "generation/CollisionGenerator.hh"
#include "options/OptionParser.hh"

#include <HepMC3/Attribute.h>
#include <HepMC3/GenEvent.h>
#include <HepMC3/GenHeavyIon.h>
#include <HepMC3/GenParticle.h>
#include <HepMC3/GenRunInfo.h>
#include <HepMC3/GenVertex.h>
#include <HepMC3/ReaderAscii.h>

#include <CLHEP/Units/SystemOfUnits.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace hxqgs {

namespace fs = std::filesystem;

namespace {

using hxtest::Configure;

// RoundTrip drives the tests that read files back. It writes a short run, then passes each event
// read back to CompareEvents, which checks it against the record in memory, and to CheckStructure,
// which checks its physics without reference to that record. CheckStructure hands over to
// CheckHadrons unless the run stops at strings.
class HepMCWriterTest : public ::testing::Test {
protected:
  void SetUp() override { dir = ::hxtest::MakeScratchDirectory("hxqgs-hepmc"); }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the events of a short run, reads them back and compares with the records made
  // in memory.
  void RoundTrip(const RunConfiguration& c, int events) {
    const std::string path = (dir / "events.hepmc3").string();
    // The writer and the in-memory records get the same value. It needs only three digits, so it
    // survives the rounding of the heavy-ion numbers in the file and can be compared as an exact
    // double later.
    const double sigma = 31.5;
    std::vector<HepMC3::GenEvent> written;
    {
      CollisionGenerator generator(c);
      HepMCWriter writer(path, c, sigma);
      for (int i = 0; i < events; ++i) {
        // One generated event feeds both the file and the memory copy, so differences can come
        // only from writing and reading, not from the generator.
        const CollisionEvent ev = generator.Generate(static_cast<std::uint64_t>(i));
        writer.Write(ev);
        written.emplace_back(HepMC3::Units::GEV, HepMC3::Units::MM);
        HepMCWriter::Fill(written.back(), ev, c, sigma);
      }
      EXPECT_FALSE(fs::exists(path)); // only once complete
      writer.Commit();
    }
    HepMC3::ReaderAscii reader(path);
    for (const HepMC3::GenEvent& expected : written) {
      HepMC3::GenEvent got;
      ASSERT_TRUE(reader.read_event(got));
      ASSERT_FALSE(reader.failed());
      // A failed ASSERT inside a helper returns from that helper only. CheckStructure therefore
      // still runs after a mismatch here, and the loop goes on to the next event.
      CompareEvents(expected, got);
      CheckStructure(got, c);
    }
    // The reader reports the end of the file through failed(), so one more read than events
    // written has to end in that state.
    HepMC3::GenEvent extra;
    reader.read_event(extra);
    EXPECT_TRUE(reader.failed()); // nothing more

    const std::shared_ptr<HepMC3::GenRunInfo> info = reader.run_info();
    ASSERT_TRUE(info);
    ASSERT_EQ(info->tools().size(), 1u);
    EXPECT_EQ(info->tools()[0].name, "hxqgs");
    EXPECT_EQ(info->attribute<HepMC3::ULongAttribute>("seed")->value(), c.seed);
    EXPECT_NE(info->attribute<HepMC3::StringAttribute>("options")->value().find("projectile=" +
                                                                                c.projectileName),
              std::string::npos);
    EXPECT_NE(info->attribute<HepMC3::StringAttribute>("status_codes")->value().find("14"),
              std::string::npos);
  }

  static void CompareEvents(const HepMC3::GenEvent& a, const HepMC3::GenEvent& b) {
    EXPECT_EQ(a.event_number(), b.event_number());
    ASSERT_EQ(a.particles().size(), b.particles().size());
    ASSERT_EQ(a.vertices().size(), b.vertices().size());
    for (std::size_t i = 0; i < a.particles().size(); ++i) {
      // Particles are matched by position, so their order in the file is part of what must be
      // preserved.
      const auto& p = a.particles()[i];
      const auto& q = b.particles()[i];
      EXPECT_EQ(p->pid(), q->pid());
      EXPECT_EQ(p->status(), q->status());
      // The tolerance grows with the particle's energy but has a floor at 1 GeV: 1e-13 for a soft
      // particle, 3e-12 at 30 GeV. Without the floor, very soft particles would be held to less
      // than the file's absolute precision.
      const double scale = std::max(1.0, std::abs(p->momentum().e()));
      EXPECT_NEAR(p->momentum().px(), q->momentum().px(), 1e-13 * scale);
      EXPECT_NEAR(p->momentum().py(), q->momentum().py(), 1e-13 * scale);
      EXPECT_NEAR(p->momentum().pz(), q->momentum().pz(), 1e-13 * scale);
      EXPECT_NEAR(p->momentum().e(), q->momentum().e(), 1e-13 * scale);
    }
    const auto ha = a.heavy_ion();
    const auto hb = b.heavy_ion();
    ASSERT_TRUE(ha && hb);
    // HepMC3 writes the heavy-ion doubles with six significant digits.
    EXPECT_NEAR(ha->impact_parameter, hb->impact_parameter, 1e-6 * ha->impact_parameter);
    // The angle may lie close to zero, where a relative tolerance would vanish, so the allowance
    // is fixed by the size of a full turn, about 6.3.
    EXPECT_NEAR(ha->event_plane_angle, hb->event_plane_angle, 1e-6 * 6.3);
    EXPECT_EQ(ha->Ncoll_hard, hb->Ncoll_hard);
    EXPECT_EQ(ha->Npart_proj, hb->Npart_proj);
    EXPECT_EQ(ha->Npart_targ, hb->Npart_targ);
    EXPECT_EQ(ha->Ncoll, hb->Ncoll);
    EXPECT_EQ(ha->N_Nwounded_collisions, hb->N_Nwounded_collisions);
    EXPECT_EQ(ha->Nwounded_N_collisions, hb->Nwounded_N_collisions);
    EXPECT_EQ(ha->Nwounded_Nwounded_collisions, hb->Nwounded_Nwounded_collisions);
    EXPECT_DOUBLE_EQ(ha->sigma_inel_NN, hb->sigma_inel_NN);
    // HepMC3 uses -1 for a heavy-ion number that was not provided, so the spectator counts must
    // read back as unset rather than as zero.
    EXPECT_EQ(hb->Nspec_targ_n, -1);
    EXPECT_EQ(hb->Nspec_targ_p, -1);
  }

  static void CheckStructure(const HepMC3::GenEvent& e, const RunConfiguration& c) {
    // The order matters: the projectile comes first and the target second, at rest in the frame of
    // the record. Momenta in the configuration carry CLHEP units and are divided by GeV before
    // comparison.
    const auto& beams = e.beams();
    ASSERT_EQ(beams.size(), 2u);
    EXPECT_EQ(beams[0]->pid(), c.projectilePdg);
    EXPECT_NEAR(beams[0]->momentum().pz(), c.plab / CLHEP::GeV, 1e-9 * c.plab / CLHEP::GeV);
    EXPECT_EQ(beams[1]->pid(), c.TargetPdg());
    EXPECT_NEAR(beams[1]->momentum().pz(), 0.0, 1e-9);
    const auto hi = e.heavy_ion();
    int wounded = 0, strings = 0;
    std::vector<int> tags;
    for (const auto& p : e.particles()) {
      if (p->status() == HepMCWriter::WoundedStatus) {
        ++wounded;
      }
      if (p->pid() != HepMCWriter::StringPdg) {
        continue;
      }
      ++strings;
      // A strings-only run must leave every string with StringStatus. At hadron level a string may
      // be marked as fragmented or may still have StringStatus.
      if (c.stringsOnly) {
        EXPECT_EQ(p->status(), HepMCWriter::StringStatus);
      } else {
        EXPECT_TRUE(p->status() == HepMCWriter::FragmentedStatus ||
                    p->status() == HepMCWriter::StringStatus);
      }
      const auto v = p->production_vertex();
      ASSERT_TRUE(v);
      // A string is produced at a vertex whose only incoming particles are its two end partons, so
      // their momenta must add up to that of the string.
      ASSERT_EQ(v->particles_in().size(), 2u);
      HepMC3::FourVector sum;
      int flow1 = 0, flow2 = 0;
      for (const auto& end : v->particles_in()) {
        EXPECT_EQ(end->status(), HepMCWriter::PartonStatus);
        sum += end->momentum();
        // Either end may carry either index, so both are collected over the whole vertex. If only
        // one is present, the other stays 0 and the equality test below fails.
        if (auto f = end->attribute<HepMC3::IntAttribute>("flow1")) {
          flow1 = f->value();
        }
        if (auto f = end->attribute<HepMC3::IntAttribute>("flow2")) {
          flow2 = f->value();
        }
      }
      // One colour line joins the two ends of a string, a new one for every string.
      EXPECT_GE(flow1, HepMCWriter::FirstColourTag);
      EXPECT_EQ(flow1, flow2);
      tags.push_back(flow1);
      EXPECT_NEAR(sum.e(), p->momentum().e(), 1e-9 * p->momentum().e());
      // The longitudinal momentum may be near zero, so its tolerance is taken from the string's
      // energy.
      EXPECT_NEAR(sum.pz(), p->momentum().pz(), 1e-9 * p->momentum().e());
    }
    // The heavy-ion record has to agree with the particles actually listed: one wounded target
    // nucleon in the event for each one counted.
    EXPECT_EQ(wounded, hi->Npart_targ);
    EXPECT_EQ(hi->Ncoll, hi->N_Nwounded_collisions + hi->Nwounded_N_collisions +
                             hi->Nwounded_Nwounded_collisions);
    EXPECT_GE(strings, 1);
    // Sorting puts equal tags next to each other, so adjacent_find reaches the end only if no two
    // strings share one.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(std::adjacent_find(tags.begin(), tags.end()), tags.end());
    if (c.stringsOnly) {
      // The nucleus breaks up into the wounded nucleons and the remnant, conserving momentum.
      const auto breakup = beams[1]->end_vertex();
      ASSERT_TRUE(breakup);
      HepMC3::FourVector out;
      // The sum covers everything leaving the breakup vertex. Its energy must match the nucleus,
      // and its longitudinal momentum must vanish because the nucleus is at rest.
      for (const auto& p : breakup->particles_out()) {
        out += p->momentum();
      }
      EXPECT_NEAR(out.e(), beams[1]->momentum().e(), 1e-9 * beams[1]->momentum().e());
      EXPECT_NEAR(out.pz(), 0.0, 1e-9 * beams[1]->momentum().e());
    } else {
      CheckHadrons(e);
    }
  }

  // Decays conserve four-momentum, every final particle comes from a string through its
  // decays, and the final state with the remnant (which took what light strings exchanged with
  // it) carries the beams.
  static void CheckHadrons(const HepMC3::GenEvent& e) {
    HepMC3::FourVector beams, out;
    int finals = 0;
    for (const auto& p : e.particles()) {
      if (p->status() == HepMCWriter::BeamStatus) {
        beams += p->momentum();
      }
      // The remnant does not have the final status, so it is added separately here. Without it the
      // sum over final particles could not balance the beams.
      if (p->status() == HepMCWriter::RemnantStatus) {
        out += p->momentum();
      }
      if (p->status() == HepMCWriter::DecayedStatus) {
        ASSERT_TRUE(p->end_vertex());
        HepMC3::FourVector daughters;
        for (const auto& d : p->end_vertex()->particles_out()) {
          daughters += d->momentum();
        }
        // The largest of the four component differences is compared with the parent's energy, so
        // an error in a small transverse component cannot hide behind a good energy sum.
        const HepMC3::FourVector diff = daughters - p->momentum();
        EXPECT_LT(std::max({std::abs(diff.e()), std::abs(diff.px()), std::abs(diff.py()),
                            std::abs(diff.pz())}),
                  1e-12 * p->momentum().e())
            << p->pid();
      }
      if (p->status() != HepMCWriter::FinalStatus) {
        continue;
      }
      ++finals;
      out += p->momentum();
      EXPECT_FALSE(p->end_vertex());
      HepMC3::ConstGenParticlePtr ancestor = p;
      // The walk climbs one mother at a time, for example from a photon through a pi0 and a rho to
      // the string. Every vertex on the way must have exactly one incoming particle, and each
      // ancestor must be marked as decayed or, for the string, as fragmented.
      while (ancestor->pid() != HepMCWriter::StringPdg) {
        ASSERT_EQ(ancestor->production_vertex()->particles_in().size(), 1u);
        ancestor = ancestor->production_vertex()->particles_in().front();
        ASSERT_TRUE(ancestor->status() == HepMCWriter::DecayedStatus ||
                    ancestor->status() == HepMCWriter::FragmentedStatus);
      }
    }
    EXPECT_GE(finals, 2);
    // This balance covers the whole event, so it also catches momentum lost between the strings
    // and their hadrons, which the separate decay checks cannot see.
    const HepMC3::FourVector diff = out - beams;
    EXPECT_LT(std::max({std::abs(diff.e()), std::abs(diff.px()), std::abs(diff.py()),
                        std::abs(diff.pz())}),
              1e-9 * beams.e());
  }

  fs::path dir;
};

TEST_F(HepMCWriterTest, ProtonCarbonReadsBack) {
  RoundTrip(Configure({"--target", "C", "--seed", "8"}), 25);
}

TEST_F(HepMCWriterTest, StringsOnlyReadsBack) {
  RoundTrip(Configure({"--target", "C", "--seed", "8", "--strings-only"}), 25);
}

TEST_F(HepMCWriterTest, PionLeadReadsBack) {
  RoundTrip(Configure({"--projectile", "pi-", "--plab", "30"}), 4);
}

TEST_F(HepMCWriterTest, PhotonLeadReadsBack) {
  RoundTrip(Configure({"--projectile", "gamma"}), 10);
}

// At 5.02 TeV the wounded nucleons leave the nucleus time-like with their bound mass
// (about 0.93 GeV: their energy lowered by the binding energy in the nucleus frame), and the
// spectator remnant carries the nucleus's four-momentum less theirs.
TEST(HepMCWriter, WoundedNucleonsAndRemnantAreOnTheirMassesAtHighEnergy) {
  const RunConfiguration c = Configure({"--sqrt-snn", "5020"});
  CollisionGenerator generator(c);
  int wounded = 0;
  for (std::uint64_t i = 0; i < 4; ++i) {
    const CollisionEvent ev = generator.Generate(i);
    // A failed event ends the test with the generator's own reason, before an incomplete record is
    // filled and compared.
    ASSERT_FALSE(ev.failed) << ev.failure;
    HepMC3::GenEvent record(HepMC3::Units::GEV, HepMC3::Units::MM);
    HepMCWriter::Fill(record, ev, c, 70.);
    HepMC3::FourVector nucleus, out;
    std::vector<double> masses;
    for (const auto& particle : record.particles()) {
      const HepMC3::FourVector& p = particle->momentum();
      // The nucleus is recognised as the beam that is not a proton (PDG code 2212), which works
      // only while the projectile is a proton.
      if (particle->status() == HepMCWriter::BeamStatus && particle->pid() != 2212) {
        nucleus = p;
      } else if (particle->status() == HepMCWriter::WoundedStatus) {
        // The squared mass is tested before m() is used, because a space-like momentum has no real
        // mass to compare.
        ASSERT_GT(p.m2(), 0.);
        masses.push_back(p.m());
        out += p;
      } else if (particle->status() == HepMCWriter::RemnantStatus) {
        ASSERT_GT(p.m2(), 0.);
        out += p;
      }
    }
    ASSERT_EQ(masses.size(), ev.wounded.size());
    for (std::size_t w = 0; w < masses.size(); ++w) {
      // Masses are matched by index, so Fill has to list the wounded nucleons in the order of
      // ev.wounded. The generator's value is converted to GeV, and the two may differ by 1 MeV.
      EXPECT_NEAR(masses[w], ev.wounded[w].momentum.m() / CLHEP::GeV, 1e-3);
      EXPECT_GT(masses[w], 0.9);
      EXPECT_LT(masses[w], 0.94);
    }
    wounded += static_cast<int>(masses.size());
    // Each component of the wounded nucleons plus the remnant must equal that of the nucleus,
    // within a billionth of its energy.
    for (double d : {out.px() - nucleus.px(), out.py() - nucleus.py(), out.pz() - nucleus.pz(),
                     out.e() - nucleus.e()}) {
      EXPECT_NEAR(d, 0., 1e-9 * nucleus.e());
    }
  }
  // More than four wounded nucleons in four events means that at least one event had two or more,
  // so the balance is also tested with several leaving the same nucleus.
  EXPECT_GT(wounded, 4);
}

} // namespace

} // namespace hxqgs
