// The checks around the fragmentation of a string: its input before (flavours, finite
// four-momenta, a time-like sum with an axis) and its hadrons after (four-momentum to 1e-12 of
// its energy, charge, baryon number and strangeness exactly, every hadron with positive
// energy). Each failure raises HxHadronicException naming the string.
#ifndef HxStringChecks_hh
#define HxStringChecks_hh

#include "HxStringEnds.hh"
#include "detail/HxStringFrame.hh"

#include <string>

struct HxHadron;

class HxStringChecks {
public:
  static constexpr double kTolerance = 1e-12;
  // Input beyond these is refused: a component whose square overflows, and a string so fast
  // (E/M) that 1e-16 gamma^2 leaves its hadrons' masses no digits.
  static constexpr double kLargestComponent = 1e150; // MeV
  static constexpr double kLargestBoost = 1e6;       // the fastest strings at 43 TeV: 1e5

  struct Checked {
    int end1 = -1, end2 = -1; // HxFlavourTables numbers
    HxStringFrame frame;
  };

  // The string's ends and frame; index >= 0 names it as string `index` of an event.
  static Checked Prepare(const HxStringEnds& string, int index);
  // |sum of hadrons - string| / E (the four components' Euclidean norm); raises when above
  // kTolerance or when a quantum number differs.
  static double Verify(const HxStringEnds& string, const CLHEP::HepLorentzVector& momentum,
                       const HxHadron* begin, const HxHadron* end, int index);
  // "string (2, -1) p=(...) MeV m=... MeV" or "string 3 (2, -1) ...".
  static std::string Describe(const HxStringEnds& string, int index);
};

#endif
