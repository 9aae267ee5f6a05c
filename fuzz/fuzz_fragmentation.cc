// Fuzzes string fragmentation with strings built from arbitrary bytes: flavour codes (valid and
// not), four-momenta made physically (mass, axis, boost of any size and direction, massive ends)
// or raw (NaN, infinities, huge and tiny values), one string or a collision's strings with or
// without a remnant. An exception for bad input, with the caller's hadrons untouched, is a valid
// outcome; a crash, a leak, a broken conservation (or its exception) is a finding.
#include "FuzzEngine.hh"

#include "HxEventFragmentation.hh"
#include "HxHadronicException.hh"
#include "HxParticleDefinition.hh"
#include "HxStringFragmentation.hh"

#include <CLHEP/Units/SystemOfUnits.h>
#include <CLHEP/Vector/LorentzVector.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using CLHEP::HepLorentzVector;

int PickCode(hxfuzz::FuzzInput& in) {
  static const int codes[] = {1,     2,     3,     -1,    -2,    -3,    1103,  2101,
                              2103,  2203,  3101,  3103,  3201,  3203,  3303,  -1103,
                              -2101, -2103, -2203, -3101, -3103, -3201, -3203, -3303,
                              0,     4,     2102,  1101,  21,    2212,  -4,    111};
  const std::uint8_t b = in.Byte();
  // Mostly a quark-antiquark or quark-diquark pair's worth of valid codes.
  return codes[b % (b < 224 ? 24 : sizeof codes / sizeof codes[0])];
}

bool Finite(const HepLorentzVector& p) {
  return std::isfinite(p.px()) && std::isfinite(p.py()) && std::isfinite(p.pz()) &&
         std::isfinite(p.e());
}

// Two ends back to back in the rest frame of mass M along an axis, with masses, boosted; or
// four raw components each.
HxStringEnds MakeString(hxfuzz::FuzzInput& in) {
  HxStringEnds s;
  s.first.pdgCode = PickCode(in);
  // The antiparticle of the first (q qbar, qq qqbar) often, else any code.
  s.second.pdgCode = in.Byte() < 100 ? -s.first.pdgCode : PickCode(in);
  if (in.Byte() < 40) {
    s.first.momentum = {in.RawDouble(), in.RawDouble(), in.RawDouble(), in.RawDouble()};
    s.second.momentum = {in.RawDouble(), in.RawDouble(), in.RawDouble(), in.RawDouble()};
    return s;
  }
  const double mass = std::pow(10., in.Double(2., 7.)) * CLHEP::MeV; // 100 MeV to 10 TeV
  const double m1 = in.Byte() < 64 ? in.Double(0., 0.5) * mass : 0.;
  const double m2 = in.Byte() < 64 ? in.Double(0., 0.5) * mass : 0.;
  const CLHEP::Hep3Vector axis(in.Double(-1., 1.), in.Double(-1., 1.), in.Double(-1., 1.));
  const double d = mass * mass - m1 * m1 - m2 * m2;
  const double k = std::sqrt(std::max(d * d - 4. * m1 * m1 * m2 * m2, 0.)) / (2. * mass);
  const CLHEP::Hep3Vector n = axis.mag2() > 0. ? axis.unit() : CLHEP::Hep3Vector(0., 0., 1.);
  s.first.momentum = HepLorentzVector(k * n, std::sqrt(k * k + m1 * m1));
  s.second.momentum = HepLorentzVector(-k * n, std::sqrt(k * k + m2 * m2));
  // Rapidity up to 20 along a direction: a boost of any size.
  const CLHEP::Hep3Vector direction(in.Double(-1., 1.), in.Double(-1., 1.), in.Double(-1., 1.));
  const double rapidity = in.Double(0., 20.);
  if (direction.mag2() > 0. && std::isfinite(rapidity) && std::fabs(rapidity) < 40.) {
    const CLHEP::Hep3Vector beta = std::tanh(rapidity) * direction.unit();
    if (beta.mag2() < 1.) {
      s.first.momentum.boost(beta);
      s.second.momentum.boost(beta);
    }
  }
  return s;
}

