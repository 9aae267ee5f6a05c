// Base of a hadron that a string model can split into partons.
#include "HxVSplitableHadron.hh"

#include "HxNucleon.hh"
#include "HxReactionProduct.hh"

HxVSplitableHadron::HxVSplitableHadron(const HxReactionProduct& primary)
    : definition(primary.GetDefinition()),
      momentum(primary.GetMomentum(), primary.GetTotalEnergy()) {}

HxVSplitableHadron::HxVSplitableHadron(const HxNucleon& nucleon)
    : definition(nucleon.GetDefinition()), momentum(nucleon.Get4Momentum()),
      position(nucleon.GetPosition()) {}

HxVSplitableHadron::~HxVSplitableHadron() = default;
