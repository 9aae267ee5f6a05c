// Accumulation of the diagnostics of a sample.
#include "SampleDiagnostics.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <cmath>

namespace hxtune {

// Adds up, over the events of a sample, what their strings fragment and decay into, and writes the
// totals as JSON. Add takes an event that went through both steps: it books the event itself, lets
// AddStrings assign each hadron to its string and book the strings by mass, then books the final
// state by number of strings. Failed events go to AddFailure instead and enter none of the other
// sums. The totals are plain sums, so averages are left to the reader of the JSON.
int SampleDiagnostics::MassBin(double massGeV) {
  // A mass equal to an edge belongs to the bin it opens: for 10 GeV the first edge above is 30 at
  // index 4, giving bin 3; 5000 GeV finds none and gives 8, the open bin. The mass must not be
  // negative, since that gives -1.
  const auto* at = std::upper_bound(MassEdges.begin(), MassEdges.end(), massGeV);
  return static_cast<int>(at - MassEdges.begin()) - 1;
}

// The sample's kind is tested first, because outcome says nothing about an event the model gave up
// on. Whatever is not a fragmentation failure counts as a decay failure, so call this for failed
// events only.
void SampleDiagnostics::AddFailure(StringSample::Kind kind, HadronLevel::Outcome outcome) {
  if (kind == StringSample::Kind::Failed) {
    modelFailed += 1.0;
  } else if (outcome == HadronLevel::Outcome::FragmentationFailed) {
    fragmentationFailed += 1.0;
  } else {
    decayFailed += 1.0;
  }
}

// Every hadron's string (a decay product's through its parent), then the charged final ones
// per string mass, all and with |eta| < 0.5.
void SampleDiagnostics::AddStrings(const StringSample& sample, const StringSample::Event& e,
                                   const HadronLevel& level) {
  const HxEventFragmentation::Result& r = level.GetResult();
  stringOf.assign(r.hadrons.size(), -1);
  for (std::size_t j = 0; j < r.strings.size(); ++j) {
    // A string's primaries fill the half-open range [begin, end) of the hadron list.
    std::fill(stringOf.begin() + r.strings[j].begin, stringOf.begin() + r.strings[j].end,
              static_cast<int>(j));
    oneHadron += r.strings[j].outcome == HxEventFragmentation::Outcome::OneHadron;
  }
  unsaved += static_cast<double>(r.unsaved.size());
  std::vector<Sums> perString(r.strings.size());
  for (std::size_t k = 0; k < r.hadrons.size(); ++k) {
    const HxHadron& h = r.hadrons[k];
    if (h.parent >= 0) {
      // Reads the parent's entry, so parents must stand before their products in the list; a chain
      // of decays then passes the string down step by step.
      stringOf[k] = stringOf[static_cast<std::size_t>(h.parent)];
    }
    Sums& s = perString[static_cast<std::size_t>(stringOf[k])];
    s.primaries += h.parent < 0;
    if (h.IsFinal() && std::lround(h.GetCharge()) != 0) {
      s.charged += 1.0;
      const double pt = h.momentum.perp();
      // The pt test keeps a particle exactly along the beam, whose eta is infinite, from dividing
      // by zero. Example: pz/pt = 0.5 gives eta 0.48, which counts.
      s.central += pt > 0.0 && std::fabs(std::asinh(h.momentum.pz() / pt)) < 0.5;
    }
  }
  const HxStringEnds* ends = sample.GetStrings(e);
  for (std::uint32_t j = 0; j < e.count; ++j) {
    stringsByKind[sample.GetStringKind(e, j)] += 1.0;
    // The sample's string j and the fragmentation's string j must be the same one, as the mass
    // comes from the first and the counts from the second.
    Sums& bin = byMass[static_cast<std::size_t>(MassBin(ends[j].GetMomentum().m() / CLHEP::GeV))];
    bin.n += 1.0;
    bin.charged += perString[j].charged;
    bin.central += perString[j].central;
    bin.primaries += perString[j].primaries;
  }
}

void SampleDiagnostics::Add(const StringSample& sample, const StringSample::Event& e,
                            const HadronLevel& level, const FinalState& final) {
  events += 1.0;
  kinds[static_cast<std::size_t>(e.kind)] += 1.0;
  cutPomerons += e.cutPomerons;
  AddStrings(sample, e, level);
  // Events with MaxStrings strings or more share the last entry: 45 strings go to entry 40.
  Sums& c = byCount[std::min<std::uint32_t>(e.count, MaxStrings)];
  c.n += 1.0;
  c.central += final.CountCharged(0.5);
  for (const FinalState::Particle& q : final.GetParticles()) {
    c.charged += q.charge != 0;
  }
}

nlohmann::json SampleDiagnostics::ToJson() const {
  nlohmann::json mass = nlohmann::json::array();
  for (std::size_t i = 0; i < byMass.size(); ++i) {
    mass.push_back({{"mass_low_GeV", MassEdges[i]},
                    {"strings", byMass[i].n},
                    {"charged", byMass[i].charged},
                    {"central", byMass[i].central},
                    {"primaries", byMass[i].primaries}});
  }
  nlohmann::json count = nlohmann::json::array();
  for (std::size_t i = 0; i < byCount.size(); ++i) {
    // Numbers of strings that never occurred are left out, whereas mass bins are written even when
    // empty.
    if (byCount[i].n > 0.0) {
      count.push_back({{"strings", i},
                       {"events", byCount[i].n},
                       {"charged", byCount[i].charged},
                       {"central", byCount[i].central}});
    }
  }
  return {{"events", events},
          {"non_diffractive", kinds[0]},
          {"single_diffractive", kinds[1]},
          {"double_diffractive", kinds[2]},
          {"soft_strings", stringsByKind[0]},
          {"diffractive_projectile_strings", stringsByKind[1]},
          {"diffractive_target_strings", stringsByKind[2]},
          {"cut_pomerons", cutPomerons},
          {"by_string_mass", mass},
          {"by_string_count", count},
          {"light_strings_one_hadron", oneHadron},
          {"light_strings_unsaved", unsaved},
          {"failed_model", modelFailed},
          {"failed_fragmentation", fragmentationFailed},
          {"failed_decay", decayFailed}};
}

} // namespace hxtune
