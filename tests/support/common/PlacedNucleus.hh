// A nucleus whose nucleons a test places by hand (nothing drawn), iterated in order; it
// records the boosts it is given and counts the calls of its iteration.
#ifndef HxTest_PlacedNucleus_hh
#define HxTest_PlacedNucleus_hh

#include "HxNucleon.hh"
#include "HxV3DNucleus.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/ThreeVector.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace hxtest {

class PlacedNucleus : public HxV3DNucleus {
public:
  explicit PlacedNucleus(std::vector<HxNucleon> nucleons, double outerRadius = 2. * CLHEP::fermi)
      : nucleons(std::move(nucleons)), outerRadius(outerRadius) {}

  bool StartLoop() override {
    ++iterationCalls;
    next = 0;
    return !nucleons.empty();
  }
  HxNucleon* GetNextNucleon() override {
    ++iterationCalls;
    return next < nucleons.size() ? &nucleons[next++] : nullptr;
  }
  std::vector<HxNucleon>& GetNucleons() override { return nucleons; }
  double GetOuterRadius() override { return outerRadius; }
  void DoLorentzBoost(const CLHEP::Hep3Vector& beta) override { boosts.push_back(beta); }

  std::vector<HxNucleon> nucleons;
  std::vector<CLHEP::Hep3Vector> boosts;
  int iterationCalls = 0; // of StartLoop and GetNextNucleon

private:
  double outerRadius;
  std::size_t next = 0;
};

} // namespace hxtest

#endif
