// Event classes and triggers.
#include "EventClass.hh"

#include <cmath>
#include <stdexcept>

namespace hxtune {

namespace {

// A particle of any charge above minEnergy (GeV) in (etaLow, etaHigh).
bool HasEnergetic(const FinalState& final, double etaLow, double etaHigh, double minEnergy) {
  // Both edges and the energy threshold are exclusive: a particle of exactly minEnergy does not
  // count.
  for (const FinalState::Particle& q : final.GetParticles()) {
    if (q.eta > etaLow && q.eta < etaHigh && q.energy > minEnergy) {
      return true;
    }
  }
  return false;
}

} // namespace

EventClass EventClass::Parse(const std::string& text) {
  static const std::pair<const char*, Name> names[] = {
      {"INEL", Inelastic},      {"NSD", NonSingleDiffractive}, {"INEL>0", InelasticAboveZero},
      {"UA5-2arm", TriggerUA5}, {"ALICE-V0AND", TriggerALICE}, {"CMS-HF", TriggerCMS}};
  // The comparison is exact and case-sensitive, so "inel" ends in the exception.
  for (const auto& [label, n] : names) {
    if (text == label) {
      return EventClass(n);
    }
  }
  throw std::invalid_argument("unknown event class \"" + text + "\"");
}

bool EventClass::Selects(const FinalState& final, StringSample::Kind kind) const {
  switch (name) {
  case Inelastic:
    return true;
  case NonSingleDiffractive:
    // Decided by the event type alone, without looking at the particles.
    return kind != StringSample::Kind::SingleDiffractive;
  case InelasticAboveZero:
    return final.CountCharged(1.0) > 0;
  case TriggerUA5:
    // Both arms must fire: charged particles at eta 3 and -3 pass, two at 3 do not.
    return final.HasCharged(2.0, 5.6) && final.HasCharged(-5.6, -2.0);
  case TriggerALICE:
    // The arms are not mirror images, so swapping the signs would change the trigger.
    return final.HasCharged(2.8, 5.1) && final.HasCharged(-3.7, -1.7);
  case TriggerCMS:
    return HasEnergetic(final, 2.9, 5.2, 3.0) && HasEnergetic(final, -5.2, -2.9, 3.0);
  }
  // Every enumerator returns above; this covers only a value outside the enumeration.
  return false;
}

} // namespace hxtune
