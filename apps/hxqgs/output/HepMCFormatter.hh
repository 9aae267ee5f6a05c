// The HepMC3 ASCII text of a run's events, one at a time, exactly as HepMC3's writer puts it in
// a file; and what that file holds before the first event and after the last. Workers of a
// parallel run format their own events with it, so that the parent only writes the text in
// index order and the file is the same for any number of jobs.
#ifndef hxqgs_HepMCFormatter_hh
#define hxqgs_HepMCFormatter_hh

#include <memory>
#include <sstream>
#include <string>

namespace HepMC3 {
class GenRunInfo;
class WriterAscii;
} // namespace HepMC3

namespace hxqgs {

class CollisionEvent;
class RunConfiguration;

class HepMCFormatter {
public:
  // sigmaInelNN in mb, negative when not available; rankBlock as for HepMCWriter.
  HepMCFormatter(const RunConfiguration& configuration, double sigmaInelNN,
                 const std::string& rankBlock = {});
  ~HepMCFormatter();
  HepMCFormatter(const HepMCFormatter&) = delete;
  HepMCFormatter& operator=(const HepMCFormatter&) = delete;

  // The lines of the event's record, from its E line on; empty for a failed event, which the
  // file leaves out. Valid until the next call.
  const std::string& Format(const CollisionEvent& event);
  // The version, the start of the listing and the run information; the end of the listing.
  const std::string& GetHeader() const { return header; }
  const std::string& GetFooter() const { return footer; }

private:
  const RunConfiguration& configuration;
  double sigmaInelNN;
  std::shared_ptr<HepMC3::GenRunInfo> runInfo;
  std::ostringstream text; // what the writer wrote since the last event was taken
  std::unique_ptr<HepMC3::WriterAscii> writer;
  std::string header;
  std::string footer;
  std::string formatted;
};

} // namespace hxqgs

#endif
