// One projectile-nucleon interaction of a collision: the two hadrons (not owned) and the
// number of soft and diffractive collisions between them.
#ifndef HxInteractionContent_hh
#define HxInteractionContent_hh

class HxVSplitableHadron;

class HxInteractionContent {
public:
  explicit HxInteractionContent(HxVSplitableHadron* projectile) : projectile(projectile) {}
  // Leaves both hadrons alone.
  ~HxInteractionContent() = default;
  HxInteractionContent(const HxInteractionContent&) = delete;
  HxInteractionContent& operator=(const HxInteractionContent&) = delete;

  HxVSplitableHadron* GetProjectile() const { return projectile; }
  HxVSplitableHadron* GetTarget() const { return target; }
  void SetTarget(HxVSplitableHadron* t) { target = t; }

  int GetNumberOfSoftCollisions() const { return softCollisions; }
  void SetNumberOfSoftCollisions(int n) { softCollisions = n; }
  int GetNumberOfDiffractiveCollisions() const { return diffractiveCollisions; }
  void SetNumberOfDiffractiveCollisions(int n) { diffractiveCollisions = n; }

private:
  HxVSplitableHadron* projectile;
  HxVSplitableHadron* target = nullptr;
  int softCollisions = 0;
  int diffractiveCollisions = 0;
};

#endif
