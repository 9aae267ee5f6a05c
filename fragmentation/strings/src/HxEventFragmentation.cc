// One collision's strings into hadrons, light strings settled by momentum exchange first and
// by the whole event last.
#include "HxEventFragmentation.hh"

#include "HxHadronicException.hh"
#include "detail/HxFlavourTables.hh"
#include "detail/HxLundFragmenter.hh"
#include "detail/HxMomentumScaling.hh"
#include "detail/HxStringChecks.hh"

#include <CLHEP/Random/Random.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

using CLHEP::HepLorentzVector;

struct HxEventFragmentation::Entry {
  HxStringEnds ends;   // as exchanges leave them
  HxStringFrame frame; // of the ends as given, or as an exchange moved them
  int end1 = -1, end2 = -1;
  double mass = 0.;
  bool light = false;
  // A light string's hadron, or its baryon and antibaryon (count 2; the first end's first),
  // their masses and channels, the cluster's mass, whether it is settled, the hadrons' momenta.
  const HxFlavourTables::Species* hadron[2] = {};
  HxLundFragmenter::Mass hadronMass[2] = {};
  int count = 0;
  double clusterMass = 0.;
  bool settled = false;
  HepLorentzVector momentum[2];
  int partner = NO_PARTNER;

  // The cluster of momentum p: its hadrons in proportion to their masses.
  void Place(const HepLorentzVector& p) {
    momentum[0] = count == 1 ? p : (hadronMass[0].value / clusterMass) * p;
    momentum[1] = count == 1 ? HepLorentzVector() : p - momentum[0];
  }
};

namespace {

bool Finite(const HepLorentzVector& p) {
  return std::isfinite(p.px()) && std::isfinite(p.py()) && std::isfinite(p.pz()) &&
         std::isfinite(p.e());
}

double Kallen(double s, double x, double y) {
  const double d = s - x - y;
  return d * d - 4. * x * y;
}

// An exchange may raise the pair's momentum in its rest frame at most this much.
constexpr double kMaxGrowth = 1e3;
// A string partner's mass as its moved ends give it, against its own: the rounding of its
// components (1e-16 (E/M)^2) for any string the boost limit admits but the fastest.
constexpr double kMassKept = 1e-6;

// v boosted by the Lorentz boost that takes a vector at rest to four-velocity u (inverse =
// false), or one of four-velocity u to rest (inverse = true).
HepLorentzVector Boost(const HepLorentzVector& v, const HepLorentzVector& u, bool inverse) {
  const CLHEP::Hep3Vector w = inverse ? -u.vect() : u.vect();
  const double t = u.e() * v.e() + w.dot(v.vect());
  return HepLorentzVector(v.vect() + w * ((v.e() + t) / (u.e() + 1.)), t);
}

// L and P into L' (mass mL) and P' (mass mP) along their axis in their rest frame, L + P kept:
// there L' = (sqrt(q^2 + mL^2), q n) with n the direction of L and q the two-body momentum,
// boosted back, and P' = L + P - L', each with its energy from its momentum (both on their
// mass shells, which the decayer asks of hadrons, and the sum kept to rounding). False when
// sqrt(s) < mL + mP or the two are not in relative motion: q more than kMaxGrowth times L's
// momentum there (no axis to speak of).
bool Exchange(const HepLorentzVector& l, double lMass, const HepLorentzVector& p, double pMass,
              double mL, double mP, HepLorentzVector& lOut, HepLorentzVector& pOut) {
  const double l2 = lMass * lMass;
  const double p2 = pMass * pMass;
  const double s = l2 + p2 + 2. * HxStringFrame::StableDot(l, p, l2, p2);
  if (!(s > 0.) || !std::isfinite(s) || !(std::sqrt(s) >= mL + mP)) {
    return false;
  }
  const double rootS = std::sqrt(s);
  const HepLorentzVector q = l + p;
  const HepLorentzVector u = (1. / rootS) * q;
  const CLHEP::Hep3Vector along = Boost(l, u, true).vect();
  const double before = along.mag();
  const double after = std::sqrt(std::max(Kallen(s, mL * mL, mP * mP), 0.)) / (2. * rootS);
  if (!(before > 0.) || !(after <= kMaxGrowth * before)) {
    return false;
  }
  const CLHEP::Hep3Vector k = (after / before) * along;
  lOut = Boost(HepLorentzVector(k, std::sqrt(after * after + mL * mL)), u, false);
  // A boost of a pair frame moving fast keeps a slow L' off its shell by 1e-16 gamma^2 of its
  // energy squared, and a slow P' = L + P - L' as far: each takes its energy from its momentum,
  // which moves the sum by the rounding of the faster one's energy.
  lOut.setE(std::sqrt(lOut.vect().mag2() + mL * mL));
  pOut = q - lOut;
  pOut.setE(std::sqrt(pOut.vect().mag2() + mP * mP));
  return Finite(lOut) && Finite(pOut);
}

// A string's ends carried along when its momentum moves from p to pNew (same mass): the first
// boosted to p's rest frame and on with pNew, the second the rest, so that the ends add up to
// pNew. The four-velocities use the string's mass as its frame has it (p.m() of a fast string
// loses its digits).
void MoveEnds(HxStringEnds& ends, const HepLorentzVector& p, const HepLorentzVector& pNew,
              double mass) {
  const HepLorentzVector atRest = Boost(ends.first.momentum, (1. / mass) * p, true);
  ends.first.momentum = Boost(atRest, (1. / mass) * pNew, false);
  ends.second.momentum = pNew - ends.first.momentum;
}

} // namespace

