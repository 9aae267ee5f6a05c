// Command-line and configuration-file options of the driver, and the checks of their values.
#include "options/OptionParser.hh"

#include "options/ElementTable.hh"
#include "options/FileKind.hh"
#include "options/ProjectileTable.hh"
#include "options/TextEscape.hh"

#include "HxParticleDefinition.hh"
#include "HxParticleTable.hh"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hxqgs {

#ifndef HXQGS_VERSION
// Used when the build defines no version of its own; --version prints it after the program name.
#define HXQGS_VERSION "0.0.0"
#endif

namespace {

// Adds the quotes and nothing else. Control characters in a user's text stay in the message and
// are escaped once, for the whole line, where Parse prints it.
std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

// A finite decimal number, the whole text and nothing else. outOfRange: a number all the same,
// but too small or too large for a double (1e-320, 1e400).
bool ParseNumber(const std::string& text, double& value, bool& outOfRange) {
  // Cleared first, so that a false return with outOfRange still false means that the text is no
  // number. Callers choose between two different messages by this.
  outOfRange = false;
  // strtod skips leading white space, so " 5" would pass the test of the end pointer below. So
  // would an empty text, where the end pointer equals both the start and the end of the text.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) {
    return false;
  }
  // strtod sets errno on a range error but never clears it, so a value left by an earlier call
  // would read as ERANGE.
  errno = 0;
  char* end = nullptr;
  // The end pointer has to reach the last character: "50GeV" stops after 50 and is refused. A text
  // with an embedded NUL is refused the same way, since strtod stops there while size() counts on.
  const double v = std::strtod(text.c_str(), &end);
  // strtod also reads hexadecimal numbers; a user writing "0x10" GeV most likely erred.
  if (end != text.c_str() + text.size() || text.find_first_of("xX") != std::string::npos) {
    return false;
  }
  // This comes before the test for a finite value because an overflow returns infinity: 1e400 has
  // to be reported as out of range, not as something that is no number.
  if (errno == ERANGE) {
    outOfRange = true;
    return false;
  }
  // strtod also reads the words inf and nan, without setting ERANGE; they end here as no number.
  if (!std::isfinite(v)) {
    return false;
  }
  // Written on success only, so after a refusal the caller's variable keeps the value it started
  // with.
  value = v;
  return true;
}

// The refusal of a number no double holds, with what the option accepts.
Check RefuseOutOfRange(const std::string& option, const std::string& text,
                       const std::string& accepts) {
  return Check::Refuse("--" + option + ": " + Quote(text) + " is out of range; accepts " + accepts);
}

// A whole number from 0 to 2^64 - 1: digits only, an optional leading '+'.
bool ParseUnsigned(const std::string& text, std::uint64_t& value) {
  // The digits are checked before strtoull sees them, because it would accept leading white space
  // and turn "-1" into 2^64 - 1. A lone "+" is refused too, as its size equals start.
  const std::size_t start = (!text.empty() && text[0] == '+') ? 1 : 0;
  if (text.size() == start || text.find_first_not_of("0123456789", start) != std::string::npos) {
    return false;
  }
  // With digits only, the remaining failure is a number too large: 18446744073709551616 sets
  // ERANGE, one less is accepted. errno has to be cleared for that test to mean anything.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str() + start, &end, 10);
  if (errno == ERANGE || *end != '\0') {
    return false;
  }
  value = static_cast<std::uint64_t>(v);
  return true;
}

// Takes a momentum or energy in internal units and gives its number in GeV: 158000 MeV becomes
// "158". Ten significant digits keep 1e9 written out as 1000000000, where the default six would
// give 1e+09. Longer values are rounded, so the text need not read back as the same double;
// ShortestText serves where it must.
std::string FormatGeV(double valueMeV) {
  std::ostringstream os;
  os.precision(10);
  os << valueMeV / CLHEP::GeV;
  return os.str();
}

// The beam momentum from a centre-of-mass energy per nucleon pair, within the model's range;
// parsed false when the text was no number. shown is the value as the user wrote it.
Check AcceptSqrtS(bool parsed, double v, const std::string& shown, RunConfiguration& c) {
  // Both masses must be set by now, by CheckProjectile and CheckTarget: the limits of the
  // centre-of-mass energy are the fixed limits of the beam momentum converted with them, so they
  // differ from one projectile and target to the next.
  const double m = c.projectileMass;
  const double M = c.nucleonMass;
  const double minimumSqrtS =
      RunConfiguration::SqrtSFromMomentum(RunConfiguration::MinimumMomentum, m, M);
  const double maximumSqrtS =
      RunConfiguration::SqrtSFromMomentum(RunConfiguration::MaximumMomentum, m, M);
  c.energyOption = "sqrt-snn";
  if (!parsed) {
    return Check::Refuse(
        "--sqrt-snn: expected the centre-of-mass energy per nucleon pair in GeV, a "
        "number, got " +
        Quote(shown));
  }
  const double sqrtS = v * CLHEP::GeV;
  // Written as negated comparisons so that a NaN is refused as well. ParseNumber lets none
  // through, but Configure hands its number over directly, without that test.
  if (!(sqrtS >= minimumSqrtS) || !(sqrtS <= maximumSqrtS)) {
    return Check::Refuse(
        "--sqrt-snn: accepts " + FormatGeV(minimumSqrtS) + " to " + FormatGeV(maximumSqrtS) +
        " GeV for a " + c.projectileName + " beam on " + c.targetName + " (beam momenta " +
        FormatGeV(RunConfiguration::MinimumMomentum) + " to " +
        FormatGeV(RunConfiguration::MaximumMomentum) + " GeV/c per nucleon), got " + shown);
  }
  c.plab = RunConfiguration::MomentumFromSqrtS(sqrtS, m, M);
  // Rounding can put a value given exactly at the limit a hair below it.
  c.plab = std::max(c.plab, RunConfiguration::MinimumMomentum);
  return {};
}

// The text form of the option. It only reads the number and leaves the range to AcceptSqrtS, which
// Configure calls too, so a typed value and a written one meet the same limits and messages.
Check MomentumFromSqrtS(const std::string& sqrtText, RunConfiguration& c) {
  double v = 0.0;
  bool outOfRange = false;
  const bool parsed = ParseNumber(sqrtText, v, outOfRange);
  // ParseNumber returned false here as well, so this has to come first: AcceptSqrtS would answer
  // 1e400 with "expected a number".
  if (outOfRange) {
    c.energyOption = "sqrt-snn";
    return RefuseOutOfRange("sqrt-snn", sqrtText,
                            "centre-of-mass energies per nucleon pair of beam momenta from " +
                                FormatGeV(RunConfiguration::MinimumMomentum) + " to " +
                                FormatGeV(RunConfiguration::MaximumMomentum) +
                                " GeV/c per nucleon");
  }
  return AcceptSqrtS(parsed, v, sqrtText, c);
}

