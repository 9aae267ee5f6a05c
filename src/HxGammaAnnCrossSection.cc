// The photon's annihilation channel: the photon couples through the light vector mesons,
// whose proton channels are summed.
#include "HxGammaAnnCrossSection.hh"

#include "HxASCCrossSection.hh"
#include "HxGamma.hh"
#include "HxParticleDefinition.hh"

HxGammaAnnCrossSection::HxGammaAnnCrossSection() {
  theChannels.reserve(3);
  theChannels.push_back(new HxASCCrossSection(113, 2212, 13.7, 35.9, 0.45, 0.079)); // rho0 p
  theChannels.push_back(new HxASCCrossSection(223, 2212, 13.7, 35.9, 0.45, 0.079)); // omega p
  theChannels.push_back(new HxASCCrossSection(333, 2212, 12.2, 26.4, 0.5, 0.079));  // phi p
}

HxGammaAnnCrossSection::~HxGammaAnnCrossSection() {
  for (HxASCCrossSection* channel : theChannels) {
    delete channel;
  }
  theChannels.clear();
}

bool HxGammaAnnCrossSection::InCharge(int code1, int code2) const {
  return code1 == HxGamma::Gamma()->GetPDGEncoding() || code2 == HxGamma::Gamma()->GetPDGEncoding();
}

double HxGammaAnnCrossSection::GetXsec(double x) const {
  double sum = 0.;
  for (const HxASCCrossSection* channel : theChannels) {
    sum += channel->GetXsec(x);
  }
  return sum / 0.78;
}