int Charge3(int code) {
  const int a = std::abs(code);
  const auto q = [](int f) { return f == 2 ? 2 : -1; };
  const int c = a < 10 ? q(a) : q(a / 1000) + q((a / 100) % 10);
  return code > 0 ? c : -c;
}

void CheckHadrons(const HxStringEnds& s, const HepLorentzVector& p, const HxHadron* begin,
                  const HxHadron* end) {
  HepLorentzVector sum;
  int charge3 = 0;
  const auto lightLike = [](const HepLorentzVector& q) {
    return std::fabs(q.m2()) <= 1e-14 * q.e() * q.e();
  };
  const bool massless = lightLike(s.first.momentum) && lightLike(s.second.momentum);
  const HepLorentzVector total = s.GetMomentum();
  for (const HxHadron* h = begin; h != end; ++h) {
    if (!Finite(h->momentum) || !(h->momentum.e() > 0.)) {
      std::fprintf(stderr, "%d %.17g %.17g %.17g %.17g\n%d %.17g %.17g %.17g %.17g\n%s\n",
                   s.first.pdgCode, s.first.momentum.px(), s.first.momentum.py(),
                   s.first.momentum.pz(), s.first.momentum.e(), s.second.pdgCode,
                   s.second.momentum.px(), s.second.momentum.py(), s.second.momentum.pz(),
                   s.second.momentum.e(), (std::ostringstream() << *h).str().c_str());
      hxfuzz::Finding("a hadron with a non-finite momentum or no energy");
    }
    // On its shell as the decayer asks (2e-12 of E^2), for a string whose ends are massless as
    // the model makes them (to 1e-14 of E^2: an end's mass squared, known only to 1e-16 of its
    // energy squared, moves the shells of the hadrons on its side as much), with the rounding
    // of the lab's components: the string's light-cone vectors and transverse axes are
    // orthogonal to 1e-16 of their lengths, E/M and E/M, which a hadron's transverse momentum
    // (below M) carries into its mass squared as 1e-16 E^2 of the string, however slow the
    // hadron is in the lab.
    const double e2 = h->momentum.e() * h->momentum.e();
    const double shell = 2e-12 * e2 + 1e-13 * total.e() * total.e();
    if (massless && !(std::fabs(h->momentum.m2() - h->mass * h->mass) <= shell)) {
      std::fprintf(stderr,
                   "string %.17g %.17g %.17g %.17g / %.17g %.17g %.17g %.17g\n%s, "
                   "(p^2 - m^2) / E^2 = %g\n",
                   s.first.momentum.px(), s.first.momentum.py(), s.first.momentum.pz(),
                   s.first.momentum.e(), s.second.momentum.px(), s.second.momentum.py(),
                   s.second.momentum.pz(), s.second.momentum.e(),
                   (std::ostringstream() << *h).str().c_str(),
                   (h->momentum.m2() - h->mass * h->mass) / e2);
      hxfuzz::Finding("a hadron off its mass shell");
    }
    sum += h->momentum;
    charge3 += static_cast<int>(std::lround(3. * h->GetCharge()));
  }
  const HepLorentzVector d = sum - p;
  if (!(std::sqrt(d.e() * d.e() + d.vect().mag2()) <= 1e-12 * p.e())) {
    std::fprintf(stderr, "string %g %g %g %g / %g %g %g %g\n", s.first.momentum.px(),
                 s.first.momentum.py(), s.first.momentum.pz(), s.first.momentum.e(),
                 s.second.momentum.px(), s.second.momentum.py(), s.second.momentum.pz(),
                 s.second.momentum.e());
    hxfuzz::Finding("hadrons do not carry the string's four-momentum");
  }
  if (charge3 != Charge3(s.first.pdgCode) + Charge3(s.second.pdgCode)) {
    hxfuzz::Finding("hadrons do not carry the string's charge");
  }
}

