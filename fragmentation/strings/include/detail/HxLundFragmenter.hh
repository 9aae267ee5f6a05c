// Lund string fragmentation of one string in its own frame: iterative breaks from both ends,
// the two-body finish, and strings made into two hadrons at once.
#ifndef HxLundFragmenter_hh
#define HxLundFragmenter_hh

#include "HxFragmentationStatistics.hh"
#include "HxHadron.hh"
#include "HxLundParameters.hh"
#include "detail/HxFlavourTables.hh"
#include "detail/HxLundZSampler.hh"

#include <vector>

namespace CLHEP {
class HepRandomEngine;
}
class HxStringFrame;

// The string has light-cone momenta W+ = W- = M in its frame, end 1 at the + side [L, B of
// HxLundParameters]. One string:
//   1. r, once: the stopping threshold's smearing factor 1 + stopSmear (2r - 1).
//   2. Lighter than its threshold, the string is a two-hadron system (TwoHadronString).
//      Otherwise iterative fragmentation, up to maxTries times while its finish has no
//      solution, then the fallback: a two-hadron system after all.
// A step of the iteration, while the rest's mass (W+ W- - |pT+ + pT-|^2) is above the threshold
// of its ends: the side (+ below 1/2), the break at that end (HxFlavourTables::DrawBreak), the
// new pair's pT k (the end keeps k, the hadron the old end's pT minus k), z from the Lund
// function with a of that end and b mT^2: the hadron takes z of the rest's light-cone momentum
// on its side and mT^2 / that on the other. A step that leaves the other side without momentum,
// or a rest lighter than the two lightest hadrons of its ends, is not taken: the rest before it
// is finished instead.
// The finish: a break at the + end (quark pairs only if the - end is a diquark or antidiquark),
// the hadron of its new end with the - end (drawn by probability, then kept with its weight or
// the break drawn again), the pair's pT; hadron 1 (the + end's) and hadron 2 take the rest's
// W+ and W- exactly, hadron 1 going forward (the larger root). No root: fragment again.
// A two-hadron system: its state drawn among the two-hadron states of its ends that its mass
// opens, with the prior times the chance 1 - exp(-k_max^2 / sigma^2) that the pair's |k| fits
// (k_max the two-body momentum), and |k|^2 from the Gaussian truncated there: the same as
// drawing the finish again until it has a solution, at once. With more than eight open states,
// a state by its prior kept with that chance (two numbers a try, at most 64 tries); with fewer,
// or after them, all weighed (one number).
// Transverse momenta: |k|^2 = -sigmaPt^2 ln(1 - u1 span) and the azimuth 2 pi u2; span = 1, or
// 1 - exp(-k_max^2 / sigma^2) when truncated. No draws with sigmaPt = 0.
class HxLundFragmenter {
public:
  explicit HxLundFragmenter(const HxLundParameters& parameters);

  const HxLundParameters& GetParameters() const { return parameters; }
  const HxFlavourTables& GetTables() const { return tables; }

  // Appends the hadrons of a string of joinable ends end1, end2 (HxFlavourTables numbers), no
  // lighter than their two-hadron threshold, in string order: from end 1 to end 2.
  void Fragment(const HxStringFrame& frame, int end1, int end2, CLHEP::HepRandomEngine& engine,
                std::vector<HxHadron>& out, HxFragmentationStatistics& statistics);

private:
  struct Side {
    int end = 0;
    double px = 0., py = 0.;
  };
  struct Made {
    const HxFlavourTables::Species* species;
    double plus, minus, px, py;
  };

  void Start(double mass, int end1, int end2);
  bool Iterate(CLHEP::HepRandomEngine& engine, HxFragmentationStatistics& statistics);
  bool TakeStep(CLHEP::HepRandomEngine& engine, HxFragmentationStatistics& statistics);
  bool Finish(CLHEP::HepRandomEngine& engine);
  void TwoHadronString(double mass, int end1, int end2, CLHEP::HepRandomEngine& engine);
  double FitChance(const HxFlavourTables::TwoHadrons& t, double s) const;
  const HxFlavourTables::TwoHadrons*
  DrawTwoHadronState(const std::vector<HxFlavourTables::TwoHadrons>& states, std::size_t open,
                     double s, CLHEP::HepRandomEngine& engine);
  void TransverseMomentum(CLHEP::HepRandomEngine& engine, double span, double& kx,
                          double& ky) const;
  void TransverseMomentum(double u1, double u2, double span, double& kx, double& ky) const;
  // Hadrons 1 and 2 sharing light-cone momenta wPlus and wMinus; false when they do not fit
  // (unless forced: at their threshold up to rounding).
  bool SolveTwo(const HxFlavourTables::Species* h1, double px1, double py1,
                const HxFlavourTables::Species* h2, double px2, double py2, bool force);
  double StopThreshold() const;

  HxLundParameters parameters;
  HxFlavourTables tables;
  HxLundZSampler quarkSampler;
  HxLundZSampler diquarkSampler;
  double sigma2;

  // The rest of the string while it is fragmented, and the hadrons of its two sides in rank
  // order (kept with their storage).
  double wPlus = 0., wMinus = 0., stopFactor = 1.;
  Side plusEnd, minusEnd;
  std::vector<Made> plusSide, minusSide;
  std::vector<double> stateWeights;
};

#endif
