// The QGS model's hadron that splits into valence and sea partons: two parton queues, the
// flavour splitters, and the diffractive and soft split-ups.
#ifndef HxQGSMSplitableHadron_hh
#define HxQGSMSplitableHadron_hh

#include "HxBaryonSplitter.hh"
#include "HxMesonSplitter.hh"
#include "HxVSplitableHadron.hh"

#include <CLHEP/Vector/ThreeVector.h>
#include <CLHEP/Vector/TwoVector.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

namespace CLHEP {
class HepLorentzVector;
class HepRandomEngine;
} // namespace CLHEP
class HxMasslessSplit;
class HxNucleon;
class HxParticleDefinition;
class HxParton;
class HxReactionProduct;
class HxSoftFractionSamplerCache;

class HxQGSMSplitableHadron : public HxVSplitableHadron {
public:
  HxQGSMSplitableHadron();
  HxQGSMSplitableHadron(const HxReactionProduct& primary, bool isForward);
  explicit HxQGSMSplitableHadron(const HxReactionProduct& primary);
  HxQGSMSplitableHadron(const HxNucleon& nucleon, bool isForward);
  explicit HxQGSMSplitableHadron(const HxNucleon& nucleon);
  // Deletes the partons still queued.
  ~HxQGSMSplitableHadron() override;

  // A diffractive split-up shares the hadron's four-momentum between its two valence partons,
  // both massless. The first one's transverse momentum t1 is drawn with |t1| <= mT - ptH (mT^2 =
  // P+ P-), which still lets |t1| + |pT - t1| exceed mT: no massless pair carries that, and the
  // light-cone root would leave one parton space-like. Such a t1 is drawn again (pt^2 and
  // angle, as often as needed), and the fixed (0.001, 0.001) MeV of a hadron with less than
  // 10 MeV of room is turned along its pT; whatever fitted draws as before. Only a hadron with
  // no room at all (mT <= ptH) keeps its pair off the shell: the second parton takes the rest,
  // the root of the negative discriminant counting as zero. GetDiffractiveSplitCounts says
  // which of these happened.
  // Non-finite four-momentum: a soft split-up raises (line 330 below) when E or pz is NaN or
  // infinite (px and py are not read); the diffractive one gives both partons non-finite momenta.
  // The momentum fractions of a soft split-up with more than six collisions (or with almost no
  // room above the minimum fractions) come from tilted passes: the same distribution as the
  // passes of independent SampleX draws, drawn with other numbers and at a cost that grows
  // like a power of the collision count (detail/HxSoftFractionSampler.hh).
  void SplitUp() override;
  void SetFirstParton(int) override {}
  void SetSecondParton(int) override {}
  // Back of the parton queue (last in, first out); null when empty. The caller owns it.
  HxParton* GetNextParton() override;
  // Front of the antiparton queue (first in, first out); null when empty.
  HxParton* GetNextAntiParton() override;

  bool IsForward() const { return isForward; }
  // What this hadron's diffractive split-up changed so that both partons stay massless.
  struct DiffractiveSplitCounts {
    int ptRedraws = 0;    // first transverse momenta drawn again
    int collinearPts = 0; // fixed ones turned along the hadron's pT
    int offShell = 0;     // split-ups that found no massless pair (a hadron without room)
    DiffractiveSplitCounts& operator+=(const DiffractiveSplitCounts& other);
  };
  const DiffractiveSplitCounts& GetDiffractiveSplitCounts() const { return diffractiveCounts; }
  // Samplers of the momentum fractions kept across hadrons, for a beam hadron whose energy
  // repeats (a split-up takes the same numbers with or without); null: none.
  void SetSamplerCache(std::shared_ptr<HxSoftFractionSamplerCache> cache) {
    samplerCache = std::move(cache);
  }

