// Which particles a decayer leaves final: a choice per catalogue code, over the entries that
// have decay channels (those without are always final).
#ifndef HxStableSet_hh
#define HxStableSet_hh

#include <vector>

class HxStableSet {
public:
  // The usual definition of a primary particle (ALICE Collaboration, "The ALICE definitions of
  // primary particles", ALICE-PUBLIC-2017-005): final when c tau >= 1 cm, so that pi+-, K+-,
  // K0S, K0L, p, n, Lambda, Sigma+-, Xi, Omega, the muon and their antiparticles stay and pi0,
  // eta, eta', rho, omega, phi, K*, Delta, Sigma0, Sigma(1385), Xi(1530) decay. The K0 and
  // anti-K0, no mass eigenstates, always become K0S or K0L.
  static HxStableSet Default();
  // Every entry with a channel decays (the K0S, K0L, charged pions and kaons, hyperons, the
  // neutron and the muon too).
  static HxStableSet DecayAll();
  static HxStableSet DecayNone();
  // Exactly the given codes are final among the entries with channels; all others decay.
  static HxStableSet Only(const std::vector<int>& stableCodes);

  // Make one code final, or let it decay. Raise HxHadronicException for a code the catalogue
  // does not know; a code without channels stays final either way.
  HxStableSet& Keep(int pdgCode);
  HxStableSet& Release(int pdgCode);

  bool IsStable(int pdgCode) const;
  // By the position of the code's channels in HxDecayTable::GetModes() (0 <= index < size).
  bool IsStableMode(int modeIndex) const {
    return stable[static_cast<std::size_t>(modeIndex)] != 0;
  }

private:
  explicit HxStableSet(bool everyModeStable);
  void Set(int pdgCode, bool isStable);

  std::vector<char> stable; // per mode of HxDecayTable: final or not
};

#endif
