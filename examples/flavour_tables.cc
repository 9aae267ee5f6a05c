// Prints the flavour tables of the model: the quark-diquark splits of every supported baryon,
// the valence flavours of the common mesons and the annihilation channels at a few x.
#include "HxASCCrossSection.hh"
#include "HxAnnihilationCrossSection.hh"
#include "HxBaryonSplitter.hh"
#include "HxGammaAnnCrossSection.hh"
#include "HxMesonSplitter.hh"
#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"
#include "HxSPBaryon.hh"
#include "HxSPPartonInfo.hh"
#include "HxScopedEngine.hh"

#include <CLHEP/Random/MTwistEngine.h>
#include <CLHEP/Random/Random.h>

#include <cstdio>
#include <string>

namespace {

// An unknown code prints as a question mark, so its row still appears and the null type is not
// dereferenced.
std::string NameOf(int code) {
  const HxParticleDefinition* type = HxParticleTable::GetParticleTable()->FindParticle(code);
  return type != nullptr ? type->GetParticleName() : "?";
}

void PrintBaryons() {
  std::printf("Quark-diquark splits of the baryon tables (in sampling order)\n\n");
  std::printf("%3s %6s  %-16s %6s %-14s %7s %-17s %s\n", "#", "code", "baryon", "quark", "",
              "diquark", "", "probability");
  const HxBaryonSplitter splitter;
  int position = 0;
  for (const HxSPBaryon* baryon : splitter.GetSPBaryons()) {
    ++position;
    const int code = baryon->GetDefinition()->GetPDGEncoding();
    // Number, code and name appear only beside a baryon's first split; later rows get blanks of
    // the same widths to keep the columns in line.
    bool first = true;
    for (const HxSPPartonInfo* info : baryon->GetPartonInfo()) {
      if (first) {
        std::printf("%3d %6d  %-16s", position, code, NameOf(code).c_str());
      } else {
        std::printf("%3s %6s  %-16s", "", "", "");
      }
      // The strings from NameOf are temporaries that live until the end of this statement, so
      // their c_str pointers hold during the printf; pointers stored beforehand would not.
      std::printf(" %6d %-14s %7d %-17s %.6f\n", info->GetQuark(), NameOf(info->GetQuark()).c_str(),
                  info->GetDiQuark(), NameOf(info->GetDiQuark()).c_str(), info->GetProbability());
      first = false;
    }
  }
  std::printf("\n");
}

void PrintMesons() {
  std::printf("Valence flavours of mesons (from the digits of the code)\n\n");
  std::printf("%6s  %-12s %6s %6s\n", "code", "meson", "quark", "anti");
  HxMesonSplitter splitter;
  for (int code : {211, -211, 111, 221, 331, 321, -321, 311, -311, 130, 310, 113, 333}) {
    int quark = 0;
    int antiQuark = 0;
    splitter.SplitMeson(code, &quark, &antiQuark);
    std::printf("%6d  %-12s %6d %6d\n", code, NameOf(code).c_str(), quark, antiQuark);
  }
  // The photon draws its flavour: show the sampled shares.
  CLHEP::MTwistEngine engine(20240101);
  // The engine's fixed seed makes the sampled shares repeat from run to run. The guard is declared
  // after the engine and so is destroyed first.
  const HxScopedEngine installed(engine);
  const int samples = 100000;
  int up = 0;
  for (int i = 0; i < samples; ++i) {
    int quark = 0;
    int antiQuark = 0;
    splitter.SplitMeson(22, &quark, &antiQuark);
    // Code 2 is the u quark; whatever else is drawn counts as d d-bar below. 80000 u draws out of
    // 100000 would print 80.0% and 20.0%.
    up += quark == 2 ? 1 : 0;
  }
  std::printf("%6d  %-12s u u-bar in %.1f%%, d d-bar in %.1f%% of %d samples\n\n", 22,
              NameOf(22).c_str(), 100. * up / samples, 100. * (samples - up) / samples, samples);
}

void PrintAnnihilation() {
  std::printf(
      "Annihilation channels: A x^eps + B x^-eta (photon: rho0, omega, phi sum / 0.78)\n\n");
  const double xs[] = {1., 10., 100., 1000.};
  std::printf("%3s  %-26s", "#", "pair");
  for (double x : xs) {
    // The cast keeps the label short, x=10 and not x=10.000000, and loses nothing only because
    // these x are whole numbers.
    const std::string label = "x=" + std::to_string(static_cast<int>(x));
    std::printf(" %16s", label.c_str());
  }
  std::printf("\n");
  const HxAnnihilationCrossSection all;
  int position = 0;
  for (const HxVAnnihilationCrossSection* channel : all.GetChannels()) {
    ++position;
    std::string pair = "photon + any";
    // The cast gives null for a channel that is not an HxASCCrossSection; such a channel keeps the
    // photon label set above.
    if (const auto* hadronic = dynamic_cast<const HxASCCrossSection*>(channel)) {
      pair = NameOf(hadronic->GetFirstCode()) + " + " + NameOf(hadronic->GetSecondCode());
    }
    std::printf("%3d  %-26s", position, pair.c_str());
    // The same array fills the heading and the rows, so a value added to xs gives both a new
    // column.
    for (double x : xs) {
      std::printf(" %16.4f", channel->GetXsec(x));
    }
    std::printf("\n");
  }
}

} // namespace

int main() {
  PrintBaryons();
  PrintMesons();
  PrintAnnihilation();
  return 0;
}
