// The state and masses of a two-hadron system (a string below its stopping threshold), exactly
// the two-body finish drawn again until it fits, at once.
#ifndef HxTwoHadronSampler_hh
#define HxTwoHadronSampler_hh

#include "HxFragmentationStatistics.hh"
#include "detail/HxFlavourTables.hh"

#include <memory>
#include <vector>

namespace CLHEP {
class HepRandomEngine;
}
class HxDecayTable;

// For masses m1, m2 the chance that the pair's |k| fits a system of mass M is F(m1, m2) = 1 -
// exp(-k_max^2 / sigma^2), k_max their two-body momentum: the finish's successful draws have
// the density prior BW1(m1) BW2(m2) F (BW a resonance's whole line, a narrow hadron's pole). F
// falls with either mass, and only m1 <= U1 = M - (hadron 2's minimum mass) can fit (likewise
// U2), so with F_max = F at the minimum masses and P_i = P(m_i <= U_i) (HxDecayTable::
// GetProbabilityBelow) a state has the weight prior F_max P1 P2 and its masses the lines below
// U_i (SampleMassBelow), kept with F / F_max.
//
// P_i costs an arctangent a channel, and the resonances' tails open dozens of states of tiny
// weight, so the states are drawn from bounds: B(M) = prior F_max P1' P2' with P_i' the
// HxFlavourTables::BelowBound of P_i, which rises with M, is tabulated at the top of bins of M
// (5 MeV up to 1 GeV above the lowest threshold, 2 % of M - M0 beyond, to 6 GeV; each bin's
// running sums over its states built when first needed). A draw: the state by the bin's sums,
// a resonance's masses, and one number that keeps it with (prior F P1 P2) / B(top) (a narrow
// state: prior F_max / B(top), no masses); else all again (massRedraws when a mass was drawn;
// after kMassTries the lightest state at its minimum masses, massFallbacks). Above the bins the
// bounds at M itself are summed over the states. So a state and its masses come with exactly
// the weight prior BW1 BW2 F.
// Draws, per try: the state, each resonance's (channel and) mass, the keep.
class HxTwoHadronSampler {
public:
  struct Hadron {
    const HxFlavourTables::Species* species;
    double mass;
    int channel; // HxHadron::decayChannel
  };

  HxTwoHadronSampler(const HxFlavourTables& tables, double sigma2);
  ~HxTwoHadronSampler();
  HxTwoHadronSampler(const HxTwoHadronSampler&) = delete;
  HxTwoHadronSampler& operator=(const HxTwoHadronSampler&) = delete;

  // Hadron 1 holds end 1. A mass at or below the lowest threshold (rounding) gives the state
  // that opens first at its minimum masses.
  void Draw(int end1, int end2, double mass, CLHEP::HepRandomEngine& engine,
            HxFragmentationStatistics& statistics, Hadron& h1, Hadron& h2);

  // F of squared masses m1s, m2s in a system of s = M^2: 0 where they do not fit.
  double FitChance(double m1s, double m2s, double s) const;

private:
  struct Bin {
    std::size_t open = 0; // states with weight at the bin's top
    std::vector<double> sums;
  };
  using States = std::vector<HxFlavourTables::TwoHadrons>;

  double Bound(const HxFlavourTables::TwoHadrons& t, double mass) const; // B(M) over prior
  double Exact(const Hadron& h1, const Hadron& h2, double mass) const;   // F P1 P2
  Hadron MassBelow(const HxFlavourTables::Species& s, double below,
                   HxFragmentationStatistics& statistics) const;
  const Bin& BinFor(int end1, int end2, const States& states, double mass);
  const Bin& Summed(const States& states, double mass); // above the bins
  void AtMinimum(const HxFlavourTables::TwoHadrons& t, HxFragmentationStatistics& statistics,
                 Hadron& h1, Hadron& h2) const;

  const HxFlavourTables& tables;
  const HxDecayTable& decays;
  double sigma2;
  std::unique_ptr<std::vector<std::unique_ptr<Bin>>> bins[HxFlavourTables::kEnds]
                                                         [HxFlavourTables::kEnds];
  Bin above; // the sums at a mass above the bins, kept with their storage
};

#endif
