// A checked description of one run of the driver: projectile, target, beam energy, event
// range, seed and outputs, with the beam kinematics derived from them. Energies and masses in
// CLHEP units (MeV).
#ifndef hxqgs_RunConfiguration_hh
#define hxqgs_RunConfiguration_hh

#include <CLHEP/Units/SystemOfUnits.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class HxParticleDefinition;

namespace hxqgs {

class RunConfiguration {
public:
  // Below this beam momentum per nucleon the soft split-up of the projectile and the
  // diffraction threshold of the selection leave too little room; the driver refuses it.
  static inline const double MinimumMomentum = 3.0 * CLHEP::GeV;
  // The model is meant for momenta from about here; below it the driver warns.
  static inline const double RecommendedMomentum = 10.0 * CLHEP::GeV;
  // Far beyond the energies the pomeron parameters were fitted to (sqrt(s_NN) ~ 43 TeV).
  static inline const double MaximumMomentum = 1.0e9 * CLHEP::GeV;
  static constexpr int MaximumMassNumber = 300;
  static constexpr unsigned MaximumJobs = 1024;

  // Projectile.
  std::string projectileName;
  int projectilePdg = 2212;
  const HxParticleDefinition* projectile = nullptr;
  double projectileMass = 0.0;

  // Target nucleus.
  std::string targetName; // "Pb-208"
  int targetA = 208;
  int targetZ = 82;

  // Beam, per nucleon, in the rest frame of the target.
  double plab = 100.0 * CLHEP::GeV;  // momentum
  double elab = 0.0;                 // total energy of the projectile
  double nucleonMass = 0.0;          // mean nucleon mass of the target, (Z m_p + N m_n) / A
  double sqrtSNN = 0.0;              // of projectile + free nucleon at rest
  double rapidityNN = 0.0;           // rapidity of that centre-of-mass system in the lab
  std::string energyOption = "plab"; // which option gave the energy: plab, sqrt-snn or frame

  // The frame of the outputs (HepMC3 file, histograms, the summary's densities): the target at
  // rest, the nucleon-nucleon centre of mass, or two beams along z, the projectile's momentum
  // per nucleon along +z and the target's along -z (which then give the energy).
  enum class Frame { TargetAtRest, NucleonNucleon, Beams };
  Frame frame = Frame::TargetAtRest;
  double projectileBeamMomentum = 0.0; // with Frame::Beams, per nucleon
  double targetBeamMomentum = 0.0;

  // Events.
  std::uint64_t events = 10000;
  std::uint64_t firstEvent = 0;
  std::uint64_t seed = 1;
  // Processes generating events; changes nothing in the outputs, so it is kept out of the
  // records (options, command line).
  unsigned jobs = 1;

  // Whether the strings' four-momentum is balanced against the projectile and the wounded
  // nucleons (HxStringMomentumBalance); off, they are as the model builds them.
  bool balance = true;

  // What an event ends with: the strings only, or (the default) the hadrons they fragment into,
  // with every particle decayed that the stable set does not keep: the primary-particle
  // definition (c tau >= 1 cm), or every particle with decay channels (decayAll), and on top of
  // either the codes of stableCodes kept final.
  bool stringsOnly = false;
  bool decayAll = false;
  std::vector<int> stableCodes;

  // Outputs.
  std::string outputDirectory = "hxqgs-out";
  std::string hepmcPath; // empty: no HepMC3 output
  bool quiet = false;
  bool force = false;
  bool plots = true;

  // The effective options as (key, value) pairs in a fixed order, for the records.
  std::vector<std::pair<std::string, std::string>> options;
  std::string commandLine;

  bool IsPhoton() const { return projectilePdg == 22; }
  // PDG code of the target nucleus (100ZZZAAA0); a single proton or neutron keeps its own.
  int TargetPdg() const;

  // Beam kinematics of projectile mass m on nucleon mass M (MeV).
  static double SqrtSFromMomentum(double plab, double m, double M);
  // Momentum giving that sqrt(s); negative when sqrtS is below m + M.
  static double MomentumFromSqrtS(double sqrtS, double m, double M);
  // Momentum on a nucleon at rest that gives the sqrt(s) of two beams of momenta p (mass m,
  // along +z) and P (mass M, along -z).
  static double MomentumFromBeams(double p, double m, double P, double M);
  // Fills elab, sqrtSNN and rapidityNN from plab, projectileMass and nucleonMass.
  void DeriveKinematics();

  // The cores this process may run on (its affinity mask), at least 1: the default of jobs.
  static unsigned AvailableCores();
};

} // namespace hxqgs

#endif
