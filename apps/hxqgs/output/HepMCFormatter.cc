// HepMC3 text of single events, and the frame of the file around them.
#include "output/HepMCFormatter.hh"

#include "generation/CollisionEvent.hh"
#include "output/HepMCWriter.hh"

#include <HepMC3/GenEvent.h>
#include <HepMC3/GenRunInfo.h>
#include <HepMC3/WriterAscii.h>

#include <stdexcept>

namespace hxqgs {

namespace {

constexpr const char* EndOfListing = "HepMC::Asciiv3-END_EVENT_LISTING";

} // namespace

HepMCFormatter::HepMCFormatter(const RunConfiguration& c, double sigma,
                               const std::string& rankBlock)
    : configuration(c), sigmaInelNN(sigma), runInfo(HepMCWriter::MakeRunInfo(c, rankBlock)) {
  // The frame: what a writer without events leaves (it ends the listing once, when destroyed).
  std::ostringstream empty;
  { const HepMC3::WriterAscii frame(empty, runInfo); }
  const std::string whole = empty.str();
  const std::size_t end = whole.rfind(EndOfListing);
  if (end == std::string::npos) {
    throw std::runtime_error("HepMC3 wrote no end of the event listing");
  }
  header = whole.substr(0, end);
  footer = whole.substr(end);
  // The writer holds its run information until the first event: one event, thrown away, so
  // that every later one is its own lines alone.
  writer = std::make_unique<HepMC3::WriterAscii>(text, runInfo);
  writer->write_event(HepMC3::GenEvent(runInfo, HepMC3::Units::GEV, HepMC3::Units::MM));
  text.str({});
}

HepMCFormatter::~HepMCFormatter() = default;

const std::string& HepMCFormatter::Format(const CollisionEvent& event) {
  formatted.clear();
  if (event.failed) {
    return formatted;
  }
  HepMC3::GenEvent record(runInfo, HepMC3::Units::GEV, HepMC3::Units::MM);
  HepMCWriter::Fill(record, event, configuration, sigmaInelNN);
  writer->write_event(record);
  formatted = text.str();
  text.str({});
  return formatted;
}

} // namespace hxqgs
