// Base of the participants of a collision: holds the target nucleus model.
#ifndef HxVParticipants_hh
#define HxVParticipants_hh

#include <memory>

class HxV3DNucleus;

class HxVParticipants {
public:
  HxVParticipants();
  virtual ~HxVParticipants();
  HxVParticipants(const HxVParticipants&) = delete;
  HxVParticipants& operator=(const HxVParticipants&) = delete;

  // Samples a fresh configuration of the nucleus (A, Z) with the toolkit's nucleus model,
  // owned by this object, and holds it. Call once per collision for a new configuration.
  // Throws std::invalid_argument unless 1 <= A <= HxSampledNucleus::MaximumMassNumber (300)
  // and 0 <= Z <= A, before anything is made; the held nucleus then stays.
  virtual void Init(int A, int Z);
  // Holds a nucleus owned by the caller (null lets go of the held one).
  virtual void SetNucleus(HxV3DNucleus* nucleus);
  virtual HxV3DNucleus* GetWoundedNucleus() const;

protected:
  HxV3DNucleus* theNucleus = nullptr;

private:
  std::unique_ptr<HxV3DNucleus> ownedNucleus;
};

#endif