  // Exposed for tests and for callers that sample alone; none changes the hadron.
  // Raises HxHadronicException ("src/HxQGSMSplitableHadron", 150) after a line of its
  // arguments on Hxcout, before any draw, when no draw could pass the cut: maxPt2 < 0 (-inf
  // included), maxPt2 = 0 with meanPt2 > 0, or meanPt2 = +inf with a finite maxPt2. Otherwise
  // a NaN or -inf meanPt2 gives NaN components, a NaN maxPt2 cuts nothing, and +inf for both
  // gives non-finite ones.
  CLHEP::Hep3Vector GaussianPt(double meanPt2, double maxPt2) const;
  // Raises HxHadronicException ("src/HxQGSMSplitableHadron", 417) after a line of its
  // arguments on Hxcout when anXmin > 1 - (totalSea + 1) anXmin: so for anXmin = +inf. A NaN
  // or -inf anXmin returns NaN; a non-finite largeXPower leaves no envelope and x is uniform.
  double SampleX(double anXmin, int nSea, int totalSea, double largeXPower) const;
  // The two valence partons of a hadron of that type; the caller takes both. A type that
  // neither splitter knows (or none) raises HxHadronicException ("src/HxQGSMSplitableHadron",
  // 190) before any parton is made. SplitUp raises the same for such a hadron, and
  // ("src/HxQGSMSplitableHadron", 330) for a soft split-up of a hadron whose energy does not
  // exceed its mass, in both cases before any number is drawn.
  void GetValenceQuarkFlavors(const HxParticleDefinition* type, HxParton*& parton,
                              HxParton*& antiParton);

private:
  void InitParameters();
  void DiffractiveSplitUp();
  // The sharing of p by the valence pair, with a first transverse momentum that a massless
  // pair can carry.
  HxMasslessSplit DiffractiveSplit(const CLHEP::HepLorentzVector& p);
  // The soft split-up and its steps, in the order it takes them.
  void SoftSplitUp();
  // anXmin, shrunk until 2n partons fit; raises for a hadron it cannot split softly.
  double SoftMinimumFraction(const HxParticleDefinition* type, int n) const;
  // The n - 1 sea pairs; returns the sum of their transverse momenta.
  CLHEP::Hep2Vector AddSeaPairs(int n);
  // The valence pair, one of them balancing the transverse momenta.
  void AddValencePair(const HxParticleDefinition* type, const CLHEP::Hep2Vector& seaPt);
  double LargeXPower(const HxParticleDefinition* type) const;
  void SampleFractions(int n, double anXmin, double largeXPower);
  void DefineLightConeMomenta();
  HxParton* BuildSeaQuark(bool isAntiQuark, int flavour, CLHEP::HepRandomEngine& engine) const;
  // Whether GetValenceQuarkFlavors can split a hadron of this type (draws nothing).
  bool HasValenceFlavours(const HxParticleDefinition* type) const;

  bool isForward = false;
  // A queue of partons taken from either end, the first few held in place: a hadron queues
  // at most n partons per queue, all in one split-up, and most hadrons have few collisions,
  // so most split-ups allocate nothing but their partons. It does not own them.
  class PartonQueue {
  public:
    void Reserve(std::size_t count) {
      if (count > capacity) {
        Grow(count);
      }
    }
    void PushBack(HxParton* parton) {
      if (end == capacity) {
        Grow(2 * capacity);
      }
      Data()[end++] = parton;
    }
    bool Empty() const { return front == end; }
    std::size_t Size() const { return end - front; }
    HxParton* operator[](std::size_t i) const { return Data()[front + i]; }
    HxParton* Back() const { return Data()[end - 1]; }
    HxParton* PopBack() { return Data()[--end]; }
    HxParton* PopFront() { return Data()[front++]; }

  private:
    static constexpr std::size_t kInPlace = 4;
    HxParton* const* Data() const { return heap ? heap.get() : inPlace; }
    HxParton** Data() { return heap ? heap.get() : inPlace; }
    void Grow(std::size_t count) {
      std::unique_ptr<HxParton*[]> larger(new HxParton*[count]);
      std::copy(Data() + front, Data() + end, larger.get());
      end -= front;
      front = 0;
      heap = std::move(larger);
      capacity = count;
    }

    HxParton* inPlace[kInPlace] = {};
    std::unique_ptr<HxParton*[]> heap;
    std::size_t front = 0;
    std::size_t end = 0;
    std::size_t capacity = kInPlace;
  };

  PartonQueue partonQueue;     // quarks and anti-diquarks, taken from the back
  PartonQueue antiPartonQueue; // antiquarks and diquarks, taken from the front
  HxMesonSplitter mesonSplitter;
  HxBaryonSplitter baryonSplitter;

  double smallXExponent;
  double largeXExponent;
  double minimumPartonEnergy; // MeV
  double lightFlavourProbability;
  double softPtWidth;        // zero: no intrinsic pt in soft split-ups
  double diffractiveMeanPt2; // MeV^2
  double minimumPtComponent; // MeV
  std::shared_ptr<HxSoftFractionSamplerCache> samplerCache;
  DiffractiveSplitCounts diffractiveCounts;
};

#endif
