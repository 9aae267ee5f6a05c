// The event classes of the measurements and the two-arm triggers behind their NSD classes.
//
// INEL: every inelastic collision (the generator makes nothing else). NSD: all but the
// single-diffractive ones by the model's event type: the class to which UA5 (Z. Phys. C 33
// (1986) 1), ALICE (Eur. Phys. J. C 68 (2010) 89) and CMS (Phys. Rev. Lett. 105 (2010) 022002)
// corrected the samples of their two-arm triggers with their simulations. INEL>0: at least one
// charged particle in |eta| < 1 (ALICE, Phys. Lett. B 753 (2016) 319). The triggers themselves,
// for the size of that correction: UA5 a charged particle in each of its two hodoscopes, 2 <
// |eta| < 5.6; ALICE one in each VZERO array, 2.8 < eta < 5.1 and -3.7 < eta < -1.7; CMS a
// particle of more than 3 GeV in each forward calorimeter, 2.9 < |eta| < 5.2.
#ifndef hxtune_EventClass_hh
#define hxtune_EventClass_hh

#include "FinalState.hh"
#include "StringSample.hh"

#include <string>

namespace hxtune {

class EventClass {
public:
  enum Name {
    Inelastic,
    NonSingleDiffractive,
    InelasticAboveZero,
    TriggerUA5,
    TriggerALICE,
    TriggerCMS
  };

  // "INEL", "NSD", "INEL>0", "UA5-2arm", "ALICE-V0AND", "CMS-HF"; std::invalid_argument for
  // another.
  static EventClass Parse(const std::string& text);
  explicit EventClass(Name n) : name(n) {}

  bool Selects(const FinalState& final, StringSample::Kind kind) const;
  Name GetName() const { return name; }

private:
  Name name;
};

} // namespace hxtune

#endif
