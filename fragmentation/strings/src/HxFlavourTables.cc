// Hadrons of two string ends and the break tables of every end.
#include "detail/HxFlavourTables.hh"

#include "HxBreitWigner.hh"
#include "HxDecayTable.hh"
#include "HxHadronicException.hh"
#include "HxLundParameters.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"

#include <CLHEP/Units/PhysicalConstants.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// A code's position i here fixes its end index (6 + i, antidiquark 15 + i) and its slot 3 + i in
// pairPrior, so reordering the list renumbers all of them together.
constexpr int kDiquarks[9] = {1103, 2101, 2103, 2203, 3101, 3103, 3201, 3203, 3303};
// Threshold of a pair of ends with no two-hadron state: every finite string mass lies below it.
constexpr double kNoHadrons = std::numeric_limits<double>::infinity();

// Nodes of a BelowBound: in the angle (the line's core) and in the mass below it (its tail).
constexpr int kAngleNodes = 48;
constexpr int kTailNodes = 16;

// Flavours 1 d, 2 u, 3 s.
int QuarkCharge3(int flavour) {
  return flavour == 2 ? 2 : -1;
}

struct Weighted {
  int code;
  double probability;
};

// q qbar' with q != qbar': 100 n1 + 10 n2 + 2S + 1 (n1 > n2), the sign that of the heavier
// (anti)quark's charge (PDG numbering scheme).
int MesonCode(int quark, int antiquark, int spinStates) {
  const int heavier = std::max(quark, antiquark);
  const int code = 100 * heavier + 10 * std::min(quark, antiquark) + spinStates;
  const bool positive = quark > antiquark ? heavier == 2 : heavier != 2;
  return positive ? code : -code;
}

// Each list sums to 1. With r the vector to pseudoscalar ratio, r = 3 would share 0.25 to the
// pseudoscalars and 0.75 to the vectors.
std::vector<Weighted> Mesons(int quark, int antiquark, const HxLundParameters& p) {
  const double r = (quark == 3 || antiquark == 3) ? p.vectorStrange : p.vectorLight;
  const double ps = 1. / (1. + r);
  const double v = r / (1. + r);
  if (quark != antiquark) {
    return {{MesonCode(quark, antiquark, 1), ps}, {MesonCode(quark, antiquark, 3), v}};
  }
  // eta = cos(phi) (u ubar + d dbar) / sqrt 2 - sin(phi) s sbar, eta' the orthogonal state.
  const double phi = p.pseudoscalarMixingAngle + std::atan(std::sqrt(2.));
  const double c2 = std::cos(phi) * std::cos(phi);
  const double s2 = 1. - c2;
  if (quark == 3) {
    return {{221, ps * s2}, {331, ps * c2}, {333, v}};
  }
  return {
      {111, 0.5 * ps}, {221, 0.5 * ps * c2}, {331, 0.5 * ps * s2}, {113, 0.5 * v}, {223, 0.5 * v}};
}

// 1000 n1 + 100 n2 + 10 n3 + 2J + 1 with n1 >= n2 >= n3; the Lambda swaps n2 and n3.
int BaryonCode(int f1, int f2, int f3, bool decuplet) {
  int n[3] = {f1, f2, f3};
  std::sort(n, n + 3, [](int x, int y) { return x > y; });
  return 1000 * n[0] + 100 * n[1] + 10 * n[2] + (decuplet ? 4 : 2);
}

