// The hxqgs package's keyword arguments as the driver's typed run set-up: a value of the wrong
// type raises TypeError, one out of range ValueError, each naming the Python parameter.
#ifndef HxPythonArguments_hh
#define HxPythonArguments_hh

#include "options/OptionParser.hh"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <utility>

namespace HxPythonArguments {

// A whole number from 0 to 2^64 - 1: an int or anything with __index__, but not a bool.
std::uint64_t Whole(const char* name, pybind11::handle value);

// The arguments of Generator(projectile, target, plab, sqrt_snn, seed, no_balance, frame,
// strings_only, stable, decay_all).
struct Level {
  pybind11::handle frame;       // None, "target", "nn" or (P1, P2) in GeV/c
  pybind11::handle stringsOnly; // bool
  pybind11::handle stable;      // None, a comma-separated str or a sequence of names and codes
  pybind11::handle decayAll;    // bool
};
hxqgs::OptionParser::Collision Collision(pybind11::handle projectile, pybind11::handle target,
                                         pybind11::handle plab, pybind11::handle sqrtSnn,
                                         pybind11::handle seed, pybind11::handle noBalance,
                                         const Level& level);

// n events from first as events(n, first) takes them: first + n at most 2^64.
std::pair<std::uint64_t, std::uint64_t> EventRange(pybind11::handle n, pybind11::handle first);

// The driver's refusal "--option: why" as "parameter: why", with the Python parameter that gave
// the option its value (sqrt_snn for --sqrt-snn, n and first for the run's --events and
// --first-event).
std::string ParameterMessage(const std::string& refusal);

} // namespace HxPythonArguments

#endif
