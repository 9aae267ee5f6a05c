// HepMC3 ASCII output of the collisions: the two beams (status 4; the nucleus with its ion
// code 100ZZZAAA0), the wounded nucleons and the spectator remnant leaving the nucleus, the
// collision vertex that turns projectile and wounded nucleons into string-end partons, and
// one vertex per string with its two end partons and their colour flow; at hadron level each
// fragmented string's end vertex with its hadrons, and each decayed hadron's with its decay
// products. Momenta in the run's frame (--frame). GenHeavyIon carries
// the impact parameter, Npart, Ncoll, the collisions by kind and sigma_inel NN; spectator
// counts stay at -1 (Debian's HepMC3 3.1.2 cannot read them back). The status codes, the seed
// and the options are in GenRunInfo. The file appears under its name only when closed.
#ifndef hxqgs_HepMCWriter_hh
#define hxqgs_HepMCWriter_hh

#include "output/AtomicFile.hh"
#include "output/HepMCFormatter.hh"

#include <memory>
#include <string>

namespace HepMC3 {
class GenEvent;
class GenRunInfo;
} // namespace HepMC3

namespace hxqgs {

class CollisionEvent;
class RunConfiguration;

class HepMCWriter {
public:
  static constexpr int FinalStatus = 1;   // a final-state particle
  static constexpr int DecayedStatus = 2; // a particle that decayed
  static constexpr int BeamStatus = 4;
  static constexpr int StringStatus = 11;     // an unfragmented string
  static constexpr int PartonStatus = 12;     // a string-end parton
  static constexpr int FragmentedStatus = 13; // a string that gave hadrons
  static constexpr int WoundedStatus = 14;    // a wounded nucleon
  static constexpr int RemnantStatus = 15;    // the spectator nucleons together
  static constexpr int StringPdg = 92;        // the usual code of a string pseudo-particle
  static constexpr int FirstColourTag = 101;

  // sigmaInelNN in mb; negative when not available. rankBlock: for the file of one MPI rank,
  // "RANK RANKS FIRST COUNT" (its block of the event indices), written as the run attribute
  // rank_block, by which the files of the ranks are joined; empty otherwise.
  HepMCWriter(const std::string& path, const RunConfiguration& configuration, double sigmaInelNN,
              const std::string& rankBlock = {});
  ~HepMCWriter();
  HepMCWriter(const HepMCWriter&) = delete;
  HepMCWriter& operator=(const HepMCWriter&) = delete;

  // Adds the event; false once a write to the file has failed (GetError says why), so that the
  // run can stop at the first.
  bool Write(const CollisionEvent& event);
  // Adds an event's text as GetFormatter() made it (in a worker, say); the same result.
  bool WriteText(const std::string& text);
  HepMCFormatter& GetFormatter() { return formatter; }
  // "cannot write 'FILE': reason", empty while every write went through.
  std::string GetError() const;
  // Closes the file and gives it its name; throws std::runtime_error when writing failed.
  void Commit();
  // Gives the file up: nothing appears at its name (what a FIFO's reader got stays got).
  void Discard();

  static std::shared_ptr<HepMC3::GenRunInfo> MakeRunInfo(const RunConfiguration& c,
                                                         const std::string& rankBlock = {});
  // The event record of one collision.
  static void Fill(HepMC3::GenEvent& record, const CollisionEvent& event, const RunConfiguration& c,
                   double sigmaInelNN);
  static std::string StatusCodeDescription(bool hadronLevel);

private:
  AtomicFile file;
  HepMCFormatter formatter;
};

} // namespace hxqgs

#endif