// SU(6) overlaps of (d1 d2)_S + q with the baryons of the 56-plet, renormalised (see header).
std::vector<Weighted> Baryons(int quark, int diquarkCode) {
  const int d1 = diquarkCode / 1000;
  const int d2 = (diquarkCode / 100) % 10;
  const bool spinOne = diquarkCode % 10 == 3;
  const int octet = BaryonCode(d1, d2, quark, false);
  const int decuplet = BaryonCode(d1, d2, quark, true);
  const bool distinct = quark != d1 && quark != d2 && d1 != d2; // u d s
  const bool udDiquark = d1 == 2 && d2 == 1;
  constexpr int lambda = 3122;
  constexpr int sigma0 = 3212;
  if (!spinOne) {
    if (!distinct) {
      return {{octet, 1.}};
    }
    // A spin-0 ud pair has isospin 0, so with an s it can make the Lambda but not the Sigma0.
    return udDiquark ? std::vector<Weighted>{{lambda, 1.}}
                     : std::vector<Weighted>{{lambda, 0.25}, {sigma0, 0.75}};
  }
  // Three equal flavours have no octet member; this return keeps the meaningless octet code, such
  // as 2222, out of the lists.
  if (d1 == d2 && d2 == quark) {
    return {{decuplet, 1.}};
  }
  if (d1 == d2) {
    return {{octet, 1. / 3.}, {decuplet, 2. / 3.}};
  }
  // An unlike spin-1 pair plus a quark equal to one of its members: 2103 + u gives the proton 1/9
  // and the Delta+ 8/9.
  if (!distinct) {
    return {{octet, 1. / 9.}, {decuplet, 8. / 9.}};
  }
  // The spin-1 ud pair has isospin 1, which excludes the Lambda.
  if (udDiquark) {
    return {{sigma0, 1. / 3.}, {decuplet, 2. / 3.}};
  }
  return {{lambda, 0.25}, {sigma0, 1. / 12.}, {decuplet, 2. / 3.}};
}

const HxParticleDefinition* Find(int code) {
  const HxParticleDefinition* d = HxParticleTable::GetParticleTable()->FindParticle(code);
  if (d == nullptr) {
    throw HxHadronicException(__FILE__, __LINE__,
                              "HxFlavourTables: the particle catalogue lacks PDG code " +
                                  std::to_string(code));
  }
  return d;
}

} // namespace

// Ends are numbered 0-2 for d, u, s, 3-5 for their antiquarks, 6-14 for diquarks and 15-23 for
// antidiquarks: -2 gives 4 and -2101 gives 16. Other codes give -1, which must not be used as a
// table index.
int HxFlavourTables::EndIndex(int pdgCode) {
  const int a = std::abs(pdgCode);
  if (a >= 1 && a <= 3) {
    return pdgCode > 0 ? a - 1 : 3 + a - 1;
  }
  for (int i = 0; i < 9; ++i) {
    if (kDiquarks[i] == a) {
      return pdgCode > 0 ? 6 + i : 15 + i;
    }
  }
  return -1;
}

// Inverse of EndIndex for 0 to 23, without a range check: end 4 gives -(4 - 2) = -2.
int HxFlavourTables::PdgCode(int end) {
  if (end < 3) {
    return end + 1;
  }
  if (end < 6) {
    return -(end - 2);
  }
  return end < 15 ? kDiquarks[end - 6] : -kDiquarks[end - 15];
}

// Charge in thirds, so that it stays an integer: 2101 gives 2 - 1 = 1, and its antidiquark -1.
int HxFlavourTables::Charge3(int end) {
  const int code = PdgCode(end);
  const int a = std::abs(code);
  const int q = a < 10 ? QuarkCharge3(a) : QuarkCharge3(a / 1000) + QuarkCharge3((a / 100) % 10);
  return code > 0 ? q : -q;
}

int HxFlavourTables::Baryon3(int end) {
  const int code = PdgCode(end);
  const int b = std::abs(code) < 10 ? 1 : 2;
  return code > 0 ? b : -b;
}

// An s quark counts -1, hence the reversed sign: 3303 gives -2, and sbar gives +1.
int HxFlavourTables::Strangeness(int end) {
  const int code = PdgCode(end);
  const int a = std::abs(code);
  const int s = a < 10 ? (a == 3) : (a / 1000 == 3) + ((a / 100) % 10 == 3);
  return code > 0 ? -s : s;
}

