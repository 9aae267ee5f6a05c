// All annihilation channels, and the lookup of a pair's cross section.
#include "HxAnnihilationCrossSection.hh"

#include "HxASCCrossSection.hh"
#include "HxGammaAnnCrossSection.hh"

// Fills one ordered list with channels that the object owns, and a cross section is found by
// walking it from the front. The first channel that claims the pair evaluates its own formula, so
// push order sets priority and the gamma channel is asked last. The destructor frees what the
// constructor allocated.
HxAnnihilationCrossSection::HxAnnihilationCrossSection() {
  // Fourteen hadron channels and the gamma channel; the number is only a capacity, so a further
  // channel needs no change here to work.
  theChannels.reserve(15);
  // Pion-nucleon: the pi0 channels take the pi- coefficients.
  theChannels.push_back(new HxASCCrossSection(211, 2212, 13.7, 27.8, 0.45, 0.079));
  theChannels.push_back(new HxASCCrossSection(211, 2112, 13.7, 27.8, 0.45, 0.079));
  theChannels.push_back(new HxASCCrossSection(-211, 2212, 13.7, 35.9, 0.45, 0.079));
  theChannels.push_back(new HxASCCrossSection(-211, 2112, 13.7, 35.9, 0.45, 0.079));
  theChannels.push_back(new HxASCCrossSection(111, 2212, 13.7, 35.9, 0.45, 0.079));
  theChannels.push_back(new HxASCCrossSection(111, 2112, 13.7, 35.9, 0.45, 0.079));
  // K- and anti-K0 on nucleons.
  theChannels.push_back(new HxASCCrossSection(-321, 2212, 12.2, 26.4, 0.5, 0.079));
  theChannels.push_back(new HxASCCrossSection(-321, 2112, 12.2, 26.4, 0.5, 0.079));
  theChannels.push_back(new HxASCCrossSection(-311, 2212, 12.2, 26.4, 0.5, 0.079));
  theChannels.push_back(new HxASCCrossSection(-311, 2112, 12.2, 26.4, 0.5, 0.079));
  // Antinucleon-nucleon: like pairs (pbar p, nbar n) and unlike pairs share coefficients.
  theChannels.push_back(new HxASCCrossSection(-2212, 2212, 22.0, 98.2, 0.46, 0.079));
  theChannels.push_back(new HxASCCrossSection(-2212, 2112, 22.3, 92.7, 0.46, 0.079));
  theChannels.push_back(new HxASCCrossSection(-2112, 2112, 22.0, 98.2, 0.46, 0.079));
  theChannels.push_back(new HxASCCrossSection(-2112, 2212, 22.3, 92.7, 0.46, 0.079));
  theChannels.push_back(new HxGammaAnnCrossSection());
}

HxAnnihilationCrossSection::~HxAnnihilationCrossSection() {
  for (HxVAnnihilationCrossSection* channel : theChannels) {
    delete channel;
  }
  theChannels.clear();
}

// The hadron channels accept the codes in either order, so (2212, 211) finds the same entry as
// (211, 2212); at x = 1 both powers are 1 and it gives 13.7 + 27.8 = 41.5.
double HxAnnihilationCrossSection::GetXsec(int code1, int code2, double x) const {
  for (const HxVAnnihilationCrossSection* channel : theChannels) {
    if (channel->InCharge(code1, code2)) {
      return channel->GetXsec(x);
    }
  }
  // A pair that no channel claims has a cross section of zero, not an error.
  return 0.;
}