// The counterpart of AcceptSqrtS for a momentum given directly. The limits apply to the momentum
// itself, so no masses are needed. A value of 100 becomes 100000 MeV/c, and c.plab changes only
// after the range check has passed.
Check AcceptPlab(bool parsed, double v, const std::string& shown, RunConfiguration& c) {
  c.energyOption = "plab";
  if (!parsed) {
    return Check::Refuse("--plab: expected the beam momentum per nucleon in GeV/c, a number, got " +
                         Quote(shown));
  }
  const double p = v * CLHEP::GeV;
  if (!(p >= RunConfiguration::MinimumMomentum) || !(p <= RunConfiguration::MaximumMomentum)) {
    return Check::Refuse("--plab: accepts beam momenta from " +
                         FormatGeV(RunConfiguration::MinimumMomentum) + " to " +
                         FormatGeV(RunConfiguration::MaximumMomentum) +
                         " GeV/c per nucleon (the model's range), got " + shown);
  }
  c.plab = p;
  return {};
}

// As in MomentumFromSqrtS, a number that no double holds is answered before AcceptPlab, which
// would take the failed parse for a text that is no number.
Check MomentumFromPlab(const std::string& plabText, RunConfiguration& c) {
  double v = 0.0;
  bool outOfRange = false;
  const bool parsed = ParseNumber(plabText, v, outOfRange);
  if (outOfRange) {
    c.energyOption = "plab";
    return RefuseOutOfRange("plab", plabText,
                            "beam momenta from " + FormatGeV(RunConfiguration::MinimumMomentum) +
                                " to " + FormatGeV(RunConfiguration::MaximumMomentum) +
                                " GeV/c per nucleon (the model's range)");
  }
  return AcceptPlab(parsed, v, plabText, c);
}

// The beam momentum on a target at rest of two beams "P1,P2" (GeV/c per nucleon, the
// projectile's along +z, the target's along -z), within the model's range.
Check MomentumFromBeams(const std::string& text, RunConfiguration& c) {
  const std::string accepts = "; accepts target, nn, or the two beams' momenta per nucleon in "
                              "GeV/c as P1,P2 (the projectile's along +z, the target's along -z; "
                              "P1 > 0, P2 >= 0) such as 4000,1580";
  const std::size_t comma = text.find(',');
  double p1 = 0.0;
  double p2 = 0.0;
  bool outOfRange[2] = {false, false};
  // The text is split at its first comma, and each side must be a number by itself. "4000,1580"
  // gives 4000 and 1580; "1,2,3" leaves "2,3" for the second number and is refused, and so is a
  // space after the comma. The second side is not read when the first one fails.
  if (comma == std::string::npos || !ParseNumber(text.substr(0, comma), p1, outOfRange[0]) ||
      !ParseNumber(text.substr(comma + 1), p2, outOfRange[1])) {
    // A failed parse means either a number too large or small for a double, or a text that is no
    // pair of numbers, such as a misspelt frame name. The flags tell them apart for the message.
    if (outOfRange[0] || outOfRange[1]) {
      return Check::Refuse("--frame: beam momenta " + Quote(text) + " out of range" + accepts);
    }
    return Check::Refuse("--frame: unknown frame " + Quote(text) + accepts);
  }
  // The projectile has to move, while a target momentum of exactly 0, a target at rest, is
  // accepted.
  if (!(p1 > 0.0) || !(p2 >= 0.0)) {
    return Check::Refuse("--frame: beam momenta " + Quote(text) + " out of range" + accepts);
  }
  // These fields are written before the last range check, so after a refusal the configuration is
  // partly changed and must not be used.
  c.energyOption = "frame";
  c.frame = RunConfiguration::Frame::Beams;
  c.projectileBeamMomentum = p1 * CLHEP::GeV;
  c.targetBeamMomentum = p2 * CLHEP::GeV;
  // The masses of projectile and nucleon enter here, which is why CheckProjectile and CheckTarget
  // have to run before the frame is checked.
  const double p = RunConfiguration::MomentumFromBeams(c.projectileBeamMomentum, c.projectileMass,
                                                       c.targetBeamMomentum, c.nucleonMass);
  // The limits hold for the equivalent momentum on a target at rest, not for the two beams one by
  // one; the message therefore names the momentum that the pair came to.
  if (!(p >= RunConfiguration::MinimumMomentum) || !(p <= RunConfiguration::MaximumMomentum)) {
    return Check::Refuse("--frame: the beams " + text + " give a beam momentum of " + FormatGeV(p) +
                         " GeV/c per nucleon on a target at rest; accepts " +
                         FormatGeV(RunConfiguration::MinimumMomentum) + " to " +
                         FormatGeV(RunConfiguration::MaximumMomentum) +
                         " GeV/c (the model's range)");
  }
  c.plab = p;
  return {};
}

// The kinematics of the beam momentum found, and the warning below the model's range.
Check FinishEnergy(RunConfiguration& c, std::vector<std::string>& warnings) {
  // Runs once the momentum, the target and both masses are final. Every way of giving the energy
  // ends here, including the one where no option was given and the default momentum stands, so the
  // derived values always belong to c.plab.
  c.DeriveKinematics();
  // A momentum from MinimumMomentum up to this limit is accepted with a warning only; one exactly
  // at the limit gives none.
  if (c.plab < RunConfiguration::RecommendedMomentum) {
    warnings.push_back("a beam momentum of " + FormatGeV(c.plab) +
                       " GeV/c per nucleon is below the " +
                       FormatGeV(RunConfiguration::RecommendedMomentum) +
                       " GeV/c from which the QGS model is meant to apply");
  }
  return {};
}

// plabText and sqrtText are null when the option was not given (an empty text is an error);
// with neither the configuration's default momentum stays.
Check CheckEnergy(const std::string* plabText, const std::string* sqrtText, RunConfiguration& c,
                  std::vector<std::string>& warnings) {
  // The pointers, not the texts, say whether an option was given, so --plab with an empty text
  // reaches ParseNumber and is refused. Were both set, the centre-of-mass energy would win;
  // CheckCollision refuses that case beforehand.
  if (sqrtText != nullptr || plabText != nullptr) {
    const Check check =
        sqrtText != nullptr ? MomentumFromSqrtS(*sqrtText, c) : MomentumFromPlab(*plabText, c);
    if (!check.ok) {
      return check;
    }
  }
  return FinishEnergy(c, warnings);
}

// The command line as recorded, without the number of jobs: runs that differ only in it
// give the same events and must give the same files.
std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i] != nullptr ? argv[i] : "";
    // The separate form takes the next argument with it: "hxqgs -n 5 -j 8 --quiet" is recorded as
    // "hxqgs -n 5 --quiet". Argument 0, the program's name, is kept whatever it looks like.
    if (i > 0 && (a == "--jobs" || a == "-j")) {
      ++i;
      continue;
    }
    // In "--jobs=8" and "-j8" the value is part of the argument, so only this one is dropped.
    if (i > 0 && (a.rfind("--jobs=", 0) == 0 || (a.rfind("-j", 0) == 0 && a.size() > 2))) {
      continue;
    }
    if (!line.empty()) {
      line += ' ';
    }
    // An empty argument takes the quoted branch and is written as '', or it would vanish from the
    // line. With the rule below, it's becomes 'it'\''s'.
    if (!a.empty() && a.find_first_of(" \t\n'\"\\$`") == std::string::npos) {
      line += a;
    } else {
      // Single quotes, with embedded ones written as '\''.
      line += '\'';
      for (char ch : a) {
        line += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
      }
      line += '\'';
    }
  }
  return line;
}

} // namespace