// The build order matters: breaks point to the Species held in joins, and thresholds read both, so
// joins must not change once the breaks are built.
HxFlavourTables::HxFlavourTables(const HxLundParameters& p) {
  const double wq[3] = {1., 1., p.strangeSuppression};
  const double sumQ = wq[0] + wq[1] + wq[2];
  double wd[9];
  double sumD = 0.;
  for (int i = 0; i < 9; ++i) {
    const int d1 = kDiquarks[i] / 1000;
    const int d2 = (kDiquarks[i] / 100) % 10;
    const int strange = (d1 == 3) + (d2 == 3);
    // Unlike flavours count twice for their two orderings, and spin 1 three times for its spin
    // states. strangeDiquark acts once per strange quark, on top of the suppression already in wq.
    wd[i] = wq[d1 - 1] * wq[d2 - 1] * (d1 != d2 ? 2. : 1.) * std::pow(p.strangeDiquark, strange) *
            (kDiquarks[i] % 10 == 3 ? 3. * p.spinOneDiquark : 1.);
    sumD += wd[i];
  }
  // A diquarkSuppression of 0.25 would leave 0.8 of the breaks' prior to quark pairs and 0.2 to
  // diquark pairs.
  const double toQuark = 1. / (1. + p.diquarkSuppression);
  for (int f = 0; f < 3; ++f) {
    quarkOnlyPrior[f] = wq[f] / sumQ;
    pairPrior[f] = quarkOnlyPrior[f] * toQuark;
  }
  for (int i = 0; i < 9; ++i) {
    // With all diquark weights zero the quotient would be 0 / 0, so the priors are set to zero
    // instead.
    pairPrior[3 + i] = sumD > 0. ? (1. - toQuark) * wd[i] / sumD : 0.;
  }
  for (int e = 0; e < kEnds; ++e) {
    const int a = std::abs(PdgCode(e));
    const auto m = [&](int f) { return f == 3 ? p.constituentS : p.constituentUD; };
    constituent[e] = a < 10 ? m(a) : m(a / 1000) + m((a / 100) % 10);
  }
  BuildJoins(p);
  BuildBreaks(p);
  BuildThresholds();
}

HxFlavourTables::~HxFlavourTables() = default;

// Tabulates the probability of a mass below x at nodes that must rise, since the lookup is a
// binary search. The width must be above zero, because mg divides; BuildJoins asks for a bound
// only for broad species.
HxFlavourTables::BelowBound::BelowBound(const HxParticleDefinition& p, double minimumMass)
    : particle(&p) {
  const HxDecayTable& decays = HxDecayTable::GetDecayTable();
  const double m = p.GetPDGMass();
  const double mg = m * p.GetPDGWidth();
  const double lowest = std::atan((minimumMass - m) * (minimumMass + m) / mg);
  // Equal steps in this angle are equal shares of a Breit-Wigner line in mass squared, so the
  // nodes crowd around the peak.
  const double step = (CLHEP::halfpi - lowest) / kAngleNodes;
  const double core = std::sqrt(std::max(m * m + mg * std::tan(lowest + step), 0.));
  // The first angular step can span a wide mass range below the peak; 16 evenly spaced nodes
  // divide it, with neither minimumMass nor core itself among them.
  for (int j = 1; j <= kTailNodes; ++j) {
    nodes.push_back(minimumMass + (core - minimumMass) * j / (kTailNodes + 1.));
  }
  // Stops one step short of pi/2, where the tangent diverges.
  for (int j = 1; j < kAngleNodes; ++j) {
    nodes.push_back(std::sqrt(std::max(m * m + mg * std::tan(lowest + j * step), 0.)));
  }
  for (const double x : nodes) {
    probabilities.push_back(decays.GetProbabilityBelow(p, x));
  }
}

// Takes the value at the first node not below x, so the result is an upper bound as long as the
// probability does not fall with mass; past the last node it is 1.
double HxFlavourTables::BelowBound::operator()(double x) const {
  const auto next = std::lower_bound(nodes.begin(), nodes.end(), x);
  return next == nodes.end() ? 1. : probabilities[static_cast<std::size_t>(next - nodes.begin())];
}

// One bound per particle, shared by the species that need it: the rho0 occurs for both u ubar and
// d dbar. The table owns each through a unique_ptr, so pointers already handed out survive the
// growth of the vector.
const HxFlavourTables::BelowBound* HxFlavourTables::BoundOf(const HxParticleDefinition& particle,
                                                            double minimumMass) {
  for (const std::unique_ptr<BelowBound>& b : bounds) {
    if (b->GetParticle() == &particle) {
      return b.get();
    }
  }
  bounds.push_back(std::make_unique<BelowBound>(particle, minimumMass));
  return bounds.back().get();
}

