// Tests of the photon's annihilation channel: any pair with a photon, the vector-meson sum.
#include "HxGammaAnnCrossSection.hh"

#include "HxVAnnihilationCrossSection.hh"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(HxGammaAnnCrossSectionTest, InChargeWhenEitherCodeIsThePhoton) {
  const HxGammaAnnCrossSection channel;
  struct Case {
    int a;
    int b;
    bool inCharge;
  };
  const Case cases[] = {
      {22, 2212, true},   {2212, 22, true},   {22, 22, true},      {22, -211, true},
      {111, 2212, false}, {-22, 2212, false}, {2212, 2212, false}, {113, 2212, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
    EXPECT_EQ(channel.InCharge(c.a, c.b), c.inCharge);
  }
}

TEST(HxGammaAnnCrossSectionTest, SumsRhoOmegaAndPhiChannelsOverPoint78) {
  // Owned and deleted through the base, as the channel list does.
  const std::unique_ptr<HxVAnnihilationCrossSection> channel =
      std::make_unique<HxGammaAnnCrossSection>();
  struct Case {
    double x;
    double xsec; // (2 (13.7 x^0.079 + 35.9 x^-0.45) + 12.2 x^0.079 + 26.4 x^-0.5) / 0.78
  };
  const Case cases[] = {{1., (13.7 + 35.9 + 13.7 + 35.9 + 12.2 + 26.4) / 0.78},
                        {10., 104.2617779160649},
                        {100., 88.01988225078667}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_NEAR(channel->GetXsec(c.x), c.xsec, 1e-12 * c.xsec);
  }
  EXPECT_NEAR(channel->GetXsec(1.), 176.67, 0.005);
}

} // namespace