// The two words change the frame only and leave the momentum to --plab or --sqrt-snn. Any other
// text is taken for a pair of beams, which also sets c.plab and needs the masses, so the
// projectile and the target must have been checked before. A misspelt word is refused in
// MomentumFromBeams.
Check OptionParser::CheckFrame(const std::string& text, RunConfiguration& c) {
  if (text == "target") {
    c.frame = RunConfiguration::Frame::TargetAtRest;
    return {};
  }
  if (text == "nn") {
    c.frame = RunConfiguration::Frame::NucleonNucleon;
    return {};
  }
  return MomentumFromBeams(text, c);
}

// Each item is looked up as a name in the particle table, then as a PDG code, then as a name in
// the projectile table. The list is cleared first, so a call replaces the earlier set, and an
// empty text leaves it empty.
Check OptionParser::CheckStable(const std::string& text, RunConfiguration& c) {
  c.stableCodes.clear();
  if (text.empty()) {
    return {};
  }
  const std::string accepts = "; accepts a comma-separated list of particles by PDG code or "
                              "name (pi0, kaon0S, lambda, anti_lambda, or a projectile's name)";
  std::size_t start = 0;
  // The comparison includes size() so that a trailing comma yields one more, empty item that goes
  // through the same lookups: in "pi0," the first comma is at 3, start becomes 4, and 4 equals the
  // size. After the last item start is size() + 1, which ends the loop.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, comma - start);
    start = comma + 1;
    const HxParticleTable* table = HxParticleTable::GetParticleTable();
    const HxParticleDefinition* def = table->FindParticle(item);
    double code = 0.0;
    bool outOfRange = false;
    // The code is read as a number, so 1e2 counts as 100, while 111.5 is refused because
    // truncation changes it. The bound of 1e9 keeps the cast within an int; a double outside that
    // range would make the conversion undefined.
    if (def == nullptr && ParseNumber(item, code, outOfRange) && code == std::trunc(code) &&
        std::abs(code) < 1e9) {
      def = table->FindParticle(static_cast<int>(code));
    }
    if (const ProjectileTable::Projectile* p = def ? nullptr : ProjectileTable::Find(item)) {
      def = table->FindParticle(p->pdgCode);
    }
    if (def == nullptr) {
      return Check::Refuse("--stable: unknown particle " + Quote(item) + accepts);
    }
    // The code of the particle found is kept, not the text, so that a name and a code for the same
    // particle compare equal.
    const int pdg = def->GetPDGEncoding();
    if (pdg == 311 || pdg == -311) {
      return Check::Refuse("--stable: " + Quote(item) +
                           " is no mass eigenstate and always becomes a K0S (kaon0S, 310) or a "
                           "K0L (kaon0L, 130); name those");
    }
    // Duplicates are dropped and the order of first mention stays: "pi0,111" gives the single code
    // 111.
    if (std::find(c.stableCodes.begin(), c.stableCodes.end(), pdg) == c.stableCodes.end()) {
      c.stableCodes.push_back(pdg);
    }
  }
  return {};
}

// The text is resolved in the projectile table, which limits what may be a beam, and the code
// found there in the particle table, which gives the mass. The configuration is written only when
// both succeeded. The energy checks use the mass and the name, so this has to run before them.
Check OptionParser::CheckProjectile(const std::string& text, RunConfiguration& c) {
  const ProjectileTable::Projectile* p = ProjectileTable::Find(text);
  if (p == nullptr) {
    return Check::Refuse("--projectile: unknown or unsupported particle " + Quote(text) +
                         "; accepts " + ProjectileTable::AcceptedNames() + ", or their PDG codes");
  }
  const HxParticleDefinition* def = HxParticleTable::GetParticleTable()->FindParticle(p->pdgCode);
  if (def == nullptr) {
    return Check::Refuse("--projectile: " + Quote(text) + " (PDG code " +
                         std::to_string(p->pdgCode) + ") is missing from the particle catalogue");
  }
  c.projectileName = p->name;
  c.projectilePdg = p->pdgCode;
  c.projectile = def;
  c.projectileMass = def->GetPDGMass();
  return {};
}

namespace {

const char* const TargetAccepts = "; accepts an element symbol from H to U (its most abundant "
                                  "isotope) or the mass number and charge as A,Z such as 208,82";

// The target's name and mean nucleon mass, from its A and Z.
Check NameTarget(RunConfiguration& c) {
  // A nucleus is named by symbol and mass number, as in Pb-208 for A = 208 and Z = 82. Where the
  // element table has nothing for Z, the numbers make the name, as in A1Z0 for A = 1 and Z = 0.
  const ElementTable::Element* e = ElementTable::FindByZ(c.targetZ);
  if (e != nullptr) {
    c.targetName = std::string(e->symbol) + "-" + std::to_string(c.targetA);
  } else {
    c.targetName = "A" + std::to_string(c.targetA) + "Z" + std::to_string(c.targetZ);
  }
  const HxParticleTable* table = HxParticleTable::GetParticleTable();
  const HxParticleDefinition* proton = table->FindParticle(2212);
  const HxParticleDefinition* neutron = table->FindParticle(2112);
  if (proton == nullptr || neutron == nullptr) {
    return Check::Refuse("--target: the particle catalogue lacks the proton or the neutron");
  }
  // The free proton and neutron masses, weighted by their numbers; binding energy does not enter.
  // For 208,82 this is 82 proton and 126 neutron masses divided by 208. targetA must not be 0,
  // which CheckNucleus ensures for numbers the user gives.
  c.nucleonMass =
      (c.targetZ * proton->GetPDGMass() + (c.targetA - c.targetZ) * neutron->GetPDGMass()) /
      c.targetA;
  return {};
}

} // namespace

// A comma decides the form. "208,82" is read as A = 208 and Z = 82, and a second comma fails as no
// digit in the second number. A symbol takes A and Z from the element table and so skips the range
// checks of CheckNucleus.
Check OptionParser::CheckTarget(const std::string& text, RunConfiguration& c) {
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) {
    std::uint64_t a = 0;
    std::uint64_t z = 0;
    if (!ParseUnsigned(text.substr(0, comma), a) || !ParseUnsigned(text.substr(comma + 1), z)) {
      return Check::Refuse("--target: " + Quote(text) + " is not of the form A,Z" + TargetAccepts);
    }
    return CheckNucleus(a, z, c);
  }
  const ElementTable::Element* e = ElementTable::FindBySymbol(text);
  if (e == nullptr) {
    return Check::Refuse("--target: unknown element " + Quote(text) + TargetAccepts);
  }
  c.targetA = e->A;
  c.targetZ = e->Z;
  return NameTarget(c);
}

