// Restores the four-momentum of one collision's strings: moves their end partons so that the
// strings together carry a given four-momentum (the projectile plus the wounded nucleons).
//
// Why it is needed. A softly split hadron hands its partons only its leading light-cone
// component (P+ for the projectile, P- for a target nucleon): the partons are massless with
// the hadron's transverse momentum shared to zero, so the hadron's other light-cone component,
// m_T^2 / P, and its own transverse momentum are lost. A diffractively excited projectile that
// is then split softly loses its whole excited mass that way. Diffractive split-ups conserve
// four-momentum exactly.
//
// The method. Every parton belongs to a side of the collision: the projectile's (side A, large
// P+ = E + pz) or a target nucleon's (side B, large P- = E - pz). The strings' sum Q is brought
// to the wanted total P in two steps, each a Lorentz transformation of a group of partons, so
// that every parton keeps its own mass and every string whose two ends lie on one side (a
// diffractive string) keeps its invariant mass exactly:
//
// 1. Transverse: all partons are boosted together, in the transverse direction n of
//    D = P_T - Q_T, so that Q's transverse momentum becomes P's. In the (E, p_n) plane Q has
//    mass mu^2 = E_Q^2 - Q_n^2 and must be moved to momentum P_n = Q_n + |D|, with energy
//    E' = sqrt(mu^2 + P_n^2); the velocity of that boost is
//        v = (P_n E_Q - Q_n E') / (E_Q E' - Q_n P_n),
//    which lies in (-1, 1) whenever mu^2 > 0. The boost keeps every string's mass.
// 2. Longitudinal: side A is boosted along z by a factor alpha of its partons' P+ (their P-
//    divided by alpha, pt unchanged), side B by a factor beta of its partons' P-. With the
//    side sums A+-, B+- after step 1 and the side invariants mA^2 = A+ A-, mB^2 = B+ B-, which
//    such boosts keep, the two light-cone conditions
//        alpha A+ + B+ / beta = P+,    A- / alpha + beta B- = P-
//    are the two-body problem of two systems of masses mA, mB sharing s = P+ P-. Its root in
//    which side A keeps moving forward is
//        alpha A+ = (s + mA^2 - mB^2 + lambda) / (2 P-),
//        beta  B- = (s + mB^2 - mA^2 + lambda) / (2 P+),
//    with the Kallen function lambda^2 = (s - (mA + mB)^2) (s - (mA - mB)^2)
//    (E. Byckling, K. Kajantie, Particle Kinematics, Wiley 1973, ch. IV). It exists when
//    sqrt(s) >= mA + mB.
// Rescaling the light-cone momenta of the two sides of a collision by one factor each is the
// usual way string models restore energy-momentum conservation after sharing momentum among
// partons; the transverse boost only moves the small transverse remainder.
//
// Only strings with one end on each side (soft strings) change their mass. Such a string is
// never pushed below its minimal mass, the sum of the catalogue masses of its two end partons:
// the lightest system its ends could form; one already lighter than that may not lose more
// than rounding. When that cannot be kept, when the equations have no solution or when an
// input is not finite, the balance reports why and leaves every parton as it was; the caller
// decides what to do and must count it.
//
// The collision axis is z, the projectile moving towards +z, as in the frames the model runs
// in. The cost is a few passes over the partons: 1 to 2 microseconds for the 15 to 20 strings
// of a p + Pb collision (bench/HxStringMomentumBalance.bench.cc).
//
// Nothing in the library calls this: the strings that the builders return are unchanged unless
// a driver applies the balance.
#ifndef HxStringMomentumBalance_hh
#define HxStringMomentumBalance_hh

#include <CLHEP/Vector/LorentzVector.h>
#include <CLHEP/Vector/ThreeVector.h>

#include <vector>

class HxExcitedString;
class HxPartonPair;

class HxStringMomentumBalance {
public:
  enum class Side { Projectile, Target };

  // One string of the collision and the sides its two partons come from. The string is not
  // owned; its partons are changed in place by a successful balance.
  struct Entry {
    HxExcitedString* string = nullptr;
    Side first = Side::Projectile;  // side of the string's first parton
    Side second = Side::Projectile; // side of its second parton
  };

  enum class Status {
    Unchanged,        // the strings already carry the total to rounding; nothing touched
    Balanced,         // partons moved; the sum equals the total to ResidualTolerance
    NonFinite,        // a NaN or infinite component in the total or in a parton
    MissingParton,    // a string lacks one of its partons
    NoLightCone,      // the total, or the strings' sum, is not time-like with P+ > 0 and P- > 0,
                      // or a side has no positive leading light-cone momentum
    NoSolution,       // sqrt(P+ P-) is below mA + mB: the sides are too heavy for the total
    BelowMinimalMass, // the solution would take a soft string below its minimal mass
    Imprecise         // the solution missed the total by more than ResidualTolerance
  };
  static constexpr int NumberOfStatuses = 8;
  // "unchanged", "balanced", "non_finite", "missing_parton", "no_light_cone", "no_solution",
  // "below_minimal_mass", "imprecise".
  static const char* StatusName(Status status);

  struct Result {
    Status status = Status::Unchanged;
    double projectileScale = 1.0;      // alpha: factor of the projectile side's P+
    double targetScale = 1.0;          // beta: factor of the target side's P-
    CLHEP::Hep3Vector transverseBoost; // velocity of step 1 (units of c)
    bool Succeeded() const { return status == Status::Unchanged || status == Status::Balanced; }
  };

  // Strings whose sum differs from the total by no more than this, relative to the total
  // energy, in energy and in every momentum component, are left as they are: a few roundings
  // of sums of tens of partons.
  static constexpr double AlreadyBalancedTolerance = 1e-15;
  // Largest deviation, relative to the total energy, that a balance may leave.
  static constexpr double ResidualTolerance = 1e-12;
  // Rounding allowed in a string's mass squared, relative to its energy squared: E^2 - p^2
  // loses about this much when the mass is small against the energy.
  static constexpr double MassRoundingSlack = 1e-14;

  // The sides of a string built from that parton pair: a soft pair joins the target's parton
  // with the projectile's antiparton (direction -1) or the projectile's parton with the
  // target's antiparton (+1); a diffractive pair has both partons from one hadron.
  static Entry MakeEntry(HxExcitedString* string, const HxPartonPair& pair);
  static Entry MakeEntry(HxExcitedString* string, int collisionType, int direction);

  // Sum of the catalogue masses of the string's two partons (0 for a missing parton or one the
  // catalogue lacks), MeV.
  static double MinimalMass(const HxExcitedString& string);

  // The balance's copy of the partons' four-momenta and sides. A caller that balances one
  // collision after another keeps one and hands it to every call, so that the balance
  // allocates nothing once the copy has room for the largest collision.
  class Workspace {
    friend class HxStringMomentumBalance;
    std::vector<CLHEP::HepLorentzVector> momenta;
    std::vector<Side> sides;
  };

  // Moves the partons of the strings so that their four-momenta add up to total, as described
  // above; on failure nothing is changed. Draws no random number.
  Result Balance(const std::vector<Entry>& strings, const CLHEP::HepLorentzVector& total) const;
  Result Balance(const std::vector<Entry>& strings, const CLHEP::HepLorentzVector& total,
                 Workspace& workspace) const;
};

#endif
