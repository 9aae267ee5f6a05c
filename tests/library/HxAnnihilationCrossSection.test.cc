// Tests of the full list of annihilation channels and of the lookup of a pair's cross section.
#include "HxAnnihilationCrossSection.hh"

#include "HxASCCrossSection.hh"
#include "HxGammaAnnCrossSection.hh"
#include "HxVAnnihilationCrossSection.hh"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace {

// Checks the list of annihilation channels and the lookup that picks one for a pair of particle
// codes. The table below repeats the codes and parameters expected of each hadron channel, and
// Expected() turns a row into a cross section without calling the library. One test compares the
// list with the table entry by entry, the other asks for cross sections by pair, including pairs
// that match nothing.
struct Channel {
  int code1;
  int code2;
  double A;
  double B;
  double eta;
  double epsilon;
};

// The hadron-nucleon channels in list order.
constexpr Channel kChannels[] = {
    {211, 2212, 13.7, 27.8, 0.45, 0.079},   {211, 2112, 13.7, 27.8, 0.45, 0.079},
    {-211, 2212, 13.7, 35.9, 0.45, 0.079},  {-211, 2112, 13.7, 35.9, 0.45, 0.079},
    {111, 2212, 13.7, 35.9, 0.45, 0.079},   {111, 2112, 13.7, 35.9, 0.45, 0.079},
    {-321, 2212, 12.2, 26.4, 0.5, 0.079},   {-321, 2112, 12.2, 26.4, 0.5, 0.079},
    {-311, 2212, 12.2, 26.4, 0.5, 0.079},   {-311, 2112, 12.2, 26.4, 0.5, 0.079},
    {-2212, 2212, 22.0, 98.2, 0.46, 0.079}, {-2212, 2112, 22.3, 92.7, 0.46, 0.079},
    {-2112, 2112, 22.0, 98.2, 0.46, 0.079}, {-2112, 2212, 22.3, 92.7, 0.46, 0.079},
};
constexpr std::size_t kHadronChannels = sizeof(kChannels) / sizeof(kChannels[0]);

double Expected(const Channel& c, double x) {
  return c.A * std::pow(x, c.epsilon) + c.B * std::pow(x, -c.eta);
}

TEST(HxAnnihilationCrossSectionTest, BuildsFourteenHadronChannelsThenThePhoton) {
  const HxAnnihilationCrossSection all;
  const auto& channels = all.GetChannels();
  ASSERT_EQ(channels.size(), kHadronChannels + 1);
  // Rows and channels are paired by index, so the table must keep the order of the library's list.
  for (std::size_t i = 0; i < kHadronChannels; ++i) {
    SCOPED_TRACE(i + 1);
    const auto* channel = dynamic_cast<const HxASCCrossSection*>(channels[i]);
    // The cast gives null for a channel of another type; the assertion ends the test before it is
    // dereferenced.
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetFirstCode(), kChannels[i].code1);
    EXPECT_EQ(channel->GetSecondCode(), kChannels[i].code2);
    // At x = 1 both powers are 1 and only A + B is tested, 13.7 + 27.8 = 41.5 for the first row;
    // the larger values bring in the exponents.
    for (double x : {1., 10., 1000.}) {
      EXPECT_NEAR(channel->GetXsec(x), Expected(kChannels[i], x),
                  1e-12 * Expected(kChannels[i], x));
    }
  }
  EXPECT_NE(dynamic_cast<const HxGammaAnnCrossSection*>(channels.back()), nullptr);
}

TEST(HxAnnihilationCrossSectionTest, GetXsecUsesTheFirstChannelInCharge) {
  const HxAnnihilationCrossSection all;
  const HxGammaAnnCrossSection photon;
  for (const Channel& c : kChannels) {
    SCOPED_TRACE(testing::Message() << c.code1 << ", " << c.code2);
    EXPECT_DOUBLE_EQ(all.GetXsec(c.code1, c.code2, 10.), Expected(c, 10.));
    EXPECT_DOUBLE_EQ(all.GetXsec(c.code2, c.code1, 10.), Expected(c, 10.));
  }
  EXPECT_DOUBLE_EQ(all.GetXsec(22, 2212, 10.), photon.GetXsec(10.));
  EXPECT_DOUBLE_EQ(all.GetXsec(211, 22, 10.), photon.GetXsec(10.));
  // Pairs no channel is in charge of.
  for (const auto& [a, b] : {std::pair{211, 211}, {321, 2212}, {2212, 2212}, {-211, -2212}}) {
    // Signs matter: 321 with 2212 finds nothing although -321 with 2212 is in the table, and the
    // lookup then returns exactly zero.
    SCOPED_TRACE(testing::Message() << a << ", " << b);
    EXPECT_EQ(all.GetXsec(a, b, 10.), 0.);
  }
}

} // namespace
