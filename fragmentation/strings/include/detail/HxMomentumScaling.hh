// Exact four-momentum for bodies of new masses: in the rest frame of the bodies' sum, their
// three-momenta scaled by one factor so that their energies add up to that frame's mass.
#ifndef HxMomentumScaling_hh
#define HxMomentumScaling_hh

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

#include <vector>

// Bodies i with four-vectors p_i (their energies need not be on any shell) and masses m_i to
// keep. With P = sum p_i, M^2 = P^2 and the three-momenta q_i of the p_i in P's rest frame
// (they add up to zero), the bodies become (sqrt(lambda^2 q_i^2 + m_i^2), lambda q_i) there and
// are boosted back: they still add up to zero momentum, and
//   F(lambda) = sum sqrt(lambda^2 q_i^2 + m_i^2) - M
// rises from F(0) = sum m_i - M and is convex, so that the root lambda > 0 exists exactly when
// sum m_i < M (some q_i not zero) and Newton's method from lambda = 1 reaches it from the right
// after at most one step (the tangent of a convex function lies below it). The boost back takes
// (M, 0) to P itself, so that the bodies add up to P to rounding: exact four-momentum
// conservation, every mass kept, every body on its mass shell to the rounding of one boost.
class HxMomentumScaling {
public:
  // A factor above this means bodies without motion to speak of (their momenta in the frame
  // may be the rounding of a boost): refused, as HxEventFragmentation's exchanges refuse to
  // raise a pair's momentum more than this.
  static constexpr double kLargestFactor = 1e3;

  void Clear() { bodies.clear(); }
  void Add(const CLHEP::HepLorentzVector& p, double mass) { bodies.push_back({p, {}, mass, {}}); }

  // Finds the factor; false (nothing changed) when the masses do not fit below M, every body is
  // at rest in the frame (or the factor exceeds kLargestFactor), P is not time-like, or the
  // bodies after do not add up to P within 1e-13 of their energies or leave their shells by
  // more than 1e-13 of E (a frame moving too fast against the bodies for the digits).
  bool Solve();
  double GetFactor() const { return lambda; }
  // Body i after the scaling (after a successful Solve).
  CLHEP::HepLorentzVector GetMomentum(std::size_t i) const;

private:
  struct Body {
    CLHEP::HepLorentzVector p;
    CLHEP::Hep3Vector q; // in P's rest frame
    double mass;
    CLHEP::HepLorentzVector after;
  };
  bool Verify(const CLHEP::HepLorentzVector& total);
  std::vector<Body> bodies;
  CLHEP::HepLorentzVector velocity; // P / M
  double lambda = 1.;
};

#endif
