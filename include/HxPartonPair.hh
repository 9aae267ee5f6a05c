// Two partons that become the two ends of one string, with the kind of interaction that made
// them and the side of the collision of the first one. It does not own the partons; the owning
// pointer HxOwnedPartonPair does, until a string takes them over.
#ifndef HxPartonPair_hh
#define HxPartonPair_hh

#include <cstdint>
#include <memory>

class HxParton;

class HxPartonPair {
public:
  enum { DIFFRACTIVE = 1, SOFT = 2 };
  enum { PROJECTILE = 1, TARGET = -1 };

  HxPartonPair(HxParton* first, HxParton* second, int collisionType, int direction);
  ~HxPartonPair();

  HxParton* GetParton1() const { return parton1; }
  HxParton* GetParton2() const { return parton2; }
  int GetCollisionType() const { return collisionType; }
  int GetDirection() const { return direction; }
  // Forgets both partons once a string has taken them over, so that an owning pointer does not
  // delete them with the pair.
  void ReleasePartons() {
    parton1 = nullptr;
    parton2 = nullptr;
  }

private:
  HxParton* parton1;
  HxParton* parton2;
  std::int32_t collisionType;
  std::int32_t direction;
};

// Deletes the partons the pair still holds, then the pair: a pair taken from the participants
// carries the only references to its partons until a string takes them.
struct HxPartonPairDeleter {
  void operator()(HxPartonPair* pair) const;
};
using HxOwnedPartonPair = std::unique_ptr<HxPartonPair, HxPartonPairDeleter>;

#endif
