// Lund string fragmentation of one string in its own frame: iterative breaks from both ends,
// the two-body finish, and strings made into two hadrons at once.
#ifndef HxLundFragmenter_hh
#define HxLundFragmenter_hh

#include "HxFragmentationStatistics.hh"
#include "HxHadron.hh"
#include "HxLundParameters.hh"
#include "detail/HxFlavourTables.hh"
#include "detail/HxLundZSampler.hh"
#include "detail/HxTwoHadronSampler.hh"
#include "detail/HxZiggurat.hh"

#include <vector>

namespace CLHEP {
class HepRandomEngine;
}
class HxDecayTable;
class HxStringFrame;

// The string has light-cone momenta W+ = W- = M in its frame, end 1 at the + side [L, B of
// HxLundParameters]. One string:
//   1. r, once: the stopping threshold's smearing factor 1 + stopSmear (2r - 1).
//   2. Lighter than its threshold, the string is a two-hadron system (TwoHadronString).
//      Otherwise iterative fragmentation, up to maxTries times while its finish has no
//      solution, then the fallback: a two-hadron system after all.
//
// Resonance masses: a broad species (HxFlavourTables::Species::broad) takes its mass and decay
// channel from its whole line, HxDecayTable::SampleMass without a bound; the string's kinematics
// then take or refuse it as they take or refuse a z or a pT, so that they cut the line but never
// stretch it. (The line reaches far below its pole, down to a radiative channel's threshold:
// eta' -> gamma gamma at 0, omega -> pi0 gamma at 135 MeV. Cut at what is left and renormalised,
// it would put a resonance made where little is left into that tail with the weight of its
// whole line.) A narrow species keeps its PDG mass.
//
// A step of the iteration, while the rest's mass (W+ W- - |pT+ + pT-|^2) is above the threshold
// of its ends: the side (+ below 1/2), the break at that end (HxFlavourTables::DrawBreak), the
// new pair's pT k (the end keeps k, the hadron the old end's pT minus k), the hadron's mass, z
// from the Lund function with a of that end and b mT^2: the hadron takes z of the rest's
// light-cone momentum on its side and mT^2 / that on the other. A step that leaves the other
// side without momentum, or a rest lighter than the two lightest hadrons of its ends (so also a
// hadron heavier than the rest's mass less that), is not taken: the rest before it is finished.
// The finish: a break at the + end (quark pairs only if the - end is a diquark or antidiquark)
// and the hadron of its new end with the - end, by probability, kept with its weight (eta,
// eta') or all drawn again: with one number, as the two-hadron state of the rest's ends by its
// prior (HxFlavourTables::TwoHadronStates holds exactly those weights); the pair's pT unless the
// state's minimum masses outweigh the rest; their masses unless their minimum masses leave no
// room beside the pT (a resonance's mass is no lower); hadron 1 (the + end's) and hadron 2 take
// the rest's W+ and W- exactly, hadron 1 going forward (the larger root). No root: all drawn
// again (massRedraws when the masses drawn left none), up to finishTries times, then fragment
// again.
//
// A two-hadron system of mass M is exactly that finish drawn again until it fits, at once: its
// state and masses from HxTwoHadronSampler (its draws), |k|^2 from the Gaussian truncated at
// k_max of those masses, and the azimuth (no draws where nothing has room: at the threshold).
// Transverse momenta: the new pair's k of a step or a finish has independent Gaussian components
// of width sigmaPt / sqrt 2 (HxZiggurat: one number each but for 1.2 % of draws); a two-hadron
// system's, truncated at k_max, |k|^2 = -sigmaPt^2 ln(1 - u1 F) and the azimuth 2 pi u2. No
// draws with sigmaPt = 0.
class HxLundFragmenter {
public:
  explicit HxLundFragmenter(const HxLundParameters& parameters);

  const HxLundParameters& GetParameters() const { return parameters; }
  const HxFlavourTables& GetTables() const { return tables; }

  // Appends the hadrons of a string of joinable ends end1, end2 (HxFlavourTables numbers), no
  // lighter than their two-hadron threshold, in string order: from end 1 to end 2.
  void Fragment(const HxStringFrame& frame, int end1, int end2, CLHEP::HepRandomEngine& engine,
                std::vector<HxHadron>& out, HxFragmentationStatistics& statistics);

  // A hadron's mass and decay channel (-1: none chosen): a broad species' drawn at most upper
  // (raised to its minimum mass, which rounding of a difference may miss by an ulp), a narrow
  // one's PDG mass without a draw. Counts shut channels (channelsClosed).
  struct Mass {
    double value;
    int channel;
  };
  Mass DrawMass(const HxFlavourTables::Species& species, double upper,
                HxFragmentationStatistics& statistics) const;

private:
  struct Side {
    int end = 0;
    double px = 0., py = 0.;
  };
  struct Made {
    const HxFlavourTables::Species* species;
    Mass mass;
    double plus, minus, px, py;
  };

  void Start(double mass, int end1, int end2);
  bool Iterate(CLHEP::HepRandomEngine& engine, HxFragmentationStatistics& statistics);
  bool TakeStep(CLHEP::HepRandomEngine& engine, HxFragmentationStatistics& statistics);
  bool Finish(CLHEP::HepRandomEngine& engine, HxFragmentationStatistics& statistics);
  void TwoHadronString(double mass, int end1, int end2, CLHEP::HepRandomEngine& engine,
                       HxFragmentationStatistics& statistics);
  // The new pair's pT of the iteration and the finish: sigma / sqrt 2 times two standard normal
  // deviates (HxZiggurat), the first numbers of each given.
  void GaussianPt(double u1, double u2, CLHEP::HepRandomEngine& engine, double& kx,
                  double& ky) const;
  void TransverseMomentum(CLHEP::HepRandomEngine& engine, double span, double& kx,
                          double& ky) const;
  void TransverseMomentum(double u1, double u2, double span, double& kx, double& ky) const;
  // Hadrons 1 and 2 (species, mass and pT of each) sharing light-cone momenta wPlus and
  // wMinus; false when they do not fit (unless forced: at their threshold up to rounding).
  bool SolveTwo(const Made& h1, const Made& h2, bool force);
  bool Fits(const Made& h1, const Made& h2) const; // SolveTwo's condition, nothing added
  double StopThreshold() const;
  double RestMass() const; // of the rest, sqrt(W+ W- - |pT+ + pT-|^2)

  HxLundParameters parameters;
  const HxDecayTable& decays;
  HxFlavourTables tables;
  HxTwoHadronSampler twoHadrons;
  HxLundZSampler quarkSampler;
  HxLundZSampler diquarkSampler;
  HxZiggurat normal;
  double sigma2;
  double perComponent = 0.; // sigmaPt / sqrt 2

  // The rest of the string while it is fragmented, and the hadrons of its two sides in rank
  // order (kept with their storage).
  double wPlus = 0., wMinus = 0., stopFactor = 1.;
  Side plusEnd, minusEnd;
  std::vector<Made> plusSide, minusSide;
};

#endif
