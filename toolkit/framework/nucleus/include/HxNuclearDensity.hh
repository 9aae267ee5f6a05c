// Spherical number density of nucleon centres in a nucleus (normalised to A nucleons) with a
// fast sampler of the radius of one nucleon and the local Fermi momentum.
#ifndef HxNuclearDensity_hh
#define HxNuclearDensity_hh

#include <cstddef>
#include <cstdint>
#include <vector>

class HxNuclearDensity {
public:
  enum class Shape {
    Point,              // a single nucleon at the centre
    HarmonicOscillator, // (1 + alpha (r/a)^2) exp(-(r/a)^2); alpha = 0 is a Gaussian
    WoodsSaxon          // 1 / (1 + exp((r - R) / a))
  };

  // The density of nucleon centres the toolkit uses for the nucleus (A, Z): measured charge
  // densities with the proton's own size unfolded (the *FromCharge factories below), or a
  // shell-model oscillator for light nuclei without a fit. Throws std::invalid_argument for
  // A < 1, Z < 0 or Z > A.
  static HxNuclearDensity ForNucleus(int A, int Z);

  // Densities of nucleon centres whose folding with the proton's charge distribution (a
  // Gaussian of rms radius GetProtonChargeRadius()) has the given charge-density shape and
  // parameters; the mean square radius is the charge one less the proton's. Throw
  // std::invalid_argument where the charge density is too compact to contain the proton.
  // Exact for the Gaussian and the oscillator; the Woods-Saxon keeps its mean square radius
  // exactly and its surface width to first order in a / R.
  static HxNuclearDensity GaussianFromCharge(int A, double chargeRmsRadius);
  static HxNuclearDensity HarmonicOscillatorFromCharge(int A, double a, double alpha);
  static HxNuclearDensity WoodsSaxonFromCharge(int A, double R, double a);
  // Proton charge radius (mm), CODATA 2018.
  static double GetProtonChargeRadius();

  static HxNuclearDensity Point();
  // Gaussian exp(-r^2 / a^2) with the given root-mean-square radius (mm).
  static HxNuclearDensity Gaussian(int A, double rmsRadius);
  // Oscillator length a (mm) and dimensionless alpha >= 0.
  static HxNuclearDensity HarmonicOscillator(int A, double a, double alpha);
  // Half-density radius R and diffuseness a (mm).
  static HxNuclearDensity WoodsSaxon(int A, double R, double a);

  Shape GetShape() const { return shape; }
  int GetMassNumber() const { return massNumber; }
  // Woods-Saxon R or oscillator length a (mm); 0 for the point.
  double GetRadius() const { return radius; }
  // Woods-Saxon diffuseness (mm); 0 for the other shapes.
  double GetDiffuseness() const { return diffuseness; }
  // Oscillator alpha; 0 for the other shapes.
  double GetAlpha() const { return alpha; }

  // Nucleons per mm^3 at radius r (mm); the volume integral is A. Zero for the point.
  double GetDensity(double r) const { return centralDensity * GetRelativeDensity(r); }
  // rho(r) / rho(0); 0 for the point at r > 0.
  double GetRelativeDensity(double r) const;
  double GetCentralDensity() const { return centralDensity; }
  // Radius (mm) beyond which rho / rho(0) < 1e-3 (outermost crossing); for the point the
  // proton charge radius.
  double GetOuterRadius() const { return outerRadius; }
  // Radius (mm) up to which SampleRadius draws (rho / rho(0) = 1e-7 there).
  double GetSamplingRadius() const { return samplingRadius; }
  // Mean of r^2 over the density (mm^2).
  double GetMeanSquareRadius() const { return meanSquareRadius; }

  // Radius (mm) of one nucleon drawn from r^2 rho(r), for a flat number u in [0, 1): the
  // inverse of the cumulative distribution, a cubic in u between its values at the quantiles
  // k / 512 (see BuildQuantiles); monotonic, and 0 for u <= 0, the sampling radius for u >= 1.
  double SampleRadius(double u) const {
    // u <= 0 (and NaN) is the centre; the casts below need a non-negative argument.
    if (shape == Shape::Point || !(u > 0.0)) {
      return 0.0;
    }
    const double x = u * static_cast<double>(kQuantileCells);
    if (!(x >= static_cast<double>(kInnerFineCells) &&
          x < static_cast<double>(kQuantileCells - kOuterFineCells))) {
      return InvertFineTable(u);
    }
    // x lies in [3, 508) here: the signed conversion is one instruction, the unsigned one not.
    const auto k = static_cast<int>(x);
    const double t = x - static_cast<double>(k);
    const double* c = quantiles[k].c;
    return c[0] + t * (c[1] + t * (c[2] + t * c[3]));
  }
  // r[i] = SampleRadius(u[i]) for n numbers, bit for bit, without the per-call overhead.
  void SampleRadii(const double* u, std::size_t n, double* r) const;
  // Local Fermi momentum (MeV) hbar c (3 pi^2 f rho(r))^(1/3) of a species that makes up the
  // fraction f of the nucleons (two spin states each).
  double GetFermiMomentum(double r, double fraction) const;

private:
  HxNuclearDensity(Shape shape, int A, double radius, double diffuseness, double alpha);
  // Outermost radius where the relative density equals level (0 < level < 1).
  double SolveRelativeDensity(double level) const;
  double VolumeIntegral() const;
  void BuildTable();
  void BuildQuantiles(double weightTotal);
  // The inverse cumulative distribution from the fine table alone (density constant within
  // each of its cells): for the outermost quantile cells, where r(u) is not smooth.
  double InvertFineTable(double u) const;

  Shape shape;
  int massNumber;
  double radius;
  double diffuseness;
  double alpha;
  double wsNorm = 1.0; // 1 + exp(-R / a), so that the Woods-Saxon relative density is 1 at 0
  double centralDensity = 0.0;
  double outerRadius = 0.0;
  double samplingRadius = 0.0;
  double meanSquareRadius = 0.0;

  // Cumulative distribution of r on a uniform grid (cellR apart), normalised to 1, and a
  // guide table: guide[k] is the last cell whose lower edge has cdf <= k / guide.size().
  double cellR = 0.0;
  std::vector<double> cdf;
  std::vector<std::uint32_t> guide;
  // Quantile cells of the fast inverse (see BuildQuantiles), and the cells next to the centre
  // and to the sampling radius that are inverted on the fine table instead.
  static constexpr std::size_t kQuantileCells = 512;
  static constexpr std::size_t kInnerFineCells = 3;
  static constexpr std::size_t kOuterFineCells = 4;
  // Per quantile cell [k, k + 1) / 512: r = c[0] + t (c[1] + t (c[2] + t c[3])), t the
  // position of u within the cell.
  struct Cubic {
    double c[4];
  };
  std::vector<Cubic> quantiles;
};

#endif
