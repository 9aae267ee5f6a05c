// Fuzzes the flavour tables and splitters with arbitrary codes and random sequences: no crash,
// no leak, and every split they report carries a valid parton code.
#include "FuzzEngine.hh"

#include "HxBaryonSplitter.hh"
#include "HxMesonSplitter.hh"
#include "HxParticleTable.hh"
#include "HxSPBaryon.hh"

#include <cstdlib>

namespace {
// Codes near the supported ones are the interesting ones; sometimes any int.
int PickCode(hxfuzz::FuzzInput& in) {
  static const int codes[] = {2212, 2112, 3122, 3222, 3212, 3112, 3322, 3312, 3334, 2224, 2214,
                              2114, 1114, 3224, 3214, 3114, 3324, 3314, 211,  111,  321,  311,
                              130,  310,  221,  331,  113,  333,  22,   4122, 0,    11,   999};
  const std::uint8_t sel = in.Byte();
  if (sel < 200) {
    // The table has 33 codes: a selector of 40 gives index 7, code 3312, and an odd next byte
    // turns it into -3312.
    const int c = codes[sel % (sizeof codes / sizeof codes[0])];
    return (in.Byte() & 1) ? -c : c;
  }
  return int(in.U32());
}

// Accepts quark codes 1 to 9 and four-digit codes 1001 to 9999, of either sign. Zero fails, so a
// split that reports success but leaves an output at its starting 0 is a finding.
bool ValidParton(int code) {
  const int a = std::abs(code);
  return (a >= 1 && a <= 9) || (a > 1000 && a < 10000);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hxfuzz::FuzzInput in(data, size);
  hxfuzz::FuzzEngine engine(in, 64);
  const HxScopedEngine installed(engine);

  HxBaryonSplitter baryons;
  HxMesonSplitter mesons;
  const int rounds = in.Int(1, 16);
  for (int i = 0; i < rounds; ++i) {
    const int code = PickCode(in);
    int first = 0;
    int second = 0;
    // A false return is a valid outcome, so the outputs are checked only after success.
    if (baryons.SplitBarion(code, &first, &second)) {
      if (!ValidParton(first) || !ValidParton(second)) {
        hxfuzz::Finding("SplitBarion gave an invalid parton code");
      }
    }
    int diquark = 0;
    // From here on the results are not compared with anything; these calls are made to bring out
    // crashes and leaks.
    baryons.FindDiquark(code, in.Int(-4, 4), &diquark);
    int q = 0;
    int qbar = 0;
    mesons.SplitMeson(code, &q, &qbar);

    const HxParticleDefinition* type = HxParticleTable::GetParticleTable()->FindParticle(code);
    HxSPBaryon byType(type);
    // A second, independently picked code often names another baryon, so matching is also tried
    // between unlike tables, and in both directions. A code without a table gives null and skips
    // this part.
    const HxSPBaryon* table = baryons.GetSPBaryon(PickCode(in));
    if (table != nullptr) {
      int d = 0;
      table->MatchDiQuarkAndGetQuark(byType, d);
      byType.MatchDiQuarkAndGetQuark(*table, d);
      table->FindQuark(PickCode(in));
      table->GetProbability(PickCode(in));
    }
  }
  return 0;
}