// Fills joins with the single hadrons two ends can form. A diquark with an antidiquark matches
// none of the cases and keeps an empty list, which later makes SingleHadron return null.
void HxFlavourTables::BuildJoins(const HxLundParameters& p) {
  for (int e1 = 0; e1 < kEnds; ++e1) {
    for (int e2 = 0; e2 < kEnds; ++e2) {
      if (!Joinable(e1, e2)) {
        continue;
      }
      const int t = IsTriplet(e1) ? e1 : e2;  // quark or antidiquark
      const int at = IsTriplet(e1) ? e2 : e1; // antiquark or diquark
      std::vector<Weighted> list;
      if (t < 3 && at < 6) {
        list = Mesons(t + 1, at - 2, p);
      } else if (t < 3) {
        list = Baryons(t + 1, PdgCode(at));
      } else if (at < 6) {
        // Antibaryons come from the conjugate pair: ubar with -2101 is looked up as u with 2101,
        // giving 2212, then negated.
        list = Baryons(at - 2, -PdgCode(t));
        for (Weighted& w : list) {
          w.code = -w.code;
        }
      }
      std::vector<Species>& species = joins[e1][e2];
      double cumulative = 0.;
      const HxDecayTable& decays = HxDecayTable::GetDecayTable();
      for (const Weighted& w : list) {
        Species s;
        s.definition = Find(w.code);
        s.mass = s.definition->GetPDGMass();
        s.minimumMass = decays.GetMinimumMass(*s.definition);
        s.broad = s.definition->GetPDGWidth() >= HxBreitWigner::narrowWidth &&
                  decays.FindMode(w.code) != nullptr;
        s.below = s.broad ? BoundOf(*s.definition, s.minimumMass) : nullptr;
        s.probability = w.probability;
        // The suppression stays out of probability and cumulative, which are those of the flavour
        // content alone; breaks and two-hadron states multiply it in.
        s.weight = w.code == 221 ? p.etaSuppression : (w.code == 331 ? p.etaPrimeSuppression : 1.);
        cumulative += w.probability;
        s.cumulative = cumulative;
        species.push_back(s);
      }
      if (!species.empty()) {
        // Rounding could leave the sum just under 1, and a number drawn above it would find no
        // entry.
        species.back().cumulative = 1.;
      }
    }
  }
}

// For each end, lists the hadrons it can form with one member of a new pair, weighted by pair
// prior, join probability and suppression. The second table allows quark pairs only.
void HxFlavourTables::BuildBreaks(const HxLundParameters&) {
  for (int end = 0; end < kEnds; ++end) {
    for (int quarkOnly = 0; quarkOnly < 2; ++quarkOnly) {
      std::vector<Break>& table = breaks[end][quarkOnly];
      std::vector<std::pair<double, Break>> entries;
      for (int k = 0; k < (quarkOnly ? 3 : 12); ++k) {
        const double prior = quarkOnly ? quarkOnlyPrior[k] : pairPrior[k];
        // The member of the pair that joins this end, and the one left as the new end.
        int member = 0;
        int left = 0;
        // The end left has the same colour type as the old one. For a u end (1) and an s pair (k =
        // 2), sbar (5) joins to make a kaon and s (2) stays as the new end.
        if (k < 3) {
          member = IsTriplet(end) ? 3 + k : k;
          left = IsTriplet(end) ? k : 3 + k;
        } else {
          member = IsTriplet(end) ? 6 + k - 3 : 15 + k - 3;
          left = IsTriplet(end) ? 15 + k - 3 : 6 + k - 3;
        }
        for (const Species& s : joins[end][member]) {
          const double w = prior * s.probability * s.weight;
          if (w > 0.) {
            entries.push_back({w, Break{0., &s, left}});
          }
        }
      }
      // Likeliest first, so that the linear search in DrawBreak usually ends early; the stable
      // sort keeps equal weights in a reproducible order.
      std::stable_sort(entries.begin(), entries.end(),
                       [](const auto& x, const auto& y) { return x.first > y.first; });
      double sum = 0.;
      for (const auto& e : entries) {
        sum += e.first;
      }
      double cumulative = 0.;
      for (const auto& e : entries) {
        cumulative += e.first / sum;
        table.push_back(e.second);
        table.back().cumulative = cumulative;
      }
      if (!table.empty()) {
        table.back().cumulative = 1.;
      }
    }
  }
}

// Lightest sum of nominal masses over one break at e1 followed by a join with e2.
// Suppressed-to-zero hadrons do not count, as they could not be produced.
void HxFlavourTables::BuildThresholds() {
  for (int e1 = 0; e1 < kEnds; ++e1) {
    for (int e2 = 0; e2 < kEnds; ++e2) {
      thresholds[e1][e2] = kNoHadrons;
      if (!Joinable(e1, e2)) {
        continue;
      }
      for (const Break& b : breaks[e1][0]) {
        for (const Species& s : joins[b.newEnd][e2]) {
          if (s.probability * s.weight > 0.) {
            thresholds[e1][e2] = std::min(thresholds[e1][e2], b.hadron->mass + s.mass);
          }
        }
      }
    }
  }
}

