// Fragmentation and decays of one event.
#include "HadronLevel.hh"

#include "HxHadronicException.hh"

namespace hxtune {

HadronLevel::HadronLevel(const HxLundParameters& parameters, std::uint64_t seed)
    : seeder(seed), fragmentation(parameters) {}

HadronLevel::Outcome HadronLevel::Make(std::uint64_t eventIndex, const HxStringEnds* first,
                                       std::uint32_t count) {
  const HxScopedEngine installed(engine);
  // Reseeding on every call keeps an event's random numbers independent of how many the events
  // before it used.
  seeder.Seed(engine, eventIndex, FragmentationStream);
  ends.assign(first, first + count);
  // Set ahead of each step to that step's failure, so the handler can return it unchanged
  // whichever call threw.
  Outcome outcome = Outcome::FragmentationFailed;
  try {
    fragmentation.Fragment(ends, result);
    outcome = Outcome::DecayFailed;
    decayer.Decay(result.hadrons);
  } catch (const HxHadronicException& e) {
    if (firstFailure.empty()) {
      firstFailure = e.GetMessage();
    }
    // Drops whatever a failed step left behind, so GetResult shows no partial event.
    result.hadrons.clear();
    result.strings.clear();
    result.unsaved.clear();
    return outcome;
  }
  return Outcome::Done;
}

} // namespace hxtune
