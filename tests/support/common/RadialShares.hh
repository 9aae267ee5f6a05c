// Expected share of sampled radii per bin for a nuclear density: r^2 rho(r) integrated by the
// midpoint rule out to the sampling radius, the last bin taking all beyond bins x width.
#ifndef RadialShares_hh
#define RadialShares_hh

#include "HxNuclearDensity.hh"

#include <algorithm>
#include <vector>

inline std::vector<double> RadialShares(const HxNuclearDensity& d, int bins, double width,
                                        int steps) {
  std::vector<double> share(bins + 1, 0.0);
  const double h = d.GetSamplingRadius() / steps;
  double total = 0.0;
  for (int i = 0; i < steps; ++i) {
    const double r = (i + 0.5) * h;
    const double w = r * r * d.GetRelativeDensity(r);
    share[std::min(bins, static_cast<int>(r / width))] += w;
    total += w;
  }
  for (double& s : share) {
    s /= total;
  }
  return share;
}

#endif
