// Density of one light-cone momentum fraction of a soft split-up and its rejection envelope,
// with the constants of one sampling computed once and an acceptance test that mostly avoids pow.
#ifndef HxFractionDensity_hh
#define HxFractionDensity_hh

namespace CLHEP {
class HepRandomEngine;
}

// d^k for k >= 0 by squaring; the result carries at most k - 1 roundings.
inline double HxIntegerPower(double d, int k) {
  double result = 1.0;
  for (;;) {
    if (k & 1) {
      result *= d;
    }
    k >>= 1;
    if (k == 0) {
      return result;
    }
    d *= d;
  }
}

// f(x) = x^a (y^(a+1) - m^(a+1))^nSea (y^(b+1) - m^(b+1)), y = 1 - x - totalSea m, m = anXmin:
// x^a is the valence or sea parton's own small-x shape, the brackets the room left for nSea
// further partons of shape t^a and one last of shape t^b. F is the largest of 0 and the
// brackets at x = m times x^a on the grid x = 1/i, i = 1 ... 99; candidates are uniform on
// [m, U), U = 1 - (totalSea + 1) m, and kept when r F <= f(x).
class HxFractionDensity {
public:
  HxFractionDensity(double smallXPower, double anXmin, int nSea, int totalSea, double largeXPower);
  // The density of the same shape with otherSea in place of nSea: bit for bit what the
  // constructor gives, without again taking the pows that do not depend on nSea.
  HxFractionDensity WithSeaPartons(int otherSea) const;

  double Lower() const { return anXmin; }
  double Upper() const { return upper; }
  double Envelope() const { return envelope; }
  int SeaPartons() const { return nSea; }

  // f(x) evaluated with pow, factor by factor as the model writes it.
  double Density(double x) const;
  // The decision !(r F > Density(x)), bit for bit, but from square roots and products except
  // within a rigorous rounding margin of the boundary, where Density itself decides.
  bool Accepts(double x, double r) const;
  // One fraction: candidates from RandFlat on the engine, then a flat draw of the engine for
  // the acceptance, until one is kept (or the range holds the one value anXmin).
  double Sample(CLHEP::HepRandomEngine& engine) const;

private:
  // The shape of y^(b+1) that has a cheap exact-enough form: b = 0, 1 or 5/2.
  enum class LargeXForm { None, Linear, Square, ThreeAndHalf };

  // A value and a bound on its relative error, in units of the roundoff.
  struct RoundedValue {
    double value = 0.0;
    double roundings = 0.0;
  };
  // f sqrt(x), the product of the brackets, with an absolute margin that covers its distance
  // from the pow expression times sqrt(x); and sqrt(x) itself. Comparing r F sqrt(x) with the
  // product needs no division.
  struct ScaledDensity {
    double value = 0.0;
    double margin = 0.0;
    double rootX = 0.0;
  };

  // The decision where the fast density settles it (false: it does not, pow decides).
  // (Its steps are inline, defined where they are used, so that the per-candidate test
  // makes no calls.)
  inline bool FastDecision(double x, double r, bool& accepted) const;
  inline bool RejectedByBound(double x, double y, double threshold) const;
  inline RoundedValue LargeXPowerOf(double y, double sy) const;
  inline bool FastDensity(double x, double y, ScaledDensity& density) const;
  inline static bool Trusted(const ScaledDensity& density);
  inline bool DecideOutsideMargin(const ScaledDensity& density, double r, bool& accepted) const;
  inline bool Decide(double x, double r) const;
  double RoomPower(double y) const;
  // The envelope, the fast test's form and the bound from nSea and the brackets at the room.
  void SetUpForSea();

  double a;
  double b;
  double anXmin;
  int nSea;
  int totalSea;
  double seaRoom; // totalSea * anXmin, as in y = 1 - x - totalSea * anXmin
  double minA;    // anXmin^(a+1), 0 (unused) without sea partons
  double minB;    // anXmin^(b+1)
  // The envelope's factors: x^a at the grid point, the brackets at x = anXmin (the first 0,
  // unused, without sea partons).
  double gridXPower = 0.0;
  double firstBracketAtRoom = 0.0;
  double lastBracketAtRoom = 0.0;
  double envelope = 0.0;
  double upper;
  LargeXForm form = LargeXForm::None;
  // The bound f^2 <= y^boundPower / x, above boundLowestY, and the factor that covers the
  // roundings of both sides (infinite: no bound).
  int boundPower = 0;
  double boundLowestY = 0.0;
  double boundFactor = 0.0;
};

#endif
