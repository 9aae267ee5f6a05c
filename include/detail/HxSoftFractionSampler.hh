// The momentum fractions of one soft split-up: the 2n - 1 drawn fractions and the rest, by
// passes of independent draws (few collisions) or by exponentially tilted passes (many).
#ifndef HxSoftFractionSampler_hh
#define HxSoftFractionSampler_hh

#include "detail/HxFractionDensity.hh"

#include <vector>

namespace CLHEP {
class HepRandomEngine;
}

// A hadron with n soft collisions draws 2n - 1 fractions x_j = m + u_j (m = anXmin), draw j
// from h_j = min(f_j, F_j) on [m, U) with nSea = 2n - 2 - j (HxFractionDensity), and the last
// parton takes the rest. A pass of draws is kept when sum u < L = 1 - 2n m, so the kept
// fractions follow
//   pi(u) ~ prod_j h_j(u_j) * 1[sum u < L].
// Drawn independently (the written passes), a pass survives with a chance that falls
// exponentially with n: the untilted means of the u_j add up to more than L.
//
// Tilted passes draw u_j from q_j ~ h_j(u) e^(-theta u) instead, and keep the pass with
// probability e^(theta (sum u - L)) when sum u < L. Then pi / prod q_j ~ e^(theta sum u) *
// 1[sum u < L] <= e^(theta L), so kept passes follow pi exactly for every theta >= 0. Each
// q_j is drawn by rejection from an exponential truncated to [0, L) whose rate adds to theta
// at most the brackets' logarithmic slope lambda_j at u = 0: the brackets fall at least that
// fast (their logarithms are concave), so the proposal bounds q_j up to a constant that only
// the envelope's cap (x < 1/99) needs, e^(s c_j) for an added rate s, c_j where the cap of
// the tangent model ends. s = 1 / c_j - theta, held to [0, lambda_j], keeps the most.
//
// The tilt. With Z = P_h(sum u < L) and M_j(theta) = E_hj[e^(-theta u)], a tilted pass is kept
// with probability P(theta) = Z e^(-theta L) / prod_j M_j(theta). Since -M_j'/M_j = E_qj[u],
//   d ln P / d theta = sum_j E_qj[u] - L,   d^2 ln P / d theta^2 = -sum_j Var_qj[u] < 0:
// P is largest at the one theta whose tilted mean of sum u equals L (the saddle point of the
// Chernoff bound on Z), and there P ~ 1 / (theta sigma sqrt(2 pi)), sigma^2 the tilted variance
// of sum u: of order n^(-1/2) instead of exponentially small. (Mean below L at theta = 0: no
// tilt.) The tilted means come from a model of h_j with closed-form moments (error
// functions): h_j / F_j = min(1, (99 x)^(-1/2) B_j(u) / B_j(0)) with the bracket product B_j
// replaced by its tangent at u = 0, e^(-lambda_j u), lambda_j = nSea_j c_a + c_b, c_a and c_b
// the logarithmic slopes of the two brackets at x = m; theta then solves
// sum_j mean_j(theta) = L by regula falsi. The brackets are log-concave, so h_j falls
// relative to the model: the tilt that brings the model mean of sum u to L brings the true
// one just below L, on the side of the optimum where proposals are kept more often.
//
// Up to kExactCollisions = 6 collisions the written passes run, draw for draw; above, and
// wherever the room L is too small for the written arithmetic, tilted passes. From n = 7 on
// the written passes cost more (bench BM_FractionPasses, fractions of one split-up, tilt
// choice included, Release): at n = 7 written 19 us against tilted 9 us for a 100 GeV/c
// proton in the nucleon-nucleon frame (E = 6.9 GeV), 31 against 9 at E = 3 GeV and 14
// against 12 at 5.02 TeV; at n = 10 the written ones cost 3 to 25 times more, growing
// exponentially with n. At n = 6 the two are close (12 against 8 us at 6.9 GeV, 9 against 12
// at 5.02 TeV), so six keeps the written draws as far as they are cheap.
class HxSoftFractionSampler {
public:
  // Exponent a of the fractions' small-x shape x^a: minus the intercept of the leading
  // Reggeon trajectory (Kaidalov and Ter-Martirosyan, Phys. Lett. 117B (1982) 247).
  static constexpr double kSmallXPower = -0.5;
  static constexpr int kExactCollisions = 6;
  // Below this room the written y = 1 - x - totalSea m keeps fewer than about seven digits of
  // y - m, and its densities (and with them the written passes) lose their meaning.
  static constexpr double kSmallestWrittenRoom = 1e-9;