HxEventFragmentation::HxEventFragmentation(const HxLundParameters& parameters)
    : single(parameters), scaling(std::make_unique<HxMomentumScaling>()) {}

HxEventFragmentation::~HxEventFragmentation() = default;

void HxEventFragmentation::Fragment(const std::vector<HxStringEnds>& strings, Result& result) {
  Run(strings, nullptr, result);
}

void HxEventFragmentation::Fragment(const std::vector<HxStringEnds>& strings,
                                    const HepLorentzVector& remnant, Result& result) {
  Run(strings, &remnant, result);
}

void HxEventFragmentation::Prepare(const std::vector<HxStringEnds>& strings) {
  const HxFlavourTables& tables = single.fragmenter->GetTables();
  entries.resize(strings.size());
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const HxStringChecks::Checked c = HxStringChecks::Prepare(strings[i], static_cast<int>(i));
    Entry& e = entries[i];
    e = Entry();
    e.ends = strings[i];
    e.frame = c.frame;
    e.end1 = c.end1;
    e.end2 = c.end2;
    e.mass = c.frame.GetMass();
    e.light = e.mass < tables.TwoHadronThreshold(c.end1, c.end2);
    if (e.light) {
      e.hadron[0] = tables.SingleHadron(c.end1, c.end2, e.mass);
      e.count = 1;
      if (e.hadron[0] == nullptr) {
        const HxFlavourTables::TwoHadrons& pair = tables.LightestTwoHadrons(c.end1, c.end2);
        e.hadron[0] = pair.hadron1;
        e.hadron[1] = pair.hadron2;
        e.count = 2;
      }
    }
  }
}

// A light string is a one-hadron system: its hadron's mass lies below the two-hadron threshold
// of its flavours (a resonance's line cut there, at its minimum mass if that is higher); a pair
// takes its minimum masses (HxLundFragmenter::DrawMass).
void HxEventFragmentation::DrawLightMasses() {
  const HxLundFragmenter& fragmenter = *single.fragmenter;
  const HxFlavourTables& tables = fragmenter.GetTables();
  for (Entry& e : entries) {
    if (!e.light) {
      continue;
    }
    e.clusterMass = 0.;
    for (int k = 0; k < e.count; ++k) {
      const double upper =
          e.count == 1 ? tables.TwoHadronThreshold(e.end1, e.end2) : e.hadron[k]->minimumMass;
      e.hadronMass[k] = fragmenter.DrawMass(*e.hadron[k], upper, single.statistics);
      e.clusterMass += e.hadronMass[k].value;
    }
  }
}

