// Iterative Lund fragmentation of one string, its two-body finish and two-hadron strings.
#include "detail/HxLundFragmenter.hh"

#include "HxDecayTable.hh"
#include "HxFastMath.hh"
#include "HxHadronicException.hh"
#include "detail/HxStringFrame.hh"
#include "detail/HxUnitCircle.hh"

#include <CLHEP/Random/RandomEngine.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Kallen's lambda(s, x, y) = (s - x - y)^2 - 4 x y.
double Kallen(double s, double x, double y) {
  // The value alone does not say that a pair fits: it is positive above (sqrt(x) + sqrt(y))^2 and
  // again below (sqrt(x) - sqrt(y))^2, so callers also test the sign of s - x - y.
  const double d = s - x - y;
  return d * d - 4. * x * y;
}

// A string's resonances draw their masses from their whole line (no bound); its kinematics then
// take or refuse them.
constexpr double kNoBound = std::numeric_limits<double>::infinity();

} // namespace

// sigmaPt is the root mean square of the whole transverse vector, so each component gets sigmaPt /
// sqrt(2): 0.335 GeV gives 0.237 GeV. Breaks of a diquark end draw z with the exponent a +
// aDiquark.
HxLundFragmenter::HxLundFragmenter(const HxLundParameters& p)
    : parameters(p), decays(HxDecayTable::GetDecayTable()), tables(p),
      twoHadrons(tables, p.sigmaPt * p.sigmaPt), quarkSampler(p.a),
      diquarkSampler(p.a + p.aDiquark), sigma2(p.sigmaPt * p.sigmaPt),
      perComponent(p.sigmaPt / std::sqrt(2.)) {
  // Start only clears these vectors, so their capacity is reused from string to string.
  plusSide.reserve(64);
  minusSide.reserve(64);
}

// Inverts the cumulative distribution of k^2, whose density falls as exp(-k^2 / sigma2). A span
// below 1 cuts it at k^2 = -sigma2 ln(1 - span): span 0.5 keeps k^2 below 0.693 sigma2. The
// product u1 * span has to stay below 1 for the logarithm.
void HxLundFragmenter::TransverseMomentum(double u1, double u2, double span, double& kx,
                                          double& ky) const {
  kx = 0.;
  ky = 0.;
  if (!(sigma2 > 0.)) {
    return;
  }
  const double k = std::sqrt(-sigma2 * hxfast::Log(1. - u1 * span));
  double c = 0.;
  double s = 0.;
  HxUnitCircle::CosSinTwoPi(u2, c, s);
  kx = k * c;
  ky = k * s;
}

// The counterpart without an upper bound on k: two independent components instead of a length and
// an angle.
void HxLundFragmenter::GaussianPt(double u1, double u2, CLHEP::HepRandomEngine& engine, double& kx,
                                  double& ky) const {
  kx = 0.;
  ky = 0.;
  if (sigma2 > 0.) {
    kx = perComponent * normal.Normal(u1, engine);
    ky = perComponent * normal.Normal(u2, engine);
  }
}

void HxLundFragmenter::TransverseMomentum(CLHEP::HepRandomEngine& engine, double span, double& kx,
                                          double& ky) const {
  kx = 0.;
  ky = 0.;
  // With sigmaPt = 0 no numbers are taken, so the engine's sequence depends on this parameter.
  if (sigma2 > 0.) {
    double u[2];
    engine.flatArray(2, u);
    TransverseMomentum(u[0], u[1], span, kx, ky);
  }
}

// Depends on the current end flavours, so it changes with each step taken, while stopFactor stays
// as Fragment drew it.
double HxLundFragmenter::StopThreshold() const {
  return (tables.ConstituentMass(plusEnd.end) + tables.ConstituentMass(minusEnd.end) +
          parameters.stopMass) *
         stopFactor;
}

double HxLundFragmenter::RestMass() const {
  const double tx = plusEnd.px + minusEnd.px;
  const double ty = plusEnd.py + minusEnd.py;
  // The rest's transverse momentum is the sum of its two ends'. The clamp keeps rounding from
  // putting a negative number under the root.
  return std::sqrt(std::max(wPlus * wMinus - tx * tx - ty * ty, 0.));
}

