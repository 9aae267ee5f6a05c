// Two partons that become the ends of one string; the pair does not own them.
#include "HxPartonPair.hh"

#include "HxParton.hh"

HxPartonPair::HxPartonPair(HxParton* first, HxParton* second, int collisionType, int direction)
    : parton1(first), parton2(second), collisionType(collisionType), direction(direction) {}

// The partons travel on into a string, which takes them over.
HxPartonPair::~HxPartonPair() = default;

void HxPartonPairDeleter::operator()(HxPartonPair* pair) const {
  if (pair != nullptr) {
    delete pair->GetParton1();
    delete pair->GetParton2();
    delete pair;
  }
}
