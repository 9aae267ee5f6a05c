// Draws the light-cone fraction z of a hadron from the Lund symmetric fragmentation function
// f(z) ~ z^-1 (1 - z)^a exp(-c / z), c = b mT^2 > 0, exactly, with a bounded rejection rate for
// every a >= 0 and c > 0.
#ifndef HxLundZSampler_hh
#define HxLundZSampler_hh

#include <vector>

namespace CLHEP {
class HepRandomEngine;
}

// In s = -ln z the density is, up to the constant e^-c,
//   q(s; c) = (1 - e^-s)^a exp(-c (e^s - 1)),  s > 0,
// whose logarithm h(s; c) = a ln(1 - e^-s) - c (e^s - 1) is concave (both terms are): q is
// log-concave, its maximum H at z0 = 2 / (1 + sqrt(1 + 4a / c)) (s = 0 for a = 0). An envelope
// for c: e^H on [sL, sR], and beyond the tangents of h at sL and sR (above h, h being concave),
// at the points where h has fallen by kDrop from H. q falls with c at every s, so the envelope
// for c0 is one for every c >= c0 too; and since e^s - 1 is small where q(s; c) lives (c (e^s - 1)
// stays of order one there), it stays close for c a little above c0. The envelopes are built
// once, for c on a grid of K points an octave from 2^-24 to 2^16 (K = max(16, 8 ceil(a)), so that
// a (2^(1/K) - 1) stays small, the loss where c is large); a draw takes the node at or below its
// c: no transcendental function to set up. Outside the grid the envelope is built for c itself
// (HxFragmentationStatistics::zSlowEnvelopes). tools/z_envelope.py scans a and c: the envelope's
// integral stays within 1.43 of q's (1.28 at the usual a and c); the tests check it.
//
// A try takes two numbers from the engine: the first picks the piece of the envelope and the
// point in it, the second keeps the point with probability q(s) / envelope(s). On the flat
// piece q(s; c) / e^H is at least exp of the chord through (sL, gL), (s0, 0), (sR, gR) of the
// node's h, less (c - c_node)(e^s - 1), and e^x >= 1 + x: below that the point is kept without
// evaluating q.
class HxLundZSampler {
public:
  static constexpr double kDrop = 0.6;
  static constexpr int kMinLog2 = -24;
  static constexpr int kMaxLog2 = 16;

  explicit HxLundZSampler(double a);

  // z in (0, 1); oneMinusZ = 1 - z to full precision also near z = 1; slow tells whether the
  // envelope was built for c itself. Raises HxHadronicException unless c is positive and finite.
  double Sample(double c, CLHEP::HepRandomEngine& engine, double& oneMinusZ, bool& slow) const;

  // The envelope that Sample uses for c, for the tests: its logarithm at s, and the logarithm
  // of its integral over s > 0. exp(h(s; c)) lies below it.
  double LogEnvelope(double c, double s) const;
  double LogEnvelopeIntegral(double c) const;

  double GetA() const { return a; }

private:
  // Logarithms relative to logScale, the flat piece's height.
  struct Envelope {
    double c = 0.;
    double logScale = 0.;
    double s0 = 0., sL = 0., sR = 0.;
    double gL = 0., lambdaL = 0., gR = 0., lambdaR = 0.;
    double invLambdaL = 0., invLambdaR = 0.;
    double chordL = 0., chordR = 0.; // slopes of the chord from s0 towards sL and sR
    double leftSpan = 0.;            // 1 - exp(-lambdaL sL)
    double areaFlat = 0., areaRight = 0., areaLeft = 0., area = 0.;
  };

  Envelope MakeEnvelope(double c) const;
  // The node's envelope for c, or one made for c itself in place.
  const Envelope& Choose(double c, Envelope& own, bool& slow) const;

  double a;
  int perOctave;
  std::vector<Envelope> nodes;
  // floor(perOctave log2 m) for the lower edge of each of 1024 bins of the mantissa m in [1, 2).
  std::vector<int> subOctave;
};

#endif
