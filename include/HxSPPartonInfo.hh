// One way of splitting a baryon into a quark and a diquark, with its probability.
#ifndef HxSPPartonInfo_hh
#define HxSPPartonInfo_hh

#include <cstdint>

class HxSPPartonInfo {
public:
  HxSPPartonInfo(std::int32_t quark, std::int32_t diQuark, double probability)
      : quark(quark), diQuark(diQuark), probability(probability) {}

  std::int32_t GetQuark() const { return quark; }
  std::int32_t GetDiQuark() const { return diQuark; }
  double GetProbability() const { return probability; }

private:
  std::int32_t quark;
  std::int32_t diQuark;
  double probability;
};

#endif