HxLundFragmenter::Mass HxLundFragmenter::DrawMass(const HxFlavourTables::Species& species,
                                                  double upper,
                                                  HxFragmentationStatistics& statistics) const {
  // A narrow species takes no mass draw and carries channel -1.
  if (!species.broad) {
    return {species.mass, -1};
  }
  const HxDecayTable::MassSample m =
      decays.SampleMass(*species.definition, std::max(upper, species.minimumMass));
  statistics.channelsClosed += m.channelsClosed ? 1 : 0;
  return {m.mass, m.channel};
}

// Equal light-cone momenta describe a string at rest with W+ W- = mass^2. Clearing both sides also
// drops the hadrons of an attempt that failed.
void HxLundFragmenter::Start(double mass, int end1, int end2) {
  wPlus = mass;
  wMinus = mass;
  plusEnd = Side{end1, 0., 0.};
  minusEnd = Side{end2, 0., 0.};
  plusSide.clear();
  minusSide.clear();
}

bool HxLundFragmenter::Fits(const Made& h1, const Made& h2) const {
  const double m1 = h1.mass.value;
  const double m2 = h2.mass.value;
  const double mt1 = m1 * m1 + h1.px * h1.px + h1.py * h1.py;
  const double mt2 = m2 * m2 + h2.px * h2.px + h2.py * h2.py;
  const double s = wPlus * wMinus;
  // Both conditions are needed: s = 1, mT1^2 = 9, mT2^2 = 1 gives lambda = 81 - 36 = 45, yet the
  // first one, -9, shows that the pair does not fit.
  return s - mt1 - mt2 >= 0. && Kallen(s, mt1, mt2) >= 0.;
}

// Shares W+ and W- between two hadrons on their mass shells, the first taking the larger plus
// fraction. With W+ = W- = 5 and both mT^2 = 4, the root is 15, x1 = 0.8 and x2 = 0.2, so the
// pairs (plus, minus) are (4, 1) and (1, 4). Without force, a pair that does not fit leaves the
// sides untouched.
bool HxLundFragmenter::SolveTwo(const Made& h1, const Made& h2, bool force) {
  const double m1 = h1.mass.value;
  const double m2 = h2.mass.value;
  const double mt1 = m1 * m1 + h1.px * h1.px + h1.py * h1.py;
  const double mt2 = m2 * m2 + h2.px * h2.px + h2.py * h2.py;
  const double s = wPlus * wMinus;
  // sqrt(s) >= mT1 + mT2 without roots: s - mT1^2 - mT2^2 >= 0 and Kallen's lambda >= 0.
  const double lambda = Kallen(s, mt1, mt2);
  if (!force && !(s - mt1 - mt2 >= 0. && lambda >= 0.)) {
    return false;
  }
  const double root = std::sqrt(std::max(lambda, 0.));
  // Fractions of W+: x1 the larger root, x2 = 1 - x1 written without the difference.
  const double x1 = (s + mt1 - mt2 + root) / (2. * s);
  // For a light second hadron 1 - x1 would lose digits, and plus2 is a divisor below.
  const double x2 = 2. * mt2 / (s - mt1 + mt2 + root);
  const double plus1 = x1 * wPlus;
  const double plus2 = x2 * wPlus;
  plusSide.push_back(Made{h1.species, h1.mass, plus1, mt1 / plus1, h1.px, h1.py});
  minusSide.push_back(Made{h2.species, h2.mass, plus2, mt2 / plus2, h2.px, h2.py});
  return true;
}

