// Quark-diquark decomposition of one baryon or antibaryon: an ordered list of splits with
// probabilities, and sampling from it. Every sampling query draws exactly one number.
#ifndef HxSPBaryon_hh
#define HxSPBaryon_hh

#include <vector>

class HxParticleDefinition;
class HxProton;
class HxNeutron;
class HxAntiProton;
class HxAntiNeutron;
class HxLambda;
class HxAntiLambda;
class HxSigmaPlus;
class HxSigmaZero;
class HxSigmaMinus;
class HxAntiSigmaPlus;
class HxAntiSigmaZero;
class HxAntiSigmaMinus;
class HxXiZero;
class HxXiMinus;
class HxAntiXiZero;
class HxAntiXiMinus;
class HxOmegaMinus;
class HxAntiOmegaMinus;
class HxSPPartonInfo;

class HxSPBaryon {
public:
  // Octet baryons, the Omega and their antiparticles, from their catalogue singletons.
  explicit HxSPBaryon(const HxProton* type);
  explicit HxSPBaryon(const HxNeutron* type);
  explicit HxSPBaryon(const HxAntiProton* type);
  explicit HxSPBaryon(const HxAntiNeutron* type);
  explicit HxSPBaryon(const HxLambda* type);
  explicit HxSPBaryon(const HxAntiLambda* type);
  explicit HxSPBaryon(const HxSigmaPlus* type);
  explicit HxSPBaryon(const HxSigmaZero* type);
  explicit HxSPBaryon(const HxSigmaMinus* type);
  explicit HxSPBaryon(const HxAntiSigmaPlus* type);
  explicit HxSPBaryon(const HxAntiSigmaZero* type);
  explicit HxSPBaryon(const HxAntiSigmaMinus* type);
  explicit HxSPBaryon(const HxXiZero* type);
  explicit HxSPBaryon(const HxXiMinus* type);
  explicit HxSPBaryon(const HxAntiXiZero* type);
  explicit HxSPBaryon(const HxAntiXiMinus* type);
  explicit HxSPBaryon(const HxOmegaMinus* type);
  explicit HxSPBaryon(const HxAntiOmegaMinus* type);
  // Spin-3/2 resonances by type; any other type gives an empty list.
  explicit HxSPBaryon(const HxParticleDefinition* type);
  ~HxSPBaryon();
  HxSPBaryon(const HxSPBaryon&) = delete;
  HxSPBaryon& operator=(const HxSPBaryon&) = delete;

  const HxParticleDefinition* GetDefinition() const { return theDefinition; }
  // The entries in sampling order.
  const std::vector<HxSPPartonInfo*>& GetPartonInfo() const { return thePartonInfo; }

  double GetProbability(int diQuark) const;
  int FindQuark(int diQuark) const;
  void FindDiquark(int quark, int& diQuark) const;
  // Baryon: first = quark, second = diquark; antibaryon: first = antidiquark, second =
  // antiquark. Both unchanged when the list is empty.
  void SampleQuarkAndDiquark(int& first, int& second) const;
  int MatchDiQuarkAndGetQuark(const HxSPBaryon& other, int& diQuark) const;

private:
  const HxParticleDefinition* theDefinition;
  std::vector<HxSPPartonInfo*> thePartonInfo;
};

#endif
