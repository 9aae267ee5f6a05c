// HepMC3 event records of the collisions.
#include "output/HepMCWriter.hh"

#include "generation/CollisionEvent.hh"
#include "generation/EventKinematics.hh"
#include "options/RunConfiguration.hh"

#include <HepMC3/Attribute.h>
#include <HepMC3/GenEvent.h>
#include <HepMC3/GenHeavyIon.h>
#include <HepMC3/GenParticle.h>
#include <HepMC3/GenRunInfo.h>
#include <HepMC3/GenVertex.h>

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace hxqgs {

#ifndef HXQGS_VERSION
// Used when the build defines no version of its own; the value goes into the tool entry that
// MakeRunInfo writes.
#define HXQGS_VERSION "0.0.0"
#endif

namespace {

HepMC3::FourVector InGeV(const CLHEP::HepLorentzVector& p) {
  const std::array<double, 4> v = EventKinematics::InGeV(p);
  return HepMC3::FourVector(v[0], v[1], v[2], v[3]);
}

// Colour triplets: quarks and anti-diquarks; anti-triplets: antiquarks and diquarks.
bool IsTriplet(int pdg) {
  // Diquark codes have four digits, so the sign test turns round for them: 2 and -2101 are
  // triplets, -2 and 2101 are not. AddStrings chooses flow1 or flow2 by this, so a string from 2
  // to 2101 carries its tag once as flow1 and once as flow2.
  return (pdg > 0 && pdg < 10) || pdg < -1000;
}

int NucleusPdg(int A, int Z) {
  // A single nucleon has its own PDG code, not an ion code; this also covers a remnant of which
  // one nucleon is left.
  if (A == 1) {
    return Z == 1 ? 2212 : 2112;
  }
  // Lead with A = 208 and Z = 82 gives 1000000000 + 820000 + 2080 = 1000822080.
  return 1000000000 + Z * 10000 + A * 10;
}

} // namespace

std::string HepMCWriter::StatusCodeDescription(bool hadronLevel) {
  const std::string strings =
      "4: beam (projectile, target nucleus); 14: wounded nucleon; 15: spectator remnant "
      "of the nucleus; 12: string-end parton (flow1/flow2: colour lines); 11: string, not "
      "fragmented (PDG 92)";
  if (!hadronLevel) {
    return strings;
  }
  return strings + "; 13: string, fragmented (PDG 92), its end vertex gives its hadrons; 1: "
                   "final-state particle; 2: decayed particle, its end vertex gives its decay "
                   "products";
}

// The result is shared: the formatter hands the same object to its writer and to each event
// record, so what is set here describes the whole file.
std::shared_ptr<HepMC3::GenRunInfo> HepMCWriter::MakeRunInfo(const RunConfiguration& c,
                                                             const std::string& rankBlock) {
  auto info = std::make_shared<HepMC3::GenRunInfo>();
  info->tools().push_back({"hxqgs", HXQGS_VERSION,
                           c.stringsOnly
                               ? "QGS-model collision generator; events are unfragmented strings"
                               : "QGS-model collision generator; strings fragmented into hadrons, "
                                 "decayed as the stable set says"});
  info->set_weight_names({"Default"});
  info->add_attribute(
      "frame", std::make_shared<HepMC3::StringAttribute>(EventKinematics(c).GetFrameDescription()));
  info->add_attribute("status_codes", std::make_shared<HepMC3::StringAttribute>(
                                          StatusCodeDescription(!c.stringsOnly)));
  // Without fragmentation there are no hadrons to decay, so the attribute is left out instead of
  // naming a rule that was not applied.
  if (!c.stringsOnly) {
    std::string stable = c.decayAll ? "every particle with decay channels decays"
                                    : "primary particles (c tau >= 1 cm) are final";
    // The first code brings the introduction and later ones a comma: 310 and 3122 append "; kept
    // final: 310, 3122".
    for (std::size_t i = 0; i < c.stableCodes.size(); ++i) {
      stable += (i == 0 ? "; kept final: " : ", ") + std::to_string(c.stableCodes[i]);
    }
    info->add_attribute("stable_set", std::make_shared<HepMC3::StringAttribute>(stable));
  }
  info->add_attribute("seed", std::make_shared<HepMC3::ULongAttribute>(c.seed));
  std::string options;
  for (const auto& [key, value] : c.options) {
    options += (options.empty() ? "" : " ") + key + "=" + value;
  }
  info->add_attribute("options", std::make_shared<HepMC3::StringAttribute>(options));
  info->add_attribute("command_line", std::make_shared<HepMC3::StringAttribute>(c.commandLine));
  // Absent, not empty, for a file that is not one rank's part.
  if (!rankBlock.empty()) {
    info->add_attribute("rank_block", std::make_shared<HepMC3::StringAttribute>(rankBlock));
  }
  return info;
}

namespace {

// The nucleus's wounded nucleons leave its breakup vertex for the collision vertex; what is left
// of it goes out as one remnant nucleus, at hadron level with what it exchanged with light
// strings.
void AddNucleons(const CollisionEvent& ev, const EventKinematics& k,
                 const CLHEP::HepLorentzVector& nucleusMomentum, HepMC3::GenVertexPtr breakup,
                 HepMC3::GenVertexPtr collision) {
  using namespace HepMC3;
  // Starts as the whole nucleus and loses each wounded nucleon's momentum below, so that what
  // leaves the breakup vertex sums to what enters it. Both sides must be in the run's frame for
  // this, hence InFrame before the subtraction.
  CLHEP::HepLorentzVector remnant = nucleusMomentum;
  int woundedProtons = 0;
  for (const CollisionEvent::Nucleon& n : ev.wounded) {
    const CLHEP::HepLorentzVector p = k.InFrame(n.momentum);
    auto w = std::make_shared<GenParticle>(InGeV(p), n.pdg, HepMCWriter::WoundedStatus);
    breakup->add_particle_out(w);
    // The same particle object leaves one vertex and enters the other; this is the link between
    // the two in the event graph.
    collision->add_particle_in(w);
    remnant -= p;
    woundedProtons += n.pdg == 2212 ? 1 : 0;
  }
  const int remnantA = ev.nucleusA - static_cast<int>(ev.wounded.size());
  if (ev.hadronLevel) {
    // The correction is a difference of two momenta, taken to the run's frame because the remnant
    // is already there. With it, the particles leaving the breakup vertex differ from the nucleus
    // by just this amount.
    remnant += k.InFrame(ev.remnantMomentum - ev.GetSpectatorMomentum());
  }
  // With every nucleon wounded there is no remnant to write. Otherwise, A = 208 and Z = 82 with
  // five wounded, two of them protons, leaves A = 203 and Z = 80, code 1000802030.
  if (remnantA > 0) {
    breakup->add_particle_out(std::make_shared<GenParticle>(
        InGeV(remnant), NucleusPdg(remnantA, ev.nucleusZ - woundedProtons),
        HepMCWriter::RemnantStatus));
  }
}

int StringStatus(const CollisionEvent::String& s) {
  using Fate = CollisionEvent::Fate;
  // Two fates share the unfragmented status; every other one counts as fragmented.
  return s.fate == Fate::NotFragmented || s.fate == Fate::Unsaved ? HepMCWriter::StringStatus
                                                                  : HepMCWriter::FragmentedStatus;
}

// Each string has a vertex of its own, into which its two partons go from the collision; the
// colour tags join the two ends. strings receives the string particles.
void AddStrings(HepMC3::GenEvent& record, const CollisionEvent& ev, const EventKinematics& k,
                HepMC3::GenVertexPtr collision, std::vector<HepMC3::GenParticlePtr>& strings) {
  using namespace HepMC3;
  // Tags start again in each event and go up by one per string, so the third string has 103 at
  // both ends.
  int tag = HepMCWriter::FirstColourTag;
  for (const CollisionEvent::String& s : ev.strings) {
    auto vertex = std::make_shared<GenVertex>(collision->position());
    // The vertex joins the record before its particles do: HepMC3 keeps particle attributes in the
    // event, so the flow tags below can only be stored on a parton that already belongs to one.
    record.add_vertex(vertex);
    for (const CollisionEvent::Parton* end : {&s.first, &s.second}) {
      auto parton = std::make_shared<GenParticle>(InGeV(k.InFrame(end->momentum)), end->pdg,
                                                  HepMCWriter::PartonStatus);
      collision->add_particle_out(parton);
      vertex->add_particle_in(parton);
      parton->add_attribute(IsTriplet(end->pdg) ? "flow1" : "flow2",
                            std::make_shared<IntAttribute>(tag));
    }
    auto string = std::make_shared<GenParticle>(InGeV(k.InFrame(s.momentum)),
                                                HepMCWriter::StringPdg, StringStatus(s));
    // Stored explicitly, since HepMC3 would otherwise work the mass out from the four-momentum,
    // where rounding costs digits for a fast particle.
    string->set_generated_mass(EventKinematics::InGeV(s.mass));
    vertex->add_particle_out(string);
    // Keeps the order of ev.strings, because AddHadrons looks strings up by that index.
    strings.push_back(string);
    ++tag;
  }
}

// Each fragmented string's end vertex gives its hadrons, each decayed hadron's its decay
// products, all at the collision point.
void AddHadrons(HepMC3::GenEvent& record, const CollisionEvent& ev, const EventKinematics& k,
                const HepMC3::FourVector& position,
                const std::vector<HepMC3::GenParticlePtr>& strings) {
  using namespace HepMC3;
  // Three tables of vertices and particles, indexed like the strings, the hadrons and the hadrons
  // again. A vertex stays null until its first product turns up, so a string without hadrons or a
  // particle without products gets no end vertex.
  std::vector<GenVertexPtr> stringEnds(strings.size());
  std::vector<GenParticlePtr> particles(ev.hadrons.size());
  std::vector<GenVertexPtr> decays(ev.hadrons.size());
  // One pass is enough only if a parent stands before its products in ev.hadrons:
  // particles[h.parent] must be filled by the time a product asks for it.
  for (std::size_t i = 0; i < ev.hadrons.size(); ++i) {
    const CollisionEvent::Hadron& h = ev.hadrons[i];
    // A reference, so that a vertex made below is kept in its table for the next sibling. A hadron
    // with parent -1 and string 2 uses stringEnds[2]; one with parent 0 uses decays[0], whose
    // incoming particle is particles[0].
    GenVertexPtr& from = h.parent < 0 ? stringEnds[static_cast<std::size_t>(h.string)]
                                      : decays[static_cast<std::size_t>(h.parent)];
    if (!from) {
      from = std::make_shared<GenVertex>(position);
      record.add_vertex(from);
      from->add_particle_in(h.parent < 0 ? strings[static_cast<std::size_t>(h.string)]
                                         : particles[static_cast<std::size_t>(h.parent)]);
    }
    particles[i] = std::make_shared<GenParticle>(InGeV(k.InFrame(h.momentum)), h.pdg,
                                                 h.decayed ? HepMCWriter::DecayedStatus
                                                           : HepMCWriter::FinalStatus);
    particles[i]->set_generated_mass(EventKinematics::InGeV(h.mass));
    from->add_particle_out(particles[i]);
  }
}

std::shared_ptr<HepMC3::GenHeavyIon> MakeHeavyIon(const CollisionEvent& ev, double sigmaInelNN) {
  auto hi = std::make_shared<HepMC3::GenHeavyIon>();
  // In fm here, while the collision vertex in Fill takes the same impact components in mm.
  hi->impact_parameter = ev.GetImpactParameter() / CLHEP::fermi;
  double angle = std::atan2(ev.impactY, ev.impactX);
  // atan2 gives -pi to pi; negative angles move up by a full turn, so an impact along -y becomes 3
  // pi / 2 and not -pi / 2.
  if (angle < 0.0) {
    angle += CLHEP::twopi;
  }
  // A central collision has no direction, and atan2(0, 0) would give 0, which looks like a real
  // angle; -1 marks it as undefined.
  hi->event_plane_angle = (ev.impactX == 0.0 && ev.impactY == 0.0) ? -1.0 : angle;
  hi->Ncoll_hard = 0; // the model has soft and diffractive interactions only
  hi->Npart_proj = 1;
  hi->Npart_targ = static_cast<int>(ev.wounded.size());
  hi->Ncoll = ev.GetInteractions();
  // The diffractive interactions are split by whether the target was excited: with 3 of them, 1
  // with an excited target, and 4 soft ones, the three counts are 1, 2 and 4.
  hi->N_Nwounded_collisions = ev.targetExcited;
  hi->Nwounded_N_collisions = ev.diffractiveInteractions - ev.targetExcited;
  hi->Nwounded_Nwounded_collisions = ev.softInteractions;
  hi->sigma_inel_NN = sigmaInelNN;
  return hi;
}

} // namespace

void HepMCWriter::Fill(HepMC3::GenEvent& record, const CollisionEvent& ev,
                       const RunConfiguration& c, double sigmaInelNN) {
  using namespace HepMC3;
  // Set while the record is still empty, so that nothing has to be converted; all values added
  // below are already in GeV and mm.
  record.set_units(Units::GEV, Units::MM);
  // HepMC3 numbers events with an int. Index 2147483647 still fits, 3000000000 becomes -1; the
  // event_index attribute holds the full value in both cases.
  record.set_event_number(ev.index <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              ? static_cast<int>(ev.index)
                              : -1);
  record.add_attribute("event_index", std::make_shared<ULongAttribute>(ev.index));
  record.add_attribute("soft_interactions", std::make_shared<IntAttribute>(ev.softInteractions));
  record.add_attribute("diffractive_interactions",
                       std::make_shared<IntAttribute>(ev.diffractiveInteractions));
  record.add_attribute("cut_pomerons", std::make_shared<IntAttribute>(ev.cutPomerons));

  const EventKinematics k(c);
  auto projectile =
      std::make_shared<GenParticle>(InGeV(k.GetProjectile()), c.projectilePdg, BeamStatus);
  projectile->set_generated_mass(EventKinematics::InGeV(c.projectileMass));
  const CLHEP::HepLorentzVector nucleusMomentum = k.GetNucleus(ev.nucleusMass);
  auto nucleus = std::make_shared<GenParticle>(InGeV(nucleusMomentum),
                                               NucleusPdg(ev.nucleusA, ev.nucleusZ), BeamStatus);
  nucleus->set_generated_mass(EventKinematics::InGeV(ev.nucleusMass));
  // The beams go in before any vertex, which makes them the first two particles of the record,
  // projectile then nucleus.
  record.add_particle(projectile);
  record.add_particle(nucleus);

  auto breakup = std::make_shared<GenVertex>();
  record.add_vertex(breakup);
  breakup->add_particle_in(nucleus);
  auto collision = std::make_shared<GenVertex>(
      FourVector(ev.impactX / CLHEP::mm, ev.impactY / CLHEP::mm, 0.0, 0.0));
  record.add_vertex(collision);
  collision->add_particle_in(projectile);

  AddNucleons(ev, k, nucleusMomentum, breakup, collision);
  std::vector<GenParticlePtr> strings;
  // Fills strings, which AddHadrons needs, so it has to run first. Both vertices are already in
  // the record at this point, as the attributes of the partons require.
  AddStrings(record, ev, k, collision, strings);
  if (ev.hadronLevel) {
    AddHadrons(record, ev, k, collision->position(), strings);
  }
  record.set_heavy_ion(MakeHeavyIon(ev, sigmaInelNN));
}

HepMCWriter::HepMCWriter(const std::string& path, const RunConfiguration& c, double sigma,
                         const std::string& rankBlock)
    : file(path, c.force), formatter(c, sigma, rankBlock) {
  // Through the stream of the safely created file: HepMC3 never opens a path itself.
  file.Stream() << formatter.GetHeader();
}

HepMCWriter::~HepMCWriter() = default;

// A failed event formats to empty text, so nothing is added, but the result still tells whether
// the file is in order.
bool HepMCWriter::Write(const CollisionEvent& ev) {
  return WriteText(formatter.Format(ev));
}

bool HepMCWriter::WriteText(const std::string& text) {
  file.Stream().write(text.data(), static_cast<std::streamsize>(text.size()));
  return file.GetWriteError() == 0 && file.Stream().good();
}

std::string HepMCWriter::GetError() const {
  const int error = file.GetWriteError();
  if (error == 0) {
    return {};
  }
  return "cannot write '" + file.GetPath() + "': " + std::strerror(error);
}

// The footer ends the event listing and must be written before the file is closed; no event may
// follow it.
void HepMCWriter::Commit() {
  file.Stream() << formatter.GetFooter();
  file.Commit();
}

// No footer is written, as the contents are given up.
void HepMCWriter::Discard() {
  file.Discard();
}

} // namespace hxqgs