// Needs a non-empty table and u no greater than 1; the last cumulative of exactly 1 then ends the
// loop. With steps 0.6, 0.9, 1 and u = 0.7 the second entry is taken.
const HxFlavourTables::Break& HxFlavourTables::DrawBreak(int end, bool quarkOnly, double u) const {
  const std::vector<Break>& table = breaks[end][quarkOnly ? 1 : 0];
  std::size_t i = 0;
  while (table[i].cumulative < u) {
    ++i;
  }
  return table[i];
}

std::vector<HxFlavourTables::TwoHadrons> HxFlavourTables::MakeTwoHadronStates(int end1,
                                                                              int end2) const {
  std::vector<TwoHadrons> states;
  for (const Break& b : breaks[end1][0]) {
    // b.cumulative steps are the break's probability; recover it from its neighbour.
    const std::size_t i = static_cast<std::size_t>(&b - breaks[end1][0].data());
    // Steps 0.6 and 0.9 give the second break 0.3.
    const double pb = b.cumulative - (i > 0 ? breaks[end1][0][i - 1].cumulative : 0.);
    for (const Species& s : joins[b.newEnd][end2]) {
      const double prior = pb * s.probability * s.weight;
      if (prior > 0.) {
        TwoHadrons t;
        t.threshold = b.hadron->minimumMass + s.minimumMass;
        t.mass1Squared = b.hadron->minimumMass * b.hadron->minimumMass;
        t.mass2Squared = s.minimumMass * s.minimumMass;
        t.broad = b.hadron->broad || s.broad;
        t.prior = prior;
        t.hadron1 = b.hadron;
        t.hadron2 = &s;
        states.push_back(t);
      }
    }
  }
  // Sorted by the sum of minimum masses, the states open at a given string mass form a prefix,
  // whose total prior is the cumulativePrior of its last member. These sums are not normalised to
  // 1.
  std::stable_sort(states.begin(), states.end(), [](const TwoHadrons& x, const TwoHadrons& y) {
    return x.threshold < y.threshold;
  });
  double cumulative = 0.;
  for (TwoHadrons& t : states) {
    cumulative += t.prior;
    t.cumulativePrior = cumulative;
  }
  return states;
}

// Built at the first request for a pair of ends and kept. That first call writes to the cache
// although the method is const, so threads sharing one object need a lock.
const std::vector<HxFlavourTables::TwoHadrons>& HxFlavourTables::TwoHadronStates(int end1,
                                                                                 int end2) const {
  std::unique_ptr<std::vector<TwoHadrons>>& states = twoHadrons[end1][end2];
  if (!states) {
    states = std::make_unique<std::vector<TwoHadrons>>(MakeTwoHadronStates(end1, end2));
  }
  return *states;
}

// Compares nominal masses, as the thresholds do, whereas the list is ordered by minimum masses;
// its front need not be the answer. The pair of ends must have at least one state.
const HxFlavourTables::TwoHadrons& HxFlavourTables::LightestTwoHadrons(int end1, int end2) const {
  const std::vector<TwoHadrons>& states = TwoHadronStates(end1, end2);
  const TwoHadrons* best = &states.front();
  for (const TwoHadrons& t : states) {
    if (t.hadron1->mass + t.hadron2->mass < best->hadron1->mass + best->hadron2->mass) {
      best = &t;
    }
  }
  return *best;
}

// Picks the producible hadron nearest in nominal mass, the earlier one on a tie. A u ubar string
// of 400 MeV takes the eta (148 MeV away) over the pi0 (265 MeV), unless etaSuppression is 0. Null
// tells the caller to use two hadrons.
const HxFlavourTables::Species* HxFlavourTables::SingleHadron(int end1, int end2,
                                                              double mass) const {
  const Species* best = nullptr;
  for (const Species& s : joins[end1][end2]) {
    if (s.probability * s.weight > 0. &&
        (best == nullptr || std::fabs(s.mass - mass) < std::fabs(best->mass - mass))) {
      best = &s;
    }
  }
  return best;
}