struct HxEventFragmentation::Candidate {
  int partner = NO_PARTNER;
  double mass = -1.;
  HepLorentzVector light, other; // after the exchange
  HxStringEnds ends;             // of a string partner, moved with it
  HxStringFrame frame;
};

// A string partner's ends moved to pOut, if its frame stays a string of the same mass above its
// threshold (a string so fast that its components hold too few digits of its mass may not).
bool HxEventFragmentation::MovePartner(const Entry& o, const HepLorentzVector& pOut,
                                       Candidate& c) const {
  c.ends = o.ends;
  MoveEnds(c.ends, o.ends.GetMomentum(), pOut, o.mass);
  const double threshold = single.fragmenter->GetTables().TwoHadronThreshold(o.end1, o.end2);
  return c.frame.Set(c.ends.first.momentum, c.ends.second.momentum) &&
         std::fabs(c.frame.GetMass() - o.mass) <= kMassKept * o.mass &&
         c.frame.GetMass() >= threshold;
}

HxEventFragmentation::Candidate HxEventFragmentation::HeavyPartner(std::size_t i) const {
  const Entry& e = entries[i];
  const HepLorentzVector l = e.ends.GetMomentum();
  HepLorentzVector lOut, pOut;
  for (const int j : partners) {
    const bool remnant = j == REMNANT;
    const double mass = remnant ? remnantMass : entries[static_cast<std::size_t>(j)].mass;
    const HepLorentzVector p =
        remnant ? work.remnant : entries[static_cast<std::size_t>(j)].ends.GetMomentum();
    Candidate c;
    if (Exchange(l, e.mass, p, mass, e.clusterMass, mass, lOut, pOut) &&
        (remnant || MovePartner(entries[static_cast<std::size_t>(j)], pOut, c))) {
      c.partner = j;
      c.mass = mass;
      c.light = lOut;
      c.other = pOut;
      return c;
    }
  }
  return Candidate();
}

HxEventFragmentation::Candidate HxEventFragmentation::LightPartner(std::size_t i) const {
  const Entry& e = entries[i];
  const HepLorentzVector l = e.ends.GetMomentum();
  Candidate best;
  HepLorentzVector lOut, pOut;
  for (std::size_t j = 0; j < entries.size(); ++j) {
    const Entry& o = entries[j];
    if (j != i && o.light && !o.settled && o.mass > best.mass &&
        Exchange(l, e.mass, o.ends.GetMomentum(), o.mass, e.clusterMass, o.clusterMass, lOut,
                 pOut)) {
      best.partner = static_cast<int>(j);
      best.mass = o.mass;
      best.light = lOut;
      best.other = pOut;
    }
  }
  return best;
}

void HxEventFragmentation::Settle(std::size_t i) {
  Entry& e = entries[i];
  HxFragmentationStatistics& stats = single.statistics;
  Candidate c = HeavyPartner(i);
  if (c.partner == REMNANT) {
    work.remnant = c.other;
    ++stats.lightWithRemnant;
  } else if (c.partner != NO_PARTNER) {
    Entry& o = entries[static_cast<std::size_t>(c.partner)];
    o.ends = c.ends;
    o.frame = c.frame;
    ++stats.lightWithString;
  } else {
    c = LightPartner(i);
    if (c.partner == NO_PARTNER) {
      return;
    }
    Entry& o = entries[static_cast<std::size_t>(c.partner)];
    o.Place(c.other);
    o.settled = true;
    o.partner = static_cast<int>(i);
    stats.lightPairs += 2;
  }
  e.Place(c.light);
  e.settled = true;
  e.partner = c.partner;
}

void HxEventFragmentation::PushLight(std::size_t i, std::vector<HxHadron>& hadrons) {
  const Entry& e = entries[i];
  const std::size_t first = hadrons.size();
  for (int k = 0; k < e.count; ++k) {
    hadrons.push_back(HxHadron{e.hadron[k]->definition, e.hadronMass[k].value, e.momentum[k],
                               HxHadron::FROM_STRING, false, e.hadronMass[k].channel});
  }
  HepLorentzVector sum;
  for (std::size_t k = first; k < hadrons.size(); ++k) {
    sum += hadrons[k].momentum;
  }
  // Its quantum numbers; the four-momentum is the cluster's by construction.
  HxStringChecks::Verify(e.ends, sum, hadrons.data() + first, hadrons.data() + hadrons.size(),
                         static_cast<int>(i));
  single.statistics.hadrons += e.count;
  single.statistics.lightBaryonPairs += e.count == 2 ? 1 : 0;
}