// Shared by the A,Z text and the typed nucleus of Configure. The ranges are checked on the 64-bit
// values, before the casts to int: 4294967504, which is 2^32 + 208, could otherwise be cut down to
// 208. As z may not exceed a, the limit on A also bounds Z. A charge of 0 is accepted.
Check OptionParser::CheckNucleus(std::uint64_t a, std::uint64_t z, RunConfiguration& c) {
  if (a < 1 || a > static_cast<std::uint64_t>(RunConfiguration::MaximumMassNumber)) {
    return Check::Refuse("--target: mass number A = " + std::to_string(a) + " out of range 1 to " +
                         std::to_string(RunConfiguration::MaximumMassNumber) + TargetAccepts);
  }
  if (z > a) {
    return Check::Refuse("--target: charge Z = " + std::to_string(z) +
                         " exceeds mass number A = " + std::to_string(a) + TargetAccepts);
  }
  c.targetA = static_cast<int>(a);
  c.targetZ = static_cast<int>(z);
  return NameTarget(c);
}

namespace {

// The contents of a configuration file: a regular file of at most MaximumConfigSize bytes.
Check ReadConfig(const std::string& path, std::string& content) {
  const std::string accepts = "; accepts a regular TOML or INI file of at most " +
                              std::to_string(OptionParser::MaximumConfigSize >> 20) + " MiB";
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return Check::Refuse("--config: cannot read " + Quote(path) + ": " + std::strerror(errno));
  }
  // fstat asks about the open descriptor, not the path, so the type and size tested are those of
  // the file that is then read, even if the path is replaced meanwhile.
  struct stat st {};
  // Once the file is open, failures are collected here instead of returned at once, so that the
  // single close below serves every path.
  std::string message;
  if (::fstat(fd, &st) != 0) {
    message = "--config: cannot read " + Quote(path) + ": " + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    message = "--config: " + Quote(path) + " is " + FileKind(st.st_mode) + accepts;
  } else if (static_cast<std::uint64_t>(st.st_size) > OptionParser::MaximumConfigSize) {
    message =
        "--config: " + Quote(path) + " has " + std::to_string(st.st_size) + " bytes" + accepts;
  } else {
    // One byte more than allowed, to notice a file that grew since fstat.
    content.resize(OptionParser::MaximumConfigSize + 1);
    std::size_t got = 0;
    while (got < content.size()) {
      // read may return fewer bytes than asked for, so the loop goes on until it returns 0 at the
      // end of the file or the buffer is full. A call interrupted by a signal is repeated.
      const ssize_t n = ::read(fd, content.data() + got, content.size() - got);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0) {
        message = "--config: cannot read " + Quote(path) + ": " + std::strerror(errno);
        break;
      }
      if (n == 0) {
        break;
      }
      got += static_cast<std::size_t>(n);
    }
    // Cuts the buffer down to what was read. Only a file that also filled the extra byte has got
    // above the limit: with a limit of 1048576 bytes, exactly that many pass and 1048577 are
    // refused.
    content.resize(got);
    if (message.empty() && got > OptionParser::MaximumConfigSize) {
      message = "--config: " + Quote(path) + " is larger than allowed" + accepts;
    }
  }
  ::close(fd);
  return message.empty() ? Check{} : Check::Refuse(message);
}

// The words are matched exactly, in lower case. An unknown word gives an empty optional, so the
// caller can tell a wrong value from a plain false.
std::optional<bool> ParseBool(const std::string& text) {
  static const std::map<std::string, bool> words = {{"true", true}, {"yes", true},    {"on", true},
                                                    {"1", true},    {"false", false}, {"no", false},
                                                    {"off", false}, {"0", false}};
  const auto it = words.find(text);
  return it == words.end() ? std::nullopt : std::optional<bool>(it->second);
}

// Every value is read as text and checked after parsing, so that the messages are ours; the
// defaults are the texts the options start from.
struct OptionTexts {
  // The keys are the long option names without their dashes. DefaultTexts enters all of them, and
  // ApplyConfigItem takes a key found in neither map for unknown. The options point at the
  // elements, so none may be erased while the command line is parsed.
  std::map<std::string, std::string> text;
  std::map<std::string, bool> flag;
  // Only the presence of a key counts here; the stored value is always true.
  std::map<std::string, bool> fromFile;        // keys the configuration file held
  std::map<std::string, std::string> fileText; // their values, those overridden included
  std::set<std::string> commandLine;           // keys given on the command line

  bool Given(const std::string& key) const { return commandLine.count(key) > 0; }
};

// An option the checks look up has to be listed here: operator[] on a missing key would add an
// empty entry, which the configuration file would then be allowed to set. The empty texts of plab,
// sqrt-snn and jobs stand for options not given; the checks decide that by the recorded keys, not
// by the text.
OptionTexts DefaultTexts(const std::string& outputDirectory) {
  OptionTexts o;
  o.text = {{"projectile", "p"}, {"target", "Pb"},     {"plab", ""},  {"sqrt-snn", ""},
            {"events", "10000"}, {"first-event", "0"}, {"seed", "1"}, {"output", outputDirectory},
            {"hepmc", ""},       {"config", ""},       {"jobs", ""},  {"frame", "target"},
            {"stable", ""}};
  o.flag = {{"quiet", false},      {"force", false},        {"no-plots", false},
            {"no-balance", false}, {"strings-only", false}, {"decay-all", false}};
  return o;
}

// Counts the uses on the command line, so it is meaningful only after the parse. CLI11 throws for
// a name it does not know, so every key of DefaultTexts must also be defined as an option.
bool Given(const CLI::App& app, const std::string& key) {
  return app.count("--" + key) > 0;
}

// The keys the command line gave, for the checks that follow the parse.
void NoteCommandLine(const CLI::App& app, OptionTexts& o) {
  // Kept as a set because the later checks have no access to the CLI11 object. Values from the
  // configuration file are not counted, as that file is read separately.
  for (const auto& [key, value] : o.text) {
    if (Given(app, key)) {
      o.commandLine.insert(key);
    }
  }
  for (const auto& [key, value] : o.flag) {
    if (Given(app, key)) {
      o.commandLine.insert(key);
    }
  }
}