  // The passes a soft split-up of a hadron with n >= 1 collisions uses; 2n anXmin < 1.
  static HxSoftFractionSampler ForCollisions(int n, double anXmin, double largeXPower);
  // Independent draws, draw for draw those of HxQGSMSplitableHadron::SampleX.
  static HxSoftFractionSampler Written(int n, double anXmin, double largeXPower);
  // Tilted passes with the given tilt (theta >= 0, per unit fraction).
  static HxSoftFractionSampler Tilted(int n, double anXmin, double largeXPower, double tilt);
  // The tilt whose model mean of sum u is L (0 when the untilted model mean is below L).
  static double ChooseTilt(int n, double anXmin, double largeXPower);

  bool IsTilted() const { return tilted; }
  double Tilt() const { return tilt; }
  double Room() const { return room; }    // L
  int Draws() const { return 2 * n - 1; } // drawn fractions of a pass
  double MinimumFraction() const { return anXmin; }

  // One pass. Fills fractions (resized to 2n): the drawn ones in draw order (the valence
  // parton's, then each sea pair's quark and antiquark), the rest last; returns whether the
  // pass was kept. A pass that is not kept leaves the fractions undefined.
  bool TrySampleFractions(CLHEP::HepRandomEngine& engine, std::vector<double>& fractions) const;
  // u = x - anXmin of draw j (0 ... 2n - 2) from the tilted proposal q_j, without the pass
  // weight. Two flat draws per candidate.
  double DrawTiltedExcess(CLHEP::HepRandomEngine& engine, int draw) const;
  // The model's tilted mean of sum u, the quantity the tilt is chosen from.
  double ModelMeanExcess(double tilt) const;

private:
  HxSoftFractionSampler(int n, double anXmin, double largeXPower, bool tilted, double tilt);

  void PrepareWrittenDraws();
  void PrepareTiltedDraws();
  bool TryWrittenPass(CLHEP::HepRandomEngine& engine, std::vector<double>& fractions) const;
  bool TryTiltedPass(CLHEP::HepRandomEngine& engine, std::vector<double>& fractions) const;
  // (m + d)^(b+1) - m^(b+1) without cancellation; sy = sqrt(m + d), inverseSum =
  // 1 / (sy + sqrt(m)).
  // (Inline, defined where it is used.)
  inline double LargeXBracket(double d, double sy, double inverseSum) const;

  int n;
  double anXmin;
  double largeXPower;
  double room;
  bool tilted;
  double tilt;
  double sqrtMin;                           // sqrt(m)
  double aBracketScale;                     // 1 / (sqrt(m + L) - sqrt(m)), at u = 0
  double inverseLargeXBracketTop;           // 1 / the large-x bracket at u = 0
  double sqrtMinPowers[7];                  // sqrt(m)^i for the b = 5/2 bracket
  std::vector<HxFractionDensity> densities; // written passes, by draw
  // Tilted passes, by draw: an exponential of rate tilt + s on [0, L).
  struct Proposal {
    double scale;       // expm1(-rate L)
    double inverseRate; // 1 / rate
    double slopeShare;  // s / rate
    double logBound;    // s c: ln of the largest ratio of tilted density to proposal
  };
  std::vector<Proposal> proposals;
};

#endif
