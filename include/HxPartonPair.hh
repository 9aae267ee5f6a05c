// Two partons that become the two ends of one string, with the kind of interaction that made
// them and the side of the collision of the first one. It does not own the partons.
#ifndef HxPartonPair_hh
#define HxPartonPair_hh

#include <cstdint>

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

private:
  HxParton* parton1;
  HxParton* parton2;
  std::int32_t collisionType;
  std::int32_t direction;
};

#endif