void DefineCollisionOptions(CLI::App& app, OptionTexts& o) {
  // An ordinary text option, not CLI11's own configuration mechanism: the parse only stores the
  // path, and ApplyConfigFile reads the file afterwards, when it is known which keys the command
  // line gave.
  app.add_option("--config", o.text["config"],
                 "Reads options from a TOML or INI file (a regular file of at most 1 MiB) whose "
                 "keys are the long option names (projectile = \"pi-\", plab = 50, quiet = "
                 "true); options on the command line override the file")
      ->type_name("FILE");
  // capture_default_str puts the text's current value into the help, so the defaults must be in
  // place before the options are defined.
  app.add_option("--projectile", o.text["projectile"],
                 "Projectile by name or PDG code: " + ProjectileTable::AcceptedNames())
      ->type_name("NAME")
      ->capture_default_str();
  app.add_option("--target", o.text["target"],
                 "Target nucleus: element symbol H to U (most abundant isotope) or A,Z (208,82)")
      ->type_name("SYMBOL|A,Z")
      ->capture_default_str();
  // The stored default is an empty text, so the help states range and default by hand. These have
  // to be kept in step with RunConfiguration.
  app.add_option("--plab", o.text["plab"],
                 "Beam momentum per nucleon in the lab, 3 to 1e9 GeV/c [100]")
      ->type_name("GEV");
  app.add_option("--sqrt-snn", o.text["sqrt-snn"],
                 "Centre-of-mass energy per nucleon pair, GeV (instead of --plab)")
      ->type_name("GEV");
  app.add_option("--frame", o.text["frame"],
                 "Frame of the HepMC3 file, the histograms and the summary's densities: target "
                 "(at rest), nn (nucleon-nucleon centre of mass), or two beams' momenta per "
                 "nucleon P1,P2 in GeV/c, the projectile's along +z and the target's along -z, "
                 "which then give the energy (instead of --plab)")
      ->type_name("target|nn|P1,P2")
      ->capture_default_str();
}

// What an event ends with: strings, or hadrons decayed as the stable set says.
void DefineLevelOptions(CLI::App& app, OptionTexts& o) {
  app.add_flag("--strings-only", o.flag["strings-only"],
               "Stop at the strings: no fragmentation and no decays (the outputs of the string "
               "level)");
  app.add_option("--stable", o.text["stable"],
                 "Particles kept final besides the primary ones (c tau >= 1 cm), by PDG code or "
                 "name, comma-separated (pi0,eta)")
      ->type_name("LIST");
  app.add_flag("--decay-all", o.flag["decay-all"],
               "Decay every particle with decay channels (pi+-, K+-, K0S, K0L, hyperons, the "
               "neutron, muons too), except those --stable names");
}

void DefineRunOptions(CLI::App& app, OptionTexts& o) {
  app.add_option("-n,--events", o.text["events"], "Number of collisions to simulate")
      ->type_name("N")
      ->capture_default_str();
  app.add_option("--first-event", o.text["first-event"],
                 "Index of the first event; events are numbered from 0 and each depends only "
                 "on the seed and its index, so runs can be split")
      ->type_name("N")
      ->capture_default_str();
  app.add_option("--seed", o.text["seed"], "Seed of the run, 0 to 2^64-1")
      ->type_name("N")
      ->capture_default_str();
  // JoinCommandLine leaves this option out of the recorded line by its spelling, so a change of
  // either name here needs the same change there. The empty default makes CheckEventRange use the
  // available cores.
  app.add_option("-j,--jobs", o.text["jobs"],
                 "Worker processes generating events; the outputs are the same for any number "
                 "[every core this process may use]")
      ->type_name("N");
}

void DefineOutputOptions(CLI::App& app, OptionTexts& o) {
  app.add_option("-o,--output", o.text["output"], "Directory for summary, histograms and plots")
      ->type_name("DIR")
      ->capture_default_str();
  app.add_option("--hepmc", o.text["hepmc"],
                 "Also write the events as HepMC3 ASCII to this file (a FIFO or a character "
                 "device is written in place)")
      ->type_name("FILE");
  app.add_flag("--quiet", o.flag["quiet"], "No progress line and no summary table");
  app.add_flag("--force", o.flag["force"],
               "Write into a non-empty output directory and overwrite an existing HepMC3 file");
  app.add_flag("--no-plots", o.flag["no-plots"], "Do not run the plot script at the end");
  app.add_flag("--no-balance", o.flag["no-balance"],
               "Keep the strings as the model builds them; by default their four-momentum is "
               "balanced against the projectile and the wounded nucleons");
}

// The options bind to the texts of o, which must outlive app (std::map keeps its elements in
// place).
void DefineOptions(CLI::App& app, OptionTexts& o) {
  // The version flag ends the parse with an exception of exit code 0, which Parse handles together
  // with --help.
  app.set_version_flag("--version", std::string("hxqgs ") + HXQGS_VERSION);
  app.get_formatter()->column_width(26);
  DefineCollisionOptions(app, o);
  DefineLevelOptions(app, o);
  DefineRunOptions(app, o);
  DefineOutputOptions(app, o);
}

// The message for a command line that CLI11 refused.
std::string DescribeParseError(const CLI::ParseError& e, int argc, const char* const* argv) {
  // Three cases are told apart: an option repeated, arguments that match no option, and the rest,
  // which keeps CLI11's own text. The first two rely on the wording and the type of CLI11's
  // errors.
  const std::string what = e.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    // "--seed: At Most 1 required but received 2": an option given more than once.
    const std::size_t colon = what.find(": ");
    // "received " has nine characters, so the text after it is the count, and the example becomes
    // "--seed: given 2 times; accepts one value". A message worded otherwise falls through to the
    // plain text below.
    const std::size_t received = what.rfind("received ");
    if (colon != std::string::npos && received != std::string::npos &&
        what.find("At Most 1 ") != std::string::npos) {
      return what.substr(0, colon) + ": given " + what.substr(received + 9) +
             " times; accepts one value";
    }
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&e) == nullptr) {
    return what;
  }
  // CLI11 lists the extras in reverse; name the first one of the command line.
  const std::string listed = std::string(e.what()).substr(std::string(e.what()).find(": ") + 2);
  // Splitting at white space breaks an extra argument that itself holds a space into pieces, which
  // then need not match any argument. For that case the last one listed, the first on the command
  // line, is the starting choice.
  std::istringstream words(listed);
  std::vector<std::string> extras;
  for (std::string w; words >> w;) {
    extras.push_back(w);
  }
  std::string first = extras.empty() ? listed : extras.back();
  // The first argument that is among the extras wins, so the user sees the leftmost mistake.
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (std::find(extras.begin(), extras.end(), argv[i]) != extras.end()) {
      first = argv[i];
      break;
    }
  }
  return first + ": " + (first.rfind('-', 0) == 0 ? "unknown option" : "unexpected argument") +
         "; run with --help for the options";
}

