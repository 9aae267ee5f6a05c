// Generation of a sample's events and their strings.
#include "StringSample.hh"

#include "generation/CollisionGenerator.hh"
#include "generation/EventKinematics.hh"
#include "options/OptionParser.hh"

#include "HxParticleDefinition.hh"
#include "HxQGSParticipants.hh"

#include <sstream>
#include <stdexcept>

namespace hxtune {

namespace {

// Runs the driver's generator over a range of event numbers and keeps the strings in one flat
// list, in which each event holds its first index and count. Configure passes the beam through the
// driver's own option parser, so the same checks apply as on its command line. The constructor
// then generates each event, classifies it with KindOf and appends its strings. The lists of
// strings and of their kinds grow together, so one index serves both.
hxqgs::RunConfiguration Configure(const StringSample::Beam& beam, std::uint64_t seed) {
  std::ostringstream sqrtS, seedText, out, err;
  // 17 significant digits bring a double back unchanged; the default 6 would turn 1234.567 into
  // 1234.57.
  sqrtS.precision(17);
  sqrtS << beam.sqrtS;
  seedText << seed;
  // The strings only: the hadrons are made afterwards with the parameters of each request.
  const std::vector<std::string> args = {
      "hxqgs",      "--projectile", beam.projectile, "--target",     "H",
      "--sqrt-snn", sqrtS.str(),    "--seed",        seedText.str(), "--strings-only"};
  std::vector<const char*> argv;
  for (const std::string& a : args) {
    // These pointers refer to the text held in args, which must outlive the call of Parse.
    argv.push_back(a.c_str());
  }
  const hxqgs::OptionParser::Result r =
      hxqgs::OptionParser::Parse(static_cast<int>(argv.size()), argv.data(), out, err);
  if (!r.run) {
    throw std::invalid_argument(err.str());
  }
  return r.configuration;
}

// Single or double diffraction when no soft interaction took place: a diffractive string is
// excited when it is heavier than its side's hadron by the generator's margin.
StringSample::Kind KindOf(const hxqgs::CollisionEvent& ev, double projectileMass,
                          double targetMass) {
  // One soft interaction is enough to make the event non-diffractive, whatever diffractive strings
  // it also has.
  if (ev.softInteractions > 0) {
    return StringSample::Kind::NonDiffractive;
  }
  bool projectileExcited = false;
  bool targetExcited = false;
  const double margin = hxqgs::CollisionGenerator::ExcitedMassMargin;
  for (const hxqgs::CollisionEvent::String& s : ev.strings) {
    const auto kind = hxqgs::EventKinematics::KindOf(s);
    if (kind == hxqgs::EventKinematics::DiffractiveProjectile) {
      projectileExcited = projectileExcited || s.mass > projectileMass + margin;
    } else if (kind == hxqgs::EventKinematics::DiffractiveTarget) {
      targetExcited = targetExcited || s.mass > targetMass + margin;
    }
  }
  // Anything short of both sides excited counts as single, also when neither string passes the
  // margin.
  return projectileExcited && targetExcited ? StringSample::Kind::DoubleDiffractive
                                            : StringSample::Kind::SingleDiffractive;
}

} // namespace

StringSample::StringSample(const Beam& b, std::uint64_t seed,
                           const std::optional<HxPomeronCrossSection::Parameters>& pomeron)
    : beam(b) {
  const hxqgs::RunConfiguration c = Configure(beam, seed);
  hxqgs::CollisionGenerator generator(c);
  // Set before the first Generate, so that all events of the sample use the same constants.
  generator.GetParticipants().SetPomeronParameters(pomeron);
  const HxScopedEngine installed = generator.InstallEngine();
  hxqgs::CollisionEvent ev;
  events.reserve(beam.events);
  // With firstEvent 100 and 50 events this runs from 100 to 149.
  for (std::uint64_t i = beam.firstEvent; i < beam.firstEvent + beam.events; ++i) {
    generator.Generate(i, ev);
    Event e;
    e.index = i;
    // Taken before the event's strings are appended, and count after: with 10 strings stored, an
    // event of 3 gets first 10 and count 3. Both have 32 bits, which bounds the strings of a
    // sample.
    e.first = static_cast<std::uint32_t>(strings.size());
    e.cutPomerons = ev.cutPomerons;
    // The failure flag goes first, so KindOf sees only events the model completed. A failed event
    // is stored too, keeping one entry per event number.
    e.kind = ev.failed ? Kind::Failed : KindOf(ev, c.projectileMass, c.nucleonMass);
    for (const hxqgs::CollisionEvent::String& s : ev.strings) {
      strings.push_back({{s.first.pdg, s.first.momentum}, {s.second.pdg, s.second.momentum}});
      kinds.push_back(static_cast<StringKind>(hxqgs::EventKinematics::KindOf(s)));
    }
    e.count = static_cast<std::uint32_t>(strings.size()) - e.first;
    events.push_back(e);
  }
}

} // namespace hxtune
