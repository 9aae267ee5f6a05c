// The momentum fractions of one soft split-up: the 2n - 1 drawn fractions and the rest, by
// passes of independent draws (few collisions) or by exponentially tilted passes (many).
#ifndef HxSoftFractionSampler_hh
#define HxSoftFractionSampler_hh

#include "detail/HxFractionDensity.hh"

#include <cstddef>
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
// Tilted passes draw the first 2n - 2 excesses u_j from q_j ~ h_j(u) e^(-theta u), and the
// closing one, u_c of draw 2n - 2, given the room R = L - S' the others left (S' their sum).
// The kept passes' prefix must follow prod_j h_j(u_j) H_c(R), H_c(R) the integral of h_c
// up to R; the prefix of proposals follows prod_j h_j(u_j) e^(-theta S'), and since
// e^(-theta S') = e^(-theta L) e^(theta R), a weight proportional to e^(-theta R) H_c(R)
// gives that. H_c has no closed form; its envelope's integral G_c >= H_c does: the prefix
// is kept with probability e^(-theta R) G_c(R) / max_R (e^(-theta R) G_c(R)), u_c drawn from
// the envelope g_c restricted to [0, R), and the pass kept when u_c passes the test
// h_c / g_c, all else rejected as a whole. The G_c(R) cancel, and kept passes follow
// pi ~ prod_j h_j(u_j) h_c(u_c) 1[S' + u_c < L] exactly, for every theta >= 0. Against a
// weight e^(theta (sum u - L)) on every draw, integrating the closing draw out halves the
// passes per kept one (5.02 TeV: 9.6 to 4.9 at n = 31, 22 to 9 at n = 100).
// e^(-theta R) G_c(R) is log-concave (G_c is concave as g_c falls): its maximum is where
// g_c = theta G_c, found piece by piece; a margin of 1e-9 covers its rounding.
//
// The envelopes, relative to F_j, with phi(u) = (99 (m + u))^(-1/2): h_j / F_j = min(1,
// phi(u) B_j(u) / B_j(0)), and the brackets fall at least as fast as their tangent at u = 0
// (their logarithms are concave), B_j(u) / B_j(0) <= e^(-lambda_j u) with lambda_j = nSea_j
// c_a + c_b (c_a, c_b the brackets' logarithmic slopes at x = m; a hair less, for rounding).
// On a grid b_i shared by the draws (0, then x = m + b doubling from where the steepest
// draw's cap ends), phi(u) <= phi(b_i) on [b_i, b_i+1) (phi taken a hair high), so the tilted
// density is at most e^(-theta u) min(1, phi(b_i) e^(-lambda_j u)). Each draw's envelope is
// that bound: 1 e^(-theta u) up to the kink where phi(b_i) e^(-lambda_j u) reaches 1, then
// phi(b_i) e^(-(theta + lambda_j) u) piece by piece (the pieces beyond a decay of 1e-13
// merged into one that keeps the coefficient of its start). Each piece is an exponential drawn
// by inverting its integral (one logarithm); a candidate is kept when r times the envelope is
// at most min(1, phi B_j / B_j(0)) at u, which asks for e^(-lambda_j u) in the tail pieces
// and nothing transcendental in the flat one. The decays e^(-(theta + lambda_j) b_i) are
// products of e^(-(theta + c_b) b_i) and e^(-c_a b_i) per sea parton, and doubling x squares
// them (times e^(-c m)): a draw's envelope costs one exponential, not one a piece. phi falls
// by sqrt(2) over a piece: 1.03 to 1.25 candidates per draw, against 1.2 to 3 with one
// exponential and a cap-long constant before.
//
// The tilt. With Z = P_h(sum u < L) and M_j(theta) = E_hj[e^(-theta u)], a pass that weighs
// every draw by the tilt is kept with probability P(theta) = Z e^(-theta L) / prod_j
// M_j(theta). Since -M_j'/M_j = E_qj[u],
//   d ln P / d theta = sum_j E_qj[u] - L,   d^2 ln P / d theta^2 = -sum_j Var_qj[u] < 0:
// P is largest at the one theta whose tilted mean of sum u equals L (the saddle point of the
// Chernoff bound on Z), and there P ~ 1 / (theta sigma sqrt(2 pi)), sigma^2 the tilted variance
// of sum u: of order n^(-1/2) instead of exponentially small. (Mean below L at theta = 0: no
// tilt.) With the closing draw integrated out, the passes are kept more often by the factor
// M_c(theta) / max_R (e^(-theta R) G_c(R)) (times the closing test's acceptance) and the same
// theta stays the best: tilts 0.7 to 1.25 times it need more draws per kept pass (n = 7 to
// 100, 100 GeV/c to 5.02 TeV; at n = 100 already 1.6 times more at +-10 %). The tilted means
// come from a model of h_j with closed-form moments (error functions): h_j / F_j = min(1,
// (99 x)^(-1/2) B_j(u) / B_j(0)) with the bracket product B_j replaced by its tangent at u = 0,
// e^(-lambda_j u); theta then solves sum_j mean_j(theta) = L by Newton's method in ln(theta),
// the derivative of a tilted mean being minus its variance (two to four evaluations). The
// brackets are log-concave, so h_j falls relative to the model: the tilt that brings the
// model mean of sum u to L brings the true one just below L, on the side of the optimum where
// proposals are kept more often.
//
// Up to kExactCollisions = 6 collisions the written passes run, draw for draw, so that split-ups
// with few collisions draw the written model's numbers; above, and wherever the room L is too
// small for the written arithmetic, tilted passes. The written passes' cost grows
// exponentially with n (bench BM_FractionPasses, fractions of one split-up, tilt choice
// included, Release): at n = 7 written 18 us against tilted 4.4 us for a 100 GeV/c proton in
// the nucleon-nucleon frame (E = 6.9 GeV), 26 against 3.9 at E = 3 GeV and 11.5 against 7.7 at
// 5.02 TeV; at n = 10 written 37 to 420 us against tilted 6 to 11. (At n = 6 the tilted passes
// would already cost less, 3.8 against 12 us at 6.9 GeV and 6.0 against 7.3 at 5.02 TeV.)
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
  // The same into storage of 2n doubles the caller keeps (no allocation per split-up).
  bool TrySampleFractions(CLHEP::HepRandomEngine& engine, double* fractions) const;
  // u = x - anXmin of draw j (0 ... 2n - 2) from the tilted proposal q_j, without the pass
  // weight. Two flat draws per candidate.
  double DrawTiltedExcess(CLHEP::HepRandomEngine& engine, int draw) const;
  // The model's tilted mean of sum u, the quantity the tilt is chosen from.
  double ModelMeanExcess(double tilt) const;
  // Tilted samplers only: the closing draw's envelope weight G(R) below R, and the prefix
  // acceptance e^(-theta R) G(R) / max, which must not exceed 1, for a room R in [0, L].
  double ClosingWeight(double rest) const;
  double ClosingAcceptance(double rest) const;
  // The envelope of draw j (0 ... 2n - 2, tilted) or of the closing draw (2n - 1, untilted) at
  // u, relative to F_j: never below min(f_j, F_j)(m + u) / F_j times e^(-tilt u).
  double EnvelopeValue(int envelope, double u) const;