// One key of the configuration file; it fills what the command line left open.
Check ApplyConfigItem(const CLI::ConfigItem& item, const std::string& path, OptionTexts& o) {
  // The full name includes the section: a seed under a section named run becomes "run.seed", which
  // is no known key and is refused.
  const std::string key = item.fullname();
  const bool isFlag = o.flag.count(key) > 0;
  // The key config is in the map of texts but is refused here, so a file cannot name another file.
  // ApplyConfigFile relies on this, as it holds a reference to that text.
  if ((!isFlag && o.text.count(key) == 0) || key == "config") {
    return Check::Refuse("--config: unknown key " + Quote(key) + " in " + Quote(path) +
                         "; accepts the long option names (projectile, target, plab, "
                         "sqrt-snn, frame, strings-only, stable, decay-all, events, "
                         "first-event, seed, jobs, output, hepmc, quiet, force, no-plots, "
                         "no-balance)");
  }
  if (o.fromFile.count(key) > 0) {
    return Check::Refuse("--config: key " + Quote(key) + " given twice in " + Quote(path));
  }
  // A list in the file gives several inputs: target = [208, 82] has two and is refused, where the
  // quoted text "208,82" is one.
  if (item.inputs.size() != 1) {
    return Check::Refuse("--" + key + ": expected one value in " + Quote(path) + ", got " +
                         std::to_string(item.inputs.size()));
  }
  const std::string& value = item.inputs.front();
  // Noted before the value is judged or skipped, so that a second use of the key is noticed and
  // CheckFileAlone also sees the values which the command line overrides.
  o.fromFile[key] = true;
  o.fileText[key] = value;
  const std::optional<bool> b = isFlag ? ParseBool(value) : std::nullopt;
  if (isFlag && !b) {
    return Check::Refuse("--" + key + ": expected true or false in " + Quote(path) + ", got " +
                         Quote(value));
  }
  // With --plab on the command line, a sqrt-snn in the file is passed over too; otherwise the two
  // would count as both given and be refused. A flag's word has been checked by now, overridden or
  // not.
  if (o.Given(key) ||
      ((key == "plab" || key == "sqrt-snn") && (o.Given("plab") || o.Given("sqrt-snn")))) {
    return {}; // the command line overrides the file, for the energy as a whole
  }
  if (isFlag) {
    o.flag[key] = *b;
  } else {
    o.text[key] = value;
  }
  return {};
}

Check ApplyConfigFile(OptionTexts& o) {
  // A reference into the map, which stays valid and unchanged while the items are applied, because
  // ApplyConfigItem never writes this key.
  const std::string& path = o.text["config"];
  std::string content;
  Check check = ReadConfig(path, content);
  if (!check.ok) {
    return check;
  }
  std::istringstream stream(content);
  std::vector<CLI::ConfigItem> items;
  try {
    // CLI11 reports a syntax error by an exception; it is turned into a refusal here, so that
    // callers have only a Check to look at.
    items = CLI::ConfigTOML().from_config(stream);
  } catch (const std::exception& e) {
    return Check::Refuse("--config: " + Quote(path) + ": " + e.what());
  }
  for (const CLI::ConfigItem& item : items) {
    if (item.name == "++" || item.name == "--") {
      continue; // the start or end of a section
    }
    check = ApplyConfigItem(item, path, o);
    if (!check.ok) {
      return check;
    }
  }
  return {};
}

// The collision: beam, target and energy (given as one of plab and sqrt-snn).
Check CheckCollision(OptionTexts& o, RunConfiguration& c, std::vector<std::string>& warnings) {
  // A value in the file counts only if the command line did not give the other one. With plab in
  // the file and --sqrt-snn on the command line, plabGiven is false and sqrtGiven true. With both
  // in the file and neither on the command line, both are true and refused.
  const bool plabGiven = o.Given("plab") || (o.fromFile.count("plab") > 0 && !o.Given("sqrt-snn"));
  const bool sqrtGiven =
      o.Given("sqrt-snn") || (o.fromFile.count("sqrt-snn") > 0 && !o.Given("plab"));
  if (plabGiven && sqrtGiven) {
    return Check::Refuse("--plab: excludes --sqrt-snn; accepts one of them");
  }
  const std::string& frame = o.text["frame"];
  // The comma alone marks the form with two beams, before the numbers are read, so that a conflict
  // with another energy option is reported first.
  const bool beams = frame.find(',') != std::string::npos;
  if (beams && (plabGiven || sqrtGiven)) {
    return Check::Refuse("--frame: two beams give the energy; excludes --plab and --sqrt-snn");
  }
  c.quiet = o.flag["quiet"];
  c.force = o.flag["force"];

  // The order matters: projectile and target set the masses and names which the frame and the
  // energy checks use.
  Check check = OptionParser::CheckProjectile(o.text["projectile"], c);
  if (check.ok) {
    check = OptionParser::CheckTarget(o.text["target"], c);
  }
  if (check.ok) {
    check = OptionParser::CheckFrame(frame, c);
  }
  if (!check.ok) {
    return check;
  }
  // With two beams CheckFrame has already set c.plab, so only the kinematics remain. Otherwise a
  // null pointer tells CheckEnergy that the option was not given.
  return beams ? FinishEnergy(c, warnings)
               : CheckEnergy(plabGiven ? &o.text["plab"] : nullptr,
                             sqrtGiven ? &o.text["sqrt-snn"] : nullptr, c, warnings);
}

// Strings or hadrons, and which particles decay.
Check AcceptLevel(bool stringsOnly, bool decayAll, const std::string& stable, RunConfiguration& c) {
  c.stringsOnly = stringsOnly;
  c.decayAll = decayAll;
  // Tests the text of the list, not whether the option was given, so an empty --stable does not
  // conflict. When both options are present, the message names --decay-all.
  if (stringsOnly && (decayAll || !stable.empty())) {
    return Check::Refuse(std::string(decayAll ? "--decay-all" : "--stable") +
                         ": excludes --strings-only, which makes no hadrons to decay");
  }
  return OptionParser::CheckStable(stable, c);
}

Check CheckLevel(OptionTexts& o, RunConfiguration& c) {
  return AcceptLevel(o.flag["strings-only"], o.flag["decay-all"], o.text["stable"], c);
}

// The number of events and the index of the first; parsed false for a text that was no whole
// number, shown the value as the user wrote it.
Check AcceptEvents(bool parsed, std::uint64_t n, const std::string& shown, RunConfiguration& c) {
  // Also refuses 0 events. It has to run before AcceptFirstEvent, which reads c.events.
  if (!parsed || n < 1) {
    return Check::Refuse("--events: expected a whole number of events, at least 1, got " +
                         Quote(shown));
  }
  c.events = n;
  return {};
}

Check AcceptFirstEvent(bool parsed, std::uint64_t first, const std::string& shown,
                       RunConfiguration& c) {
  // Subtracting from the largest value avoids a sum that could wrap round. With 10000 events the
  // largest index accepted is 18446744073709541615, so the first index plus the number of events
  // still fits in 64 bits.
  if (!parsed || first > UINT64_MAX - c.events) {
    return Check::Refuse("--first-event: expected a whole number from 0 such that the last "
                         "event index stays below 2^64, got " +
                         Quote(shown));
  }
  c.firstEvent = first;
  return {};
}

