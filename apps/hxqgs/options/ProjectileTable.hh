// Projectiles the driver can shoot: short names, their aliases and PDG codes. Only hadrons
// whose valence flavours the model can split, and the photon.
#ifndef hxqgs_ProjectileTable_hh
#define hxqgs_ProjectileTable_hh

#include <string>

namespace hxqgs {

class ProjectileTable {
public:
  struct Projectile {
    const char* name; // short name used in summaries ("p", "pi-", "gamma")
    int pdgCode;
  };

  // By short name or alias ("p", "proton", "anti_proton", "kaon+"; names are case-sensitive)
  // or by PDG code ("2212", "-211"); null when unknown or not supported.
  static const Projectile* Find(const std::string& nameOrCode);
  static const Projectile* FindByCode(int pdgCode);
  // The accepted short names, separated by spaces, for messages.
  static std::string AcceptedNames();
};

} // namespace hxqgs

#endif