void HxEventFragmentation::Emit() {
  HxFragmentationStatistics& stats = single.statistics;
  CLHEP::HepRandomEngine& engine = *CLHEP::HepRandom::getTheEngine();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    StringHadrons range;
    range.begin = static_cast<int>(work.hadrons.size());
    range.partner = e.partner;
    if (!e.light) {
      single.fragmenter->Fragment(e.frame, e.end1, e.end2, engine, work.hadrons, stats);
      const HxHadron* first = work.hadrons.data() + range.begin;
      const double imbalance =
          HxStringChecks::Verify(e.ends, e.frame.GetMomentum(), first,
                                 work.hadrons.data() + work.hadrons.size(), static_cast<int>(i));
      stats.worstImbalance = std::max(stats.worstImbalance, imbalance);
    } else if (e.settled) {
      PushLight(i, work.hadrons);
      range.outcome = e.count == 1 ? Outcome::OneHadron : Outcome::Fragmented;
    } else {
      range.outcome = Outcome::Unsaved; // unless the event saves it (Rescue)
    }
    range.end = static_cast<int>(work.hadrons.size());
    work.strings.push_back(range);
  }
}

// The bodies of the event's rescue: every hadron, the remnant, the rescued light strings'
// hadrons; leaves out the heaviest light string while they do not fit.
bool HxEventFragmentation::ScaleForLight(bool withRemnant) {
  while (!rescued.empty()) {
    scaling->Clear();
    for (const HxHadron& h : work.hadrons) {
      scaling->Add(h.momentum, h.mass);
    }
    if (withRemnant) {
      scaling->Add(work.remnant, remnantMass);
    }
    for (const int i : rescued) {
      Entry& e = entries[static_cast<std::size_t>(i)];
      e.Place(e.ends.GetMomentum());
      for (int k = 0; k < e.count; ++k) {
        scaling->Add(e.momentum[k], e.hadronMass[k].value);
      }
    }
    if (scaling->Solve()) {
      return true;
    }
    const auto heaviest = std::max_element(rescued.begin(), rescued.end(), [this](int x, int y) {
      return entries[static_cast<std::size_t>(x)].clusterMass <
             entries[static_cast<std::size_t>(y)].clusterMass;
    });
    rescued.erase(heaviest);
  }
  return false;
}

void HxEventFragmentation::Rescue(bool withRemnant) {
  rescued.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].light && !entries[i].settled) {
      rescued.push_back(static_cast<int>(i));
    }
  }
  if (rescued.empty() || !ScaleForLight(withRemnant)) {
    return;
  }
  std::size_t body = 0;
  for (HxHadron& h : work.hadrons) {
    h.momentum = scaling->GetMomentum(body++);
  }
  if (withRemnant) {
    work.remnant = scaling->GetMomentum(body++);
  }
  for (const int i : rescued) {
    Entry& e = entries[static_cast<std::size_t>(i)];
    for (int k = 0; k < e.count; ++k) {
      e.momentum[k] = scaling->GetMomentum(body++);
    }
    e.settled = true;
    e.partner = EVENT;
  }
  // The list again in string order, the rescued strings' hadrons in their places.
  rebuilt.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    StringHadrons& range = work.strings[i];
    const int begin = static_cast<int>(rebuilt.size());
    if (entries[i].partner == EVENT) {
      PushLight(i, rebuilt);
      range.outcome = entries[i].count == 1 ? Outcome::OneHadron : Outcome::Fragmented;
      range.partner = EVENT;
    } else {
      rebuilt.insert(rebuilt.end(), work.hadrons.begin() + range.begin,
                     work.hadrons.begin() + range.end);
    }
    range.begin = begin;
    range.end = static_cast<int>(rebuilt.size());
  }
  std::swap(work.hadrons, rebuilt);
  HxFragmentationStatistics& stats = single.statistics;
  work.rescaling = scaling->GetFactor();
  stats.lightWithEvent += static_cast<long>(rescued.size());
  ++stats.rescaledEvents;
  stats.largestRescaling = std::max(stats.largestRescaling, std::fabs(1. - work.rescaling));
}