// Which events, from which seed, in how many processes.
Check CheckEventRange(OptionTexts& o, RunConfiguration& c) {
  const std::string& events = o.text["events"];
  std::uint64_t n = 0;
  const bool nParsed = ParseUnsigned(events, n);
  Check check = AcceptEvents(nParsed, n, events, c);
  if (!check.ok) {
    return check;
  }
  const std::string& firstEvent = o.text["first-event"];
  std::uint64_t first = 0;
  const bool firstParsed = ParseUnsigned(firstEvent, first);
  check = AcceptFirstEvent(firstParsed, first, firstEvent, c);
  if (!check.ok) {
    return check;
  }
  const std::string& seed = o.text["seed"];
  std::uint64_t s = 0;
  if (!ParseUnsigned(seed, s)) {
    return Check::Refuse("--seed: expected a whole number from 0 to 18446744073709551615, got " +
                         Quote(seed));
  }
  c.seed = s;
  // The number of available cores stands unless the option was given; only then is the text parsed
  // and held to the limits, so an explicit empty value is an error and not the default.
  std::uint64_t j = RunConfiguration::AvailableCores();
  const std::string& jobs = o.text["jobs"];
  if ((o.Given("jobs") || o.fromFile.count("jobs") > 0) &&
      (!ParseUnsigned(jobs, j) || j < 1 || j > RunConfiguration::MaximumJobs)) {
    return Check::Refuse("--jobs: expected a whole number of processes from 1 to " +
                         std::to_string(RunConfiguration::MaximumJobs) + ", got " + Quote(jobs));
  }
  // A value the user gave is within the limit already; this caps the default on a machine with
  // more cores than MaximumJobs.
  c.jobs = static_cast<unsigned>(std::min<std::uint64_t>(j, RunConfiguration::MaximumJobs));
  return {};
}

Check CheckOutputOptions(OptionTexts& o, RunConfiguration& c) {
  c.outputDirectory = o.text["output"];
  // An empty path is the default and stands for no HepMC3 file, so an empty name given on purpose
  // is refused instead of quietly writing nothing.
  if ((o.Given("hepmc") || o.fromFile.count("hepmc") > 0) && o.text["hepmc"].empty()) {
    return Check::Refuse("--hepmc: expected a file name");
  }
  c.hepmcPath = o.text["hepmc"];
  // The two options are negative and the fields positive, so they are inverted here; RecordOptions
  // inverts them back.
  c.plots = !o.flag["no-plots"];
  c.balance = !o.flag["no-balance"];
  return {};
}

// Every group of checks in order; the first refusal ends them.
Check CheckAll(OptionTexts& o, RunConfiguration& c, std::vector<std::string>& warnings) {
  // Runs on the texts of the run and, from CheckFileAlone, on those of the file alone, so the
  // checks may depend on nothing but their arguments.
  Check check = CheckCollision(o, c, warnings);
  if (check.ok) {
    check = CheckLevel(o, c);
  }
  if (check.ok) {
    check = CheckEventRange(o, c);
  }
  if (check.ok) {
    check = CheckOutputOptions(o, c);
  }
  return check;
}

// The values of the configuration file checked as they stand, also those the command line
// overrides: a wrong value there is an error all the same, or the file would fail the day it
// is used alone.
Check CheckFileAlone(const OptionTexts& o) {
  // Counts the energy as a whole, by the same condition as ApplyConfigItem: --plab also overrides
  // a sqrt-snn in the file.
  bool overridden = false;
  for (const auto& [key, value] : o.fileText) {
    overridden = overridden || o.Given(key) ||
                 ((key == "plab" || key == "sqrt-snn") && (o.Given("plab") || o.Given("sqrt-snn")));
  }
  if (!overridden) {
    return {}; // what the run uses was checked
  }
  // Starts from the defaults with no command-line keys, so Given is false throughout and the
  // file's values count. With events = 0 in the file and --events 100 on the command line, the
  // run's own checks pass and this one refuses the 0.
  OptionTexts alone = DefaultTexts(RunConfiguration().outputDirectory);
  // Copied so that an empty value in the file still counts as given and is refused where the
  // option needs a value.
  alone.fromFile = o.fromFile;
  for (const auto& [key, value] : o.fileText) {
    if (alone.flag.count(key) > 0) {
      // ApplyConfigItem has already refused any word that is no boolean, so the fallback to false
      // is not reached.
      alone.flag[key] = ParseBool(value).value_or(false);
    } else {
      alone.text[key] = value;
    }
  }
  // Both are thrown away: a warning about an energy that the command line replaces would not
  // concern this run.
  RunConfiguration scratch;
  std::vector<std::string> warnings;
  Check check = CheckAll(alone, scratch, warnings);
  if (!check.ok) {
    check.message +=
        " (in " + Quote(o.text.at("config")) + ", whose value the command line overrides)";
  }
  return check;
}

// Gives a text that --frame accepts again. The beams are written with FormatGeV, so 4000 and 1580
// GeV/c become "4000,1580".
std::string FrameText(const RunConfiguration& c) {
  switch (c.frame) {
  case RunConfiguration::Frame::NucleonNucleon:
    return "nn";
  case RunConfiguration::Frame::Beams:
    return FormatGeV(c.projectileBeamMomentum) + "," + FormatGeV(c.targetBeamMomentum);
  case RunConfiguration::Frame::TargetAtRest:
    break;
  }
  return "target";
}

// Particles given by name appear as codes: "pi0,eta" becomes "111,221", which --stable accepts as
// well.
std::string StableText(const RunConfiguration& c) {
  std::string text;
  for (const int code : c.stableCodes) {
    text += (text.empty() ? "" : ",") + std::to_string(code);
  }
  return text;
}

// The options as the run's outputs record them.
void RecordOptions(int argc, const char* const* argv, RunConfiguration& c) {
  c.commandLine = JoinCommandLine(argc, argv);
  // Taken from the checked configuration, not from the texts, so this must run after all checks.
  // The energy is always recorded as the beam momentum, with energy-option telling which option it
  // came from. The number of jobs is left out, as it is from the command line.
  c.options = {
      {"projectile", c.projectileName},
      {"target", std::to_string(c.targetA) + "," + std::to_string(c.targetZ)},
      {"plab", FormatGeV(c.plab)},
      {"energy-option", c.energyOption},
      {"events", std::to_string(c.events)},
      {"first-event", std::to_string(c.firstEvent)},
      {"seed", std::to_string(c.seed)},
      {"output", c.outputDirectory},
      {"hepmc", c.hepmcPath},
      {"quiet", c.quiet ? "true" : "false"},
      {"force", c.force ? "true" : "false"},
      {"no-plots", c.plots ? "false" : "true"},
      {"no-balance", c.balance ? "false" : "true"},
      {"frame", FrameText(c)},
      {"strings-only", c.stringsOnly ? "true" : "false"},
      {"stable", StableText(c)},
      {"decay-all", c.decayAll ? "true" : "false"},
  };
}

} // namespace

