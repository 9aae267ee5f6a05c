// A one-dimensional histogram that keeps raw sums per bin (weights, squared weights, weighted
// x and x^2, entries), with underflow and overflow, so that histograms of separate runs can
// be added exactly.
#ifndef hxqgs_Histogram1D_hh
#define hxqgs_Histogram1D_hh

#include <cstddef>
#include <string>
#include <vector>

namespace hxqgs {

class Histogram1D {
public:
  struct Bin {
    double sumW = 0.0;
    double sumW2 = 0.0;
    double sumWX = 0.0;
    double sumWX2 = 0.0;
    double entries = 0.0;

    void Fill(double x, double w);
    Bin& operator+=(const Bin& other);
  };

  // Bin edges must be finite and strictly increasing, at least two of them
  // (std::invalid_argument otherwise).
  Histogram1D(std::string path, std::string title, std::vector<double> edges);
  static Histogram1D Uniform(std::string path, std::string title, int bins, double low,
                             double high);
  static Histogram1D Logarithmic(std::string path, std::string title, int bins, double low,
                                 double high);
  // One bin per integer value 0 .. maxValue, centred on the integers.
  static Histogram1D Integers(std::string path, std::string title, int maxValue);

  // A NaN x is not filled; it is only counted (GetNaNFills). A fill whose sums would not be
  // finite is counted (GetUnrepresentableFills): with an infinite weight it is left out, with
  // an x too large to square it counts in the underflow or overflow without its x moments.
  void Fill(double x, double weight = 1.0);
  // Adds another histogram with the same edges (std::invalid_argument otherwise).
  Histogram1D& operator+=(const Histogram1D& other);

  const std::string& GetPath() const { return path; }
  const std::string& GetTitle() const { return title; }
  void SetAxisLabels(std::string x, std::string y);
  const std::string& GetXLabel() const { return xLabel; }
  const std::string& GetYLabel() const { return yLabel; }

  const std::vector<double>& GetEdges() const { return edges; }
  std::size_t GetNumberOfBins() const { return bins.size(); }
  const Bin& GetBin(std::size_t i) const { return bins.at(i); }
  const Bin& GetUnderflow() const { return underflow; }
  const Bin& GetOverflow() const { return overflow; }
  // Sums over all bins, underflow and overflow included.
  Bin GetTotal() const;
  // Weighted mean and standard deviation of all filled values (NaN when empty).
  double GetMean() const;
  double GetStdDev() const;
  long long GetNaNFills() const { return nanFills; }
  long long GetUnrepresentableFills() const { return unrepresentableFills; }

private:
  std::string path;
  std::string title;
  std::string xLabel;
  std::string yLabel;
  // Equal bins in x or in log x, as Uniform and Logarithmic make them: a fill then guesses its
  // bin from (x - low) * scale or log(x / low) * scale and only checks it against the edges,
  // which alone decide.
  enum class Spacing { Arbitrary, Linear, Logarithmic };
  std::size_t FindBin(double x) const;

  std::vector<double> edges;
  std::vector<Bin> bins;
  Spacing spacing = Spacing::Arbitrary;
  double scale = 0.0; // bins per unit of x or of log x
  Bin underflow;
  Bin overflow;
  long long nanFills = 0;
  long long unrepresentableFills = 0;
};

} // namespace hxqgs

#endif
