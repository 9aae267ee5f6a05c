// One event's strings into final-state hadrons as the driver's hadron level makes them: the
// event-level fragmentation step (light strings settled against the other strings; a pp event
// has no nuclear remnant) and the decays of the primary-particle definition.
#ifndef hxtune_HadronLevel_hh
#define hxtune_HadronLevel_hh

#include "generation/EventSeeder.hh"

#include "HxDecayer.hh"
#include "HxEventFragmentation.hh"
#include "HxLundParameters.hh"
#include "HxMTwistEngine.hh"
#include "HxScopedEngine.hh"

#include <cstdint>

namespace hxtune {

class HadronLevel {
public:
  // Fragmentation and decays draw from a stream of their own, seeded per event from (seed,
  // event index), so that every parameter set meets the same random numbers event by event.
  static constexpr std::uint64_t FragmentationStream = 2;

  enum class Outcome { Done, FragmentationFailed, DecayFailed };

  // Raises HxHadronicException for parameters out of range.
  HadronLevel(const HxLundParameters& parameters, std::uint64_t seed);

  // Keeps this object's engine as CLHEP's static engine while the guard lives.
  HxScopedEngine InstallEngine() { return HxScopedEngine(engine); }

  // The hadrons of the event's count strings from first; on failure (HxHadronicException of
  // fragmentation or of a decay) the event holds nothing and the outcome says which step.
  Outcome Make(std::uint64_t eventIndex, const HxStringEnds* first, std::uint32_t count);
  const HxEventFragmentation::Result& GetResult() const { return result; }
  const HxEventFragmentation& GetFragmentation() const { return fragmentation; }
  // The first failure's message, empty while none happened.
  const std::string& GetFirstFailure() const { return firstFailure; }

private:
  hxqgs::EventSeeder seeder;
  HxMTwistEngine engine;
  HxEventFragmentation fragmentation;
  HxDecayer decayer;
  std::vector<HxStringEnds> ends;
  HxEventFragmentation::Result result;
  std::string firstFailure;
};

} // namespace hxtune

#endif