// Parses the command line into texts, lets the configuration file fill what is open, checks the
// values in groups and records them. result.run is set only at the very end, so a refusal, --help
// and --version all return before it.
OptionParser::Result OptionParser::Parse(int argc, const char* const* argv, std::ostream& out,
                                         std::ostream& err) {
  Result result;
  RunConfiguration& c = result.configuration;
  // Holds result by reference and returns a copy of it, so warnings gathered before the refusal go
  // along with the exit code.
  auto fail = [&](const std::string& message) {
    // One line, whatever the input held: terminal escapes and line breaks are shown escaped.
    err << "hxqgs: error: " << TextEscape::Printable(message) << "\n";
    result.exitCode = BadInput;
    return result;
  };

  CLI::App app{"Simulates collisions of a hadron or photon with a nucleus in the Quark-Gluon "
               "String model, fragments their strings into hadrons, decays what is not "
               "stable, and summarises what comes out.",
               "hxqgs"};
  OptionTexts o = DefaultTexts(c.outputDirectory);
  DefineOptions(app, o);
  try {
    // CLI11 reports --help and --version by exceptions of the same base type as errors; only the
    // exit code of 0 tells them apart.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) { // --help or --version
      app.exit(e, out, err);
      result.exitCode = 0;
      return result;
    }
    return fail(DescribeParseError(e, argc, argv));
  }

  // The configuration file, then each group of checks; the first refusal ends the parse.
  NoteCommandLine(app, o);
  // Needs the keys noted just above to know what the file may still set. An empty --config counts
  // as given and fails when the file is opened.
  Check check = o.Given("config") ? ApplyConfigFile(o) : Check{};
  if (check.ok) {
    check = CheckAll(o, c, result.warnings);
  }
  // Comes after the checks of the run, so a wrong value that the run does use is reported without
  // the remark about an overridden one.
  if (check.ok) {
    check = CheckFileAlone(o);
  }
  if (!check.ok) {
    return fail(check.message);
  }
  RecordOptions(argc, argv, c);
  result.run = true;
  return result;
}

namespace {

// A number as the shortest text that reads back as the same double ("2.5", "1e+20", "nan").
std::string ShortestText(double v) {
  // to_chars without a precision gives the shortest text that reads back exactly. The longest
  // double takes 24 characters, such as -2.2250738585072014e-308, so 32 are enough and the error
  // code needs no test. No terminating NUL is written; the returned pointer marks the end.
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), v);
  return std::string(buffer, r.ptr);
}

// Beam, target and energy of a typed collision, in the order and with the messages of the
// options.
Check ConfigureCollision(const OptionParser::Collision& k, RunConfiguration& c,
                         std::vector<std::string>& warnings) {
  if (k.plab && k.sqrtSNN) {
    return Check::Refuse("--plab: excludes --sqrt-snn; accepts one of them");
  }
  // Fields left out take the same defaults as the options, from the same table, so both ways in
  // describe the same run.
  const OptionTexts defaults = DefaultTexts(c.outputDirectory);
  Check check =
      OptionParser::CheckProjectile(k.projectile.value_or(defaults.text.at("projectile")), c);
  if (!check.ok) {
    return check;
  }
  // The pair of numbers wins over the text when both are set, and CommandLineOf makes the same
  // choice.
  check = k.nucleus ? OptionParser::CheckNucleus(k.nucleus->first, k.nucleus->second, c)
                    : OptionParser::CheckTarget(k.target.value_or(defaults.text.at("target")), c);
  const std::string frame = k.frame.value_or(defaults.text.at("frame"));
  if (check.ok && frame.find(',') != std::string::npos && (k.plab || k.sqrtSNN)) {
    return Check::Refuse("--frame: two beams give the energy; excludes --plab and --sqrt-snn");
  }
  if (check.ok) {
    check = OptionParser::CheckFrame(frame, c);
  }
  // With neither energy set, c.plab keeps its default or what CheckFrame derived from two beams.
  // The numbers need no parsing, so parsed is true and the text serves only for the message;
  // infinities and NaN fail the range tests.
  if (check.ok && k.sqrtSNN) {
    check = AcceptSqrtS(true, *k.sqrtSNN, ShortestText(*k.sqrtSNN), c);
  } else if (check.ok && k.plab) {
    check = AcceptPlab(true, *k.plab, ShortestText(*k.plab), c);
  }
  if (check.ok) {
    check = AcceptLevel(k.stringsOnly.value_or(false), k.decayAll.value_or(false),
                        k.stable.value_or(""), c);
  }
  return check.ok ? FinishEnergy(c, warnings) : check;
}

// The driver's command line for the same run, in the --name=value form so that a value
// starting with '-' (the PDG code -211) reads as a value.
std::vector<std::string> CommandLineOf(const OptionParser::Collision& k,
                                       const RunConfiguration& c) {
  // Most fields appear only if the caller set them, so the defaults stay unwritten. The balance,
  // strings-only, stable and decay-all come from the checked configuration instead, which
  // therefore has to be complete before this call.
  std::vector<std::string> args = {"hxqgs"};
  if (k.projectile) {
    args.push_back("--projectile=" + *k.projectile);
  }
  if (k.nucleus) {
    args.push_back("--target=" + std::to_string(k.nucleus->first) + "," +
                   std::to_string(k.nucleus->second));
  } else if (k.target) {
    args.push_back("--target=" + *k.target);
  }
  if (k.plab) {
    // The shortest exact text, so that a run from this line reads the same double; FormatGeV would
    // round it to ten digits.
    args.push_back("--plab=" + ShortestText(*k.plab));
  }
  if (k.sqrtSNN) {
    args.push_back("--sqrt-snn=" + ShortestText(*k.sqrtSNN));
  }
  if (k.seed) {
    args.push_back("--seed=" + std::to_string(*k.seed));
  }
  if (!c.balance) {
    args.push_back("--no-balance");
  }
  if (k.frame) {
    args.push_back("--frame=" + *k.frame);
  }
  if (c.stringsOnly) {
    args.push_back("--strings-only");
  }
  if (!c.stableCodes.empty()) {
    args.push_back("--stable=" + StableText(c));
  }
  if (c.decayAll) {
    args.push_back("--decay-all");
  }
  return args;
}

} // namespace

// Takes a collision as typed values and returns a refusal instead of printing it. The result is
// reset first, so nothing of an earlier call stays; after a refusal its configuration may be
// partly filled. The number of events is not part of the collision and is set through CheckEvents.
Check OptionParser::Configure(const Collision& collision, Result& result) {
  result = Result{};
  RunConfiguration& c = result.configuration;
  const Check check = ConfigureCollision(collision, c, result.warnings);
  if (!check.ok) {
    return check;
  }
  c.seed = collision.seed.value_or(c.seed);
  // Has to precede CommandLineOf, which reads c.balance to decide on --no-balance.
  c.balance = collision.balance.value_or(c.balance);
  const std::vector<std::string> args = CommandLineOf(collision, c);
  // The pointers lead into the strings of args, which must stay alive and unchanged until
  // RecordOptions has joined them into its own text. There is no null pointer at the end; the
  // count alone bounds the list.
  std::vector<const char*> argv;
  for (const std::string& a : args) {
    argv.push_back(a.c_str());
  }
  RecordOptions(static_cast<int>(argv.size()), argv.data(), c);
  result.run = true;
  return {};
}

Check OptionParser::CheckEvents(std::uint64_t events, std::uint64_t firstEvent,
                                RunConfiguration& c) {
  const Check check = AcceptEvents(true, events, std::to_string(events), c);
  return check.ok ? AcceptFirstEvent(true, firstEvent, std::to_string(firstEvent), c) : check;
}

} // namespace hxqgs
