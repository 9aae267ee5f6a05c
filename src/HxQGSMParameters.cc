// Placeholder for the model's parameters: the constants live with the classes that use them.
#include "HxQGSMParameters.hh"

HxQGSMParameters::HxQGSMParameters() = default;

HxQGSMParameters::~HxQGSMParameters() = default;