private:
  // Tilted passes: an envelope per draw, relative to F_j: 1 e^(-tilt u) on [0, kink), then
  // phi_i e^(-(tilt + slope) u) on tail pieces, i the grid point each belongs to.
  struct TailPiece {
    double start;       // u where the piece begins
    double decay;       // e^(-rate start)
    double cumulative;  // the envelope's weight below start
    double coefficient; // phi_i
    double scale;       // rate / coefficient
  };
  struct Envelope {
    double tilt;
    double inverseTilt; // 0 without tilt
    double slope;       // lambda_j, a hair below the tangent's
    double rate;        // tilt + slope
    double inverseRate;
    double kink;
    double flatWeight; // weight of [0, kink)
    double total;
    int firstPiece; // in pieces; pieceCount of them, then an end marker at u = L
    int pieceCount;
  };

  HxSoftFractionSampler(int n, double anXmin, double largeXPower, bool tilted, double tilt);

  struct TiltGrid;

  void PrepareWrittenDraws();
  void PrepareTiltedDraws();
  // One tilted envelope from its slope, tilt and the decays e^(-(tilt + slope) u) at the grid
  // points; its pieces go into pieces from used on, which it advances.
  // (Inline, defined where it is used.)
  inline Envelope BuildEnvelope(const TiltGrid& grid, double slope, double envelopeTilt,
                                const double* decays, int& used);
  bool TryWrittenPass(CLHEP::HepRandomEngine& engine, double* fractions) const;
  bool TryTiltedPass(CLHEP::HepRandomEngine& engine, double* fractions) const;
  void PrepareClosingBound();
  // One candidate of an envelope at weight t in [0, total), acceptance number r; whether kept.
  // (Inline, defined where it is used.)
  inline bool EnvelopeCandidate(const Envelope& e, int nSea, double t, double r, double& u) const;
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
  std::vector<Envelope> envelopes; // the 2n - 1 draws tilted, then the closing draw untilted
  std::vector<TailPiece> pieces;
  double closingMaximum = 0.0; // bound on e^(-tilt R) G(R) over R in [0, L]
};

// The samplers of earlier split-ups, by collision count, minimum fraction and large-x power:
// a sampler depends on nothing else and draws nothing while it is prepared, so one kept is one
// made anew. A beam hadron of one energy splits with the same minimum fraction in every
// collision, and its split-ups then skip the tilt's choice and the envelopes. Not for use on
// two threads at once.
class HxSoftFractionSamplerCache {
public:
  // Those of HxSoftFractionSampler::ForCollisions, valid until a call with other arguments.
  const HxSoftFractionSampler& ForCollisions(int n, double anXmin, double largeXPower);

private:
  // Enough for the collision counts of one beam; beyond, the least used entry is replaced.
  static constexpr std::size_t kEntries = 64;
  struct Entry {
    int n;
    double anXmin;
    double largeXPower;
    long uses; // lookups it answered
    HxSoftFractionSampler sampler;
  };
  std::vector<Entry> entries;
};

#endif