// Rejection over whole tries: flavours, pT and masses are all drawn afresh after a failure, so a
// pair is kept in proportion to its prior times its chance to fit. Failure changes only the
// statistics; Fragment then restarts the string. The list of states must not be empty.
bool HxLundFragmenter::Finish(CLHEP::HepRandomEngine& engine,
                              HxFragmentationStatistics& statistics) {
  using State = HxFlavourTables::TwoHadrons;
  const std::vector<State>& states = tables.TwoHadronStates(plusEnd.end, minusEnd.end);
  const double total = states.back().cumulativePrior;
  const double rest = RestMass();
  for (int attempt = 0; attempt < parameters.finishTries; ++attempt) {
    const double u = engine.flat() * total;
    // Picks the first state whose cumulative prior reaches u: for 0.2, 0.7, 1.0 and u = 0.5, the
    // second. The minimum with the last state covers a u rounded past the total.
    const State& t =
        *std::min(std::lower_bound(states.begin(), states.end(), u,
                                   [](const State& x, double v) { return x.cumulativePrior < v; }),
                  states.end() - 1);
    // Its minimum masses outweigh the rest: no pT fits either.
    if (!(t.threshold < rest)) {
      continue;
    }
    double kx = 0.;
    double ky = 0.;
    if (sigma2 > 0.) {
      double u[2];
      engine.flatArray(2, u);
      GaussianPt(u[0], u[1], engine, kx, ky);
    }
    // Two thirds of the tries leave no room even for the minimum masses: no masses drawn.
    Made h1{t.hadron1, {t.hadron1->minimumMass, -1}, 0., 0., plusEnd.px - kx, plusEnd.py - ky};
    // The opposite signs of k keep the pair's summed pT equal to that of the two ends.
    Made h2{t.hadron2, {t.hadron2->minimumMass, -1}, 0., 0., minusEnd.px + kx, minusEnd.py + ky};
    if (!Fits(h1, h2)) {
      continue;
    }
    h1.mass = DrawMass(*t.hadron1, kNoBound, statistics);
    h2.mass = DrawMass(*t.hadron2, kNoBound, statistics);
    if (SolveTwo(h1, h2, false)) {
      return true;
    }
    // Counts tries whose minimum masses fitted but whose drawn masses did not.
    ++statistics.massRedraws;
  }
  return false;
}

// Splits one hadron off a randomly chosen end. W+, W-, the ends and the sides change only after
// the last check, so a refused step leaves the remainder intact for Finish.
bool HxLundFragmenter::TakeStep(CLHEP::HepRandomEngine& engine,
                                HxFragmentationStatistics& statistics) {
  // The side, the break, (with sigmaPt > 0) the pT's two numbers and the first z try's two, in
  // one call; a resonance's mass after them.
  double u[6] = {};
  const bool pt = sigma2 > 0.;
  // Without pT the z numbers move up to u[2] and u[3]; GaussianPt receives them too but does not
  // use them then.
  engine.flatArray(pt ? 6 : 4, u);
  const bool fromPlus = u[0] < 0.5;
  Side& side = fromPlus ? plusEnd : minusEnd;
  const Side& other = fromPlus ? minusEnd : plusEnd;
  const HxFlavourTables::Break& b = tables.DrawBreak(side.end, false, u[1]);
  double kx = 0.;
  double ky = 0.;
  GaussianPt(u[2], u[3], engine, kx, ky);
  // The hadron takes the old end's pT less k and the new end keeps k, so their sum is unchanged.
  const double hx = side.px - kx;
  const double hy = side.py - ky;
  const double threshold = fromPlus ? tables.TwoHadronThreshold(b.newEnd, other.end)
                                    : tables.TwoHadronThreshold(other.end, b.newEnd);
  // No rest of the two lightest hadrons is left beside a heavier hadron (masses of time-like
  // vectors add up to at most their sum's): the step is not taken.
  const Mass m = DrawMass(*b.hadron, kNoBound, statistics);
  if (b.hadron->broad && !(m.value <= RestMass() - threshold)) {
    return false;
  }
  const double mt2 = m.value * m.value + hx * hx + hy * hy;
  const HxLundZSampler& sampler =
      HxFlavourTables::IsDiquarkType(side.end) ? diquarkSampler : quarkSampler;
  double oneMinusZ = 0.;
  bool slow = false;
  const double z = sampler.Sample(parameters.b * mt2, u + (pt ? 4 : 2), engine, oneMinusZ, slow);
  statistics.zSlowEnvelopes += slow;
  double& w = fromPlus ? wPlus : wMinus;
  double& wOther = fromPlus ? wMinus : wPlus;
  const double along = z * w;
  // The product along * against equals mT^2, which puts the hadron on its shell. With W+ = W- =
  // 10, z = 0.6 and mT^2 = 1.2, it takes 6 and 0.2 and leaves 4 * 9.8 = 39.2.
  const double against = mt2 / along;
  // Uses the sampler's 1 - z, since w - along would lose digits for z near 1.
  const double restW = oneMinusZ * w;
  const double restOther = wOther - against;
  const double tx = kx + other.px;
  const double ty = ky + other.py;
  // The remainder must still hold the two lightest hadrons of its new ends. The sign test comes
  // first because the product alone does not tell which factor went negative.
  if (!(restOther > 0.) || restW * restOther - tx * tx - ty * ty < threshold * threshold) {
    return false;
  }
  if (fromPlus) {
    plusSide.push_back(Made{b.hadron, m, along, against, hx, hy});
  } else {
    minusSide.push_back(Made{b.hadron, m, against, along, hx, hy});
  }
  w = restW;
  wOther = restOther;
  side = Side{b.newEnd, kx, ky};
  return true;
}

