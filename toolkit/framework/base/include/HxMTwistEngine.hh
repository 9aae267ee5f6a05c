// A Mersenne Twister engine that returns, number for number, what CLHEP::MTwistEngine returns
// from the same state, but converts a whole block of 624 words to doubles at once, so that a
// draw is a load from a buffer and an array of draws a copy.
#ifndef HxMTwistEngine_hh
#define HxMTwistEngine_hh

#include <CLHEP/Random/RandomEngine.h>

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace CLHEP {
class MTwistEngine;
}

// MT19937 (Matsumoto and Nishimura, ACM TOMACS 8 (1998) 3). A draw of CLHEP's engine makes one
// number of the tempered word y and the raw word w it came from,
//   (w >> 11) 2^-53 + y 2^-32 + (2^-54 - 2^-100),
// which lies in (0, 1) with 53 bits; this engine makes the same doubles in the same order.
// Its state is that of CLHEP's engine (624 words and the count of words used), and it reads and
// writes CLHEP's vector state (engine id of MTwistEngine, 624 words, count), so a state moves
// between the two engines either way. The seldom used operations (seeding from a long, status
// files, streams) go through a CLHEP::MTwistEngine and give what it gives.
//
// CLHEP's engine works each word out at its draw and fills an array by one virtual call per
// number; this one twists and converts a block in two tight loops, hands single draws out of
// the buffer and copies arrays from it (bench_HxMTwistEngine).
class HxMTwistEngine final : public CLHEP::HepRandomEngine {
public:
  static constexpr int kWords = 624;
  static constexpr unsigned int kVectorStateSize = kWords + 2;

  HxMTwistEngine();                   // the state of a fresh CLHEP::MTwistEngine()
  explicit HxMTwistEngine(long seed); // the state of CLHEP::MTwistEngine(seed)
  ~HxMTwistEngine() override;

  double flat() override {
    if (next == kWords) {
      NextBlock();
    }
    return numbers[next++];
  }
  void flatArray(const int size, double* vect) override;

  // The whole generator state at once: 624 words, none of them used yet, so that the first draw
  // twists them (CLHEP's vector state with count 624).
  void SetWords(const std::array<std::uint32_t, kWords>& words);

  void setSeed(long seed, int) override;
  void setSeeds(const long* seeds, int) override;
  void saveStatus(const char filename[] = "MTwist.conf") const override;
  void restoreStatus(const char filename[] = "MTwist.conf") override;
  void showStatus() const override;
  std::string name() const override { return "HxMTwistEngine"; }

  std::ostream& put(std::ostream& os) const override;
  std::istream& get(std::istream& is) override;
  std::istream& getState(std::istream& is) override;
  std::vector<unsigned long> put() const override;
  bool get(const std::vector<unsigned long>& v) override;
  bool getState(const std::vector<unsigned long>& v) override;

  operator float() override;        // as CLHEP's: the tempered word times 2^-32, as a float
  operator unsigned int() override; // as CLHEP's: the tempered word

private:
  void NextBlock();    // twists the words and converts them all
  void ConvertWords(); // the numbers of the current words
  std::uint32_t TakeTempered();
  void CopyFrom(const CLHEP::MTwistEngine& engine);
  void CopyTo(CLHEP::MTwistEngine& engine) const;
  template <class Operation> void ThroughCLHEP(Operation&& operation);
  template <class Operation> void ThroughCLHEP(Operation&& operation) const;

  std::array<std::uint32_t, kWords> words{};
  std::array<double, kWords> numbers{};
  int next = kWords; // words used of the block (CLHEP's count)
};

#endif
