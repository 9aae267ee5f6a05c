// Draws the light-cone fraction z of a hadron from the Lund symmetric fragmentation function
// f(z) ~ z^-1 (1 - z)^a exp(-c / z), c = b mT^2 > 0, exactly, with a bounded rejection rate for
// every a >= 0 and c > 0.
#ifndef HxLundZSampler_hh
#define HxLundZSampler_hh

#include <memory>
#include <vector>

namespace CLHEP {
class HepRandomEngine;
}

// Up to the constant e^-c the density is g(z; c) = z^-1 (1 - z)^a exp(-c (1/z - 1)), which
// falls with c at every z (1/z - 1 >= 0) and has one maximum, at the root z0 in (0, 1] of
// (1 - a) z^2 - (1 + c) z + c = 0.
//
// Tables, for c in [2^-12, 2^10): on a grid of K nodes an octave (K = max(16, 8 ceil(a)), so
// that a (2^(1/K) - 1), the loss where c is large, stays small) each node c0 has a table for
// its interval [c0, c1): pieces of z between the points where ln g(z; c0) has fallen by
// 0.25, 0.5, ... 16 on either side of z0, and the two tails beyond. On a piece the envelope is
// the constant g(c0) at its end nearer z0 (g(c) <= g(c0) for c >= c0, and g is monotonic on the
// piece), and g(c1) at its far end bounds g from below. A try picks the piece by its area and the
// point in it with one number (Walker's alias method), and keeps the point with a second number
// v when v <= lower / upper (no function evaluated; 75 % of tries) or v upper <= g(z; c). A
// node's table is built when a draw first needs it. tools/z_envelope.py scans a from 0 to 6 and
// c: the envelope's integral stays within 1.24 of g's over the tables, 1.13 at the usual a and c.
//
// Elsewhere (a tuned b far from its value, or a hadron of mT above 30 GeV) the density of s =
// -ln z, q(s) = g(z) z, is log-concave, and its envelope is built for c itself: e^H on [sL,
// sR] and the tangents of ln q beyond, sL and sR where ln q has fallen by 0.6 from its maximum
// H (within 1.25 of q's integral there, 1.43 for any c; HxFragmentationStatistics::
// zSlowEnvelopes).
//
// A try takes two numbers from the engine either way.
class HxLundZSampler {
public:
  static constexpr int kMinLog2 = -12;
  static constexpr int kMaxLog2 = 10;

  explicit HxLundZSampler(double a);
  ~HxLundZSampler();
  HxLundZSampler(const HxLundZSampler&) = delete;
  HxLundZSampler& operator=(const HxLundZSampler&) = delete;

  // z in (0, 1); oneMinusZ = 1 - z; slow tells whether the envelope was built for c itself.
  // Raises HxHadronicException unless c is positive and finite, before any draw.
  double Sample(double c, CLHEP::HepRandomEngine& engine, double& oneMinusZ, bool& slow) const;
  // The same with the first try's two numbers given (drawn by the caller with its own), the
  // engine's only after that.
  double Sample(double c, const double* first, CLHEP::HepRandomEngine& engine, double& oneMinusZ,
                bool& slow) const;

  // The envelope that Sample uses for c, for the tests: its logarithm at z, an upper bound of
  // ln g(z; c), and the logarithm of its integral over z in (0, 1).
  double LogEnvelope(double c, double z) const;
  double LogEnvelopeIntegral(double c) const;

  double GetA() const { return a; }

private:
  struct Piece {
    double lo = 0., width = 0.;
    double upper = 0.; // envelope over e^logScale
    double ratio = 0.; // lower bound over upper
    double prob = 1., invProb = 1., invRest = 0.;
    int alias = 0;
  };
  struct Table {
    double c0 = 0.;
    double logScale = 0.; // ln g(z0; c0)
    double logArea = 0.;  // ln of the envelope's integral
    std::vector<Piece> pieces;
  };
  // The log-concave envelope in s = -ln z, logarithms relative to logScale.
  struct Envelope {
    double logScale = 0.;
    double s0 = 0., sL = 0., sR = 0.;
    double gL = 0., lambdaL = 0., gR = 0., lambdaR = 0.;
    double leftSpan = 0.; // 1 - exp(-lambdaL sL)
    double areaFlat = 0., areaRight = 0., areaLeft = 0., area = 0.;
  };

  static void Require(double c); // positive and finite, else HxHadronicException
  double Draw(double c, const double* first, CLHEP::HepRandomEngine& engine, double& oneMinusZ,
              bool& slow) const;
  double LogG(double c, double z) const; // ln g(z; c), exactly
  double Mode(double c) const;
  const Table* TableFor(double c) const; // null outside the tables' range
  std::unique_ptr<Table> MakeTable(double c0, double c1) const;
  static void BuildAlias(Table& t, double total);
  Envelope MakeEnvelope(double c) const;
  double SampleTable(const Table& t, double c, CLHEP::HepRandomEngine& engine,
                     const double* first) const;
  double SampleEnvelope(const Envelope& e, double c, CLHEP::HepRandomEngine& engine,
                        const double* first, double& oneMinusZ) const;

  double a;
  int perOctave;
  mutable std::vector<std::unique_ptr<Table>> tables; // by node, built when first needed
  std::vector<double> nodes;                          // c of each node, and the grid's end
  std::vector<int> subOctave; // floor(K log2 m) at the lower edge of bins of the mantissa m
};

#endif