// A refused step is not retried: it leads to the two-body finish just as a remainder below the
// stopping mass does.
bool HxLundFragmenter::Iterate(CLHEP::HepRandomEngine& engine,
                               HxFragmentationStatistics& statistics) {
  for (;;) {
    const double tx = plusEnd.px + minusEnd.px;
    const double ty = plusEnd.py + minusEnd.py;
    const double stop = StopThreshold();
    if (wPlus * wMinus - tx * tx - ty * ty < stop * stop || !TakeStep(engine, statistics)) {
      return Finish(engine, statistics);
    }
  }
}

// Serves strings too light to iterate and those whose attempts all failed; Start discards any
// hadrons left from the latter.
void HxLundFragmenter::TwoHadronString(double mass, int end1, int end2,
                                       CLHEP::HepRandomEngine& engine,
                                       HxFragmentationStatistics& statistics) {
  Start(mass, end1, end2);
  HxTwoHadronSampler::Hadron a{};
  HxTwoHadronSampler::Hadron b{};
  twoHadrons.Draw(end1, end2, mass, engine, statistics, a, b);
  double kx = 0.;
  double ky = 0.;
  const double chance = twoHadrons.FitChance(a.mass * a.mass, b.mass * b.mass, mass * mass);
  if (chance > 0.) {
    // The chance acts as the span, which bounds k so that the drawn masses still fit.
    TransverseMomentum(engine, chance, kx, ky);
  }
  // |k| <= k_max by construction: a Kallen function below zero is rounding, and its root taken
  // as zero moves x1 + x2 from 1 by as little. At the threshold itself the pair is at rest.
  SolveTwo(Made{a.species, {a.mass, a.channel}, 0., 0., -kx, -ky},
           Made{b.species, {b.mass, b.channel}, 0., 0., kx, ky}, true);
}

void HxLundFragmenter::Fragment(const HxStringFrame& frame, int end1, int end2,
                                CLHEP::HepRandomEngine& engine, std::vector<HxHadron>& out,
                                HxFragmentationStatistics& statistics) {
  const double mass = frame.GetMass();
  // Drawn once per string and kept through restarts; it has to precede the first StopThreshold. A
  // stopSmear of 0.2 and a draw of 0.75 give 1.1.
  stopFactor = 1. + parameters.stopSmear * (2. * engine.flat() - 1.);
  Start(mass, end1, end2);
  if (mass * mass < StopThreshold() * StopThreshold()) {
    TwoHadronString(mass, end1, end2, engine, statistics);
    ++statistics.twoHadron;
  } else {
    bool done = false;
    for (int attempt = 0; attempt < parameters.maxTries && !done; ++attempt) {
      if (attempt > 0) {
        ++statistics.restarts;
        Start(mass, end1, end2);
      }
      done = Iterate(engine, statistics);
    }
    if (!done) {
      ++statistics.fallbacks;
      TwoHadronString(mass, end1, end2, engine, statistics);
    }
  }
  for (const Made& h : plusSide) {
    out.push_back(HxHadron{h.species->definition, h.mass.value,
                           frame.ToLab(h.plus, h.minus, h.px, h.py), HxHadron::FROM_STRING, false,
                           h.mass.channel});
  }
  // The minus side was filled from its end inwards, so reading it backwards gives the order along
  // the string: plus side A, B and minus side C, D come out as A, B, D, C.
  for (auto h = minusSide.rbegin(); h != minusSide.rend(); ++h) {
    out.push_back(HxHadron{h->species->definition, h->mass.value,
                           frame.ToLab(h->plus, h->minus, h->px, h->py), HxHadron::FROM_STRING,
                           false, h->mass.channel});
  }
  ++statistics.strings;
  statistics.hadrons += static_cast<long>(plusSide.size() + minusSide.size());
}
