// The particle catalogue: one process-wide table of particle types, looked up by PDG code or
// name. Every lookup of one particle returns the same object.
#ifndef HxParticleTable_hh
#define HxParticleTable_hh

#include <memory>
#include <string>

class HxParticleDefinition;

class HxParticleTable {
public:
  static HxParticleTable* GetParticleTable();

  // null when the code or name is unknown; O(1) for the codes of the built-in catalogue.
  const HxParticleDefinition* FindParticle(int pdgCode) const;
  const HxParticleDefinition* FindParticle(const std::string& name) const;
  int Entries() const;
  const HxParticleDefinition* GetParticle(int index) const; // 0 <= index < Entries()

  HxParticleTable(const HxParticleTable&) = delete;
  HxParticleTable& operator=(const HxParticleTable&) = delete;
  ~HxParticleTable();

private:
  HxParticleTable();
  struct Impl;
  std::unique_ptr<Impl> impl;
};

#endif
