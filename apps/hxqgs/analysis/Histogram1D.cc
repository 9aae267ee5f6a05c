// Raw-sum histogram with arbitrary bin edges.
#include "analysis/Histogram1D.hh"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace hxqgs {

void Histogram1D::Bin::Fill(double x, double w) {
  sumW += w;
  sumW2 += w * w;
  sumWX += w * x;
  sumWX2 += w * x * x;
  entries += 1.0;
}

Histogram1D::Bin& Histogram1D::Bin::operator+=(const Bin& other) {
  sumW += other.sumW;
  sumW2 += other.sumW2;
  sumWX += other.sumWX;
  sumWX2 += other.sumWX2;
  entries += other.entries;
  return *this;
}

Histogram1D::Histogram1D(std::string path, std::string title, std::vector<double> edges)
    : path(std::move(path)), title(std::move(title)), edges(std::move(edges)) {
  if (this->edges.size() < 2) {
    throw std::invalid_argument("Histogram1D " + this->path + ": fewer than two edges");
  }
  for (std::size_t i = 0; i < this->edges.size(); ++i) {
    if (!std::isfinite(this->edges[i]) || (i > 0 && !(this->edges[i] > this->edges[i - 1]))) {
      throw std::invalid_argument("Histogram1D " + this->path +
                                  ": edges must be finite and increasing");
    }
  }
  bins.resize(this->edges.size() - 1);
}

Histogram1D Histogram1D::Uniform(std::string path, std::string title, int nBins, double low,
                                 double high) {
  if (nBins < 1) {
    throw std::invalid_argument("Histogram1D " + path + ": no bins");
  }
  std::vector<double> e(static_cast<std::size_t>(nBins) + 1);
  for (int i = 0; i <= nBins; ++i) {
    e[static_cast<std::size_t>(i)] = low + (high - low) * i / nBins;
  }
  Histogram1D h(std::move(path), std::move(title), std::move(e));
  h.spacing = Spacing::Linear;
  h.scale = nBins / (high - low);
  return h;
}

Histogram1D Histogram1D::Logarithmic(std::string path, std::string title, int nBins, double low,
                                     double high) {
  if (nBins < 1 || !(low > 0.0)) {
    throw std::invalid_argument("Histogram1D " + path + ": bad logarithmic binning");
  }
  std::vector<double> e(static_cast<std::size_t>(nBins) + 1);
  const double a = std::log(low);
  const double b = std::log(high);
  for (int i = 0; i <= nBins; ++i) {
    e[static_cast<std::size_t>(i)] = std::exp(a + (b - a) * i / nBins);
  }
  e.front() = low;
  e.back() = high;
  Histogram1D h(std::move(path), std::move(title), std::move(e));
  h.spacing = Spacing::Logarithmic;
  h.scale = nBins / (b - a);
  return h;
}

Histogram1D Histogram1D::Integers(std::string path, std::string title, int maxValue) {
  return Uniform(std::move(path), std::move(title), std::max(maxValue, 0) + 1, -0.5,
                 std::max(maxValue, 0) + 0.5);
}

void Histogram1D::Fill(double x, double weight) {
  if (std::isnan(x)) {
    ++nanFills; // belongs to no bin, and would spoil the moments of the totals
    return;
  }
  if (!std::isfinite(weight)) {
    ++unrepresentableFills; // its sums could not be written
    return;
  }
  if (!std::isfinite(weight * x * x)) {
    // An infinite x (log10 of an exact zero) or one whose square overflows: it is counted in
    // its outer bin, but its moments would make every sum of the totals infinite.
    ++unrepresentableFills;
    Bin& outer = x < edges.front() ? underflow : overflow;
    outer.sumW += weight;
    outer.sumW2 += weight * weight;
    outer.entries += 1.0;
    return;
  }
  if (x < edges.front()) {
    underflow.Fill(x, weight);
    return;
  }
  if (!(x < edges.back())) {
    overflow.Fill(x, weight);
    return;
  }
  bins[FindBin(x)].Fill(x, weight);
}

// The bin whose [low, high) holds x, for edges.front() <= x < edges.back().
std::size_t Histogram1D::FindBin(double x) const {
  if (spacing == Spacing::Arbitrary) {
    const auto it = std::upper_bound(edges.begin(), edges.end(), x);
    return static_cast<std::size_t>(it - edges.begin()) - 1;
  }
  // The guess may be a bin off where rounding puts x and an edge on different sides; the
  // steps below settle it on the edges, as the search would. Both loops end: edges.front() <= x
  // and x < edges.back().
  const double guess = spacing == Spacing::Linear ? (x - edges.front()) * scale
                                                  : std::log(x / edges.front()) * scale;
  std::size_t i = guess > 0.0 ? static_cast<std::size_t>(guess) : 0;
  i = std::min(i, bins.size() - 1);
  while (x < edges[i]) {
    --i;
  }
  while (!(x < edges[i + 1])) {
    ++i;
  }
  return i;
}

Histogram1D& Histogram1D::operator+=(const Histogram1D& other) {
  if (other.edges != edges) {
    throw std::invalid_argument("Histogram1D " + path + ": cannot add " + other.path +
                                " with different bin edges");
  }
  for (std::size_t i = 0; i < bins.size(); ++i) {
    bins[i] += other.bins[i];
  }
  underflow += other.underflow;
  overflow += other.overflow;
  nanFills += other.nanFills;
  unrepresentableFills += other.unrepresentableFills;
  return *this;
}

void Histogram1D::SetAxisLabels(std::string x, std::string y) {
  xLabel = std::move(x);
  yLabel = std::move(y);
}

Histogram1D::Bin Histogram1D::GetTotal() const {
  Bin total = underflow;
  for (const Bin& b : bins) {
    total += b;
  }
  total += overflow;
  return total;
}

double Histogram1D::GetMean() const {
  const Bin t = GetTotal();
  return t.sumW != 0.0 ? t.sumWX / t.sumW : std::numeric_limits<double>::quiet_NaN();
}

double Histogram1D::GetStdDev() const {
  const Bin t = GetTotal();
  if (t.sumW == 0.0) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const double mean = t.sumWX / t.sumW;
  return std::sqrt(std::max(0.0, t.sumWX2 / t.sumW - mean * mean));
}

} // namespace hxqgs
