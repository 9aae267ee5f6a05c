// Runs single collisions of the configured projectile on the target with the QGS library:
// per event a fresh nucleus boosted into the nucleon-nucleon centre-of-mass frame,
// BuildInteractions, every parton pair turned into a string by the builder of its collision
// type, the strings' four-momentum balanced against the projectile and the wounded nucleons
// (unless the configuration turns that off), and everything deleted again; then, at hadron level
// (unless --strings-only), the strings fragmented with the event-level step, light strings
// settled against another string or the spectators' remnant, and the hadrons decayed as the
// stable set says. The model runs in that
// frame because its soft split-up needs every hadron's energy above its mass, which a bound nucleon
// at rest (energy lowered by its binding energy) never has. While an event is generated CLHEP's
// static engine is this object's Mersenne Twister, reseeded for every event from (seed, event
// index), so an event depends on nothing but the seed and its index, also when several
// generators take turns. Fragmentation and decays draw from it after the model, so the strings
// of an event are the same at either level.
#ifndef hxqgs_CollisionGenerator_hh
#define hxqgs_CollisionGenerator_hh

#include "generation/CollisionEvent.hh"
#include "generation/EventSeeder.hh"
#include "options/RunConfiguration.hh"

#include "HxDecayer.hh"
#include "HxDiffractiveStringBuilder.hh"
#include "HxEventFragmentation.hh"
#include "HxExcitedString.hh"
#include "HxMTwistEngine.hh"
#include "HxProductionCrossSection.hh"
#include "HxReactionProduct.hh"
#include "HxScopedEngine.hh"
#include "HxSoftStringBuilder.hh"
#include "HxStringEnds.hh"
#include "HxStringMomentumBalance.hh"

#include <CLHEP/Vector/LorentzVector.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class HxQGSParticipants;

namespace hxqgs {

class CollisionGenerator {
public:
  explicit CollisionGenerator(const RunConfiguration& configuration);
  ~CollisionGenerator();
  CollisionGenerator(const CollisionGenerator&) = delete;
  CollisionGenerator& operator=(const CollisionGenerator&) = delete;

  // The collision of that index, drawn from this object's engine, which is CLHEP's static
  // engine for the duration of the call only. The model's own failure (HxHadronicException) is
  // caught, and so is fragmentation's: the event comes back marked failed, and the model's lists
  // are emptied so that the next event starts clean. Any other exception is no failure of the
  // model but an internal error, and passes on.
  CollisionEvent Generate(std::uint64_t index);
  // The same into ev, which is reset first and keeps the storage of its lists: an event loop
  // passing the same event every time allocates nothing for it once its lists are large enough.
  void Generate(std::uint64_t index, CollisionEvent& ev);
  // Keeps this generator's engine as CLHEP's static engine while the guard lives, so that a
  // loop over events does not install and restore it around every event (setting CLHEP's
  // engine allocates). Generate needs none: it installs the engine itself when it is not.
  HxScopedEngine InstallEngine() { return HxScopedEngine(engine); }

  // Called with the event index as the model's selection of the interactions starts, as part of
  // the model's work: tests make it throw, as the model's failure or as an internal error.
  using ModelHook = std::function<void(std::uint64_t)>;
  void SetModelHook(ModelHook hook) { modelHook = std::move(hook); }

  // Projectile-nucleon inelastic cross section of the pomeron model at the beam energy
  // (mm^2), for a free nucleon of the target's mean mass at rest.
  double GetInelasticCrossSection() const { return inelasticCrossSection; }
  // False for a photon: the driver's production cross section is a hadronic Glauber
  // estimate, meaningless for the photon's one-nucleon model.
  bool HasProductionCrossSection() const { return crossSection != nullptr; }
  // The projectile in the centre-of-mass frame, and that frame's velocity in the lab (+z).
  const HxReactionProduct& GetPrimary() const { return primary; }
  double GetBoostToLab() const { return boostToLab; }
  HxQGSParticipants& GetParticipants() { return *participants; }
  const RunConfiguration& GetConfiguration() const { return configuration; }

  // Half the excitation mass gap (250 MeV) of the selection's single-diffractive member: a
  // diffractive target string heavier than a nucleon by more than this was excited.
  static inline const double ExcitedMassMargin = 125.0 * CLHEP::MeV;
  // A photon's diffractive string lighter than this is the photon left unexcited: its two
  // massless ends move together, and it goes on as the photon rather than being fragmented.
  static inline const double UnexcitedPhotonMass = 1.0 * CLHEP::MeV;

  // The decayer's stable set of a configuration: the primary particles (or none with
  // --decay-all), and the codes of --stable.
  static HxStableSet StableSet(const RunConfiguration& c);

private:
  void DrainPartonPairs();
  // The steps of one event.
  void PrepareNucleus();
  void SampleProductionCrossSection(CollisionEvent& ev, std::uint64_t index);
  // False, with the event marked failed, when the model raised its exception.
  bool SelectAndSplit(CollisionEvent& ev);
  void RecordNucleus(CollisionEvent& ev) const;
  void RecordCollision(CollisionEvent& ev) const;
  void BuildStrings(CollisionEvent& ev);
  // Hadron level: fragmentation and decays, then the event's hadrons.
  void MakeHadrons(CollisionEvent& ev);
  bool IsUnexcitedPhoton(const CollisionEvent::String& s) const;
  void AddUnexcitedPhotons(const CollisionEvent& ev);
  void RecordHadrons(CollisionEvent& ev) const;

  // One event's strings while the balance may still move their partons, with what the event
  // keeps of their pairs and their momentum as built.
  struct BuiltString {
    std::unique_ptr<HxExcitedString> string;
    int collisionType;
    int direction;
    CLHEP::HepLorentzVector momentum;
  };

  RunConfiguration configuration;
  EventSeeder seeder;
  // The model's engine: CLHEP's Mersenne Twister, number for number, with buffered draws.
  HxMTwistEngine engine;
  std::unique_ptr<HxQGSParticipants> participants;
  HxReactionProduct primary;
  double boostToLab = 0.0;
  std::unique_ptr<HxProductionCrossSection> crossSection;
  double inelasticCrossSection = 0.0;
  HxSoftStringBuilder softBuilder;
  HxDiffractiveStringBuilder diffractiveBuilder;
  HxStringMomentumBalance balance;
  // Scratch of BuildStrings, emptied after every event but kept with its storage.
  std::vector<BuiltString> built;
  std::vector<HxStringMomentumBalance::Entry> entries;
  HxStringMomentumBalance::Workspace balanceWorkspace;
  // Null with --strings-only; their scratch kept from event to event like the lists above.
  std::unique_ptr<HxEventFragmentation> fragmentation;
  std::unique_ptr<HxDecayer> decayer;
  std::vector<HxStringEnds> stringEnds;
  std::vector<int> fragmentedStrings; // the event's index of each of stringEnds
  HxEventFragmentation::Result fragmented;
  ModelHook modelHook;
};

} // namespace hxqgs

#endif