// A conservation failure shows as an exception of its own words; bad input's is fine.
void CheckException(const HxHadronicException& e) {
  const std::string& m = e.GetMessage();
  if (m.find("hadrons carry") != std::string::npos ||
      m.find("do not balance") != std::string::npos) {
    std::fprintf(stderr, "%s\n", m.c_str());
    hxfuzz::Finding("conservation violated");
  }
}

void FragmentOne(const HxStringEnds& s) {
  static HxStringFragmentation fragmentation;
  std::vector<HxHadron> hadrons(1);
  try {
    fragmentation.Fragment(s, hadrons);
  } catch (const HxHadronicException& e) {
    CheckException(e);
    if (hadrons.size() != 1) {
      hxfuzz::Finding("refused string changed the caller's hadrons");
    }
    return;
  }
  CheckHadrons(s, s.GetMomentum(), hadrons.data() + 1, hadrons.data() + hadrons.size());
}

void FragmentEvent(const std::vector<HxStringEnds>& strings, const HepLorentzVector* remnant) {
  static HxEventFragmentation fragmentation;
  HxEventFragmentation::Result result;
  result.hadrons.resize(3);
  try {
    if (remnant != nullptr) {
      fragmentation.Fragment(strings, *remnant, result);
    } else {
      fragmentation.Fragment(strings, result);
    }
  } catch (const HxHadronicException& e) {
    CheckException(e);
    if (result.hadrons.size() != 3 || !result.strings.empty()) {
      hxfuzz::Finding("refused event changed the caller's result");
    }
    return;
  }
  if (result.strings.size() != strings.size()) {
    hxfuzz::Finding("a string without its range");
  }
  // The event's balance: hadrons, unsaved strings and remnant after against before.
  HepLorentzVector before = remnant != nullptr ? *remnant : HepLorentzVector();
  HepLorentzVector after = result.remnant;
  double energy = before.e();
  for (const HxStringEnds& s : strings) {
    before += s.GetMomentum();
    energy += s.GetMomentum().e();
  }
  for (const HxHadron& h : result.hadrons) {
    after += h.momentum;
  }
  for (const int i : result.unsaved) {
    after += strings[static_cast<std::size_t>(i)].GetMomentum();
  }
  const HepLorentzVector d = after - before;
  if (!(std::sqrt(d.e() * d.e() + d.vect().mag2()) <= 1e-12 * energy)) {
    hxfuzz::Finding("the event's hadrons do not balance its strings");
  }
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const HxEventFragmentation::StringHadrons& r = result.strings[i];
    if (r.outcome == HxEventFragmentation::Outcome::Fragmented) {
      // Its own momentum, unless a light string exchanged with it: then its charge only.
      HepLorentzVector p;
      for (int h = r.begin; h < r.end; ++h) {
        p += result.hadrons[static_cast<std::size_t>(h)].momentum;
      }
      CheckHadrons(strings[i], p, result.hadrons.data() + r.begin, result.hadrons.data() + r.end);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hxfuzz::FuzzInput in(data, size);
  hxfuzz::FuzzEngine engine(in, 64);
  const HxScopedEngine installed(engine);
  hxfuzz::QuietHxcout quiet;
  const std::uint8_t mode = in.Byte();
  if (mode < 128) {
    FragmentOne(MakeString(in));
    return 0;
  }
  std::vector<HxStringEnds> strings;
  const int n = 1 + in.Byte() % 12;
  for (int i = 0; i < n && !in.Empty(); ++i) {
    strings.push_back(MakeString(in));
  }
  if (mode < 192) {
    FragmentEvent(strings, nullptr);
  } else {
    const double m = std::pow(10., in.Double(2., 6.)) * CLHEP::MeV;
    const CLHEP::Hep3Vector p(in.Double(-1e5, 1e5), in.Double(-1e5, 1e5), in.Double(-1e6, 1e6));
    const HepLorentzVector remnant(p, std::sqrt(p.mag2() + m * m));
    FragmentEvent(strings, &remnant);
  }
  return 0;
}