void HxEventFragmentation::ReportUnsaved() {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].light && !entries[i].settled) {
      work.unsaved.push_back(static_cast<int>(i));
      ++single.statistics.unsaved;
    }
  }
}

// Hadrons + unsaved strings + remnant after against strings + remnant before, relative to the
// event's energy.
void HxEventFragmentation::CheckBalance(const std::vector<HxStringEnds>& strings,
                                        bool withRemnant) const {
  HepLorentzVector before = withRemnant ? remnantIn : HepLorentzVector();
  HepLorentzVector after = withRemnant ? work.remnant : HepLorentzVector();
  double energy = withRemnant ? remnantIn.e() : 0.;
  for (const HxStringEnds& s : strings) {
    before += s.GetMomentum();
    energy += s.GetMomentum().e();
  }
  for (const HxHadron& h : work.hadrons) {
    after += h.momentum;
  }
  for (const int i : work.unsaved) {
    after += entries[static_cast<std::size_t>(i)].ends.GetMomentum();
  }
  const HepLorentzVector d = after - before;
  const double norm =
      std::sqrt(d.e() * d.e() + d.px() * d.px() + d.py() * d.py() + d.pz() * d.pz());
  const double imbalance = energy > 0. ? norm / energy : norm; // an event without strings: 0
  if (!(imbalance <= HxStringChecks::kTolerance)) {
    std::ostringstream why;
    why << "Event fragmentation: the hadrons of " << strings.size()
        << " strings do not balance the event: |dp|/E = " << imbalance;
    throw HxHadronicException(__FILE__, __LINE__, why.str());
  }
}

void HxEventFragmentation::Run(const std::vector<HxStringEnds>& strings,
                               const HepLorentzVector* remnant, Result& result) {
  if (remnant != nullptr && (!Finite(*remnant) || !(remnant->m2() > 0.) || !(remnant->e() > 0.))) {
    std::ostringstream why;
    why << "Event fragmentation: the remnant p=(" << remnant->px() << ", " << remnant->py() << ", "
        << remnant->pz() << "; " << remnant->e()
        << ") MeV is not finite and time-like with positive energy";
    throw HxHadronicException(__FILE__, __LINE__, why.str());
  }
  Prepare(strings);
  work.hadrons.clear();
  work.strings.clear();
  work.unsaved.clear();
  work.rescaling = 1.;
  remnantIn = remnant != nullptr ? *remnant : HepLorentzVector();
  work.remnant = remnantIn;
  remnantMass = remnant != nullptr ? std::sqrt(remnant->m2()) : 0.;
  SortPartners(remnant != nullptr);
  DrawLightMasses();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].light && !entries[i].settled) {
      Settle(i);
    }
  }
  Emit();
  Rescue(remnant != nullptr);
  ReportUnsaved();
  CheckBalance(strings, remnant != nullptr);
  std::swap(work, result);
}

// Partners by falling mass: the strings fragmented in full and the remnant.
void HxEventFragmentation::SortPartners(bool withRemnant) {
  partners.clear();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].light) {
      partners.push_back(static_cast<int>(i));
    }
  }
  if (withRemnant) {
    partners.push_back(REMNANT);
  }
  // std::sort with the index breaking ties: stable_sort would take a buffer from the heap.
  std::sort(partners.begin(), partners.end(), [this](int x, int y) {
    const double mx = x == REMNANT ? remnantMass : entries[static_cast<std::size_t>(x)].mass;
    const double my = y == REMNANT ? remnantMass : entries[static_cast<std::size_t>(y)].mass;
    return mx > my || (mx == my && x < y);
  });
}
