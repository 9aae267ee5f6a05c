// Hadron-level statistics of a run and their histograms.
#include "analysis/HadronStatistics.hh"

#include "options/RunConfiguration.hh"

#include "HxParticleDefinition.hh"

#include <CLHEP/Units/PhysicalConstants.h>
#include <CLHEP/Units/SystemOfUnits.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace hxqgs {

namespace {

// The position in this table is the index used by SpeciesIndex, speciesCounts and the rapidity
// histograms, so the order must match the cases of SpeciesIndex. The photon has to stay last,
// because the constructor stops booking rapidities when it reaches it.
constexpr HadronStatistics::Species kSpecies[HadronStatistics::NumberOfSpecies] = {
    {"pi+", 211}, {"pi-", -211},   {"K+", 321},      {"K-", -321},         {"K0S", 310},
    {"p", 2212},  {"pbar", -2212}, {"Lambda", 3122}, {"Lambdabar", -3122}, {"gamma", 22}};
constexpr int Photon = 22;
// Indexed by DensityFrame, as is kFramePaths below, whose shorter forms end the histogram paths.
constexpr const char* kFrames[] = {"run_frame", "nn_frame"};
constexpr const char* kFramePaths[] = {"run", "nn"};
constexpr const char* kClasses[] = {"all", "nsd"};

// The species' index in kSpecies, -1 for others.
int SpeciesIndex(int pdg) {
  // Each result must equal the row of that PDG code in kSpecies; nothing checks the two against
  // each other.
  switch (pdg) {
  case 211:
    return 0;
  case -211:
    return 1;
  case 321:
    return 2;
  case -321:
    return 3;
  case 310:
    return 4;
  case 2212:
    return 5;
  case -2212:
    return 6;
  case 3122:
    return 7;
  case -3122:
    return 8;
  case 22:
    return 9;
  default:
    return -1;
  }
}

// Charge and baryon number of a string end in thirds: d, s -1 and u +2 of charge, 1 of baryon
// number per quark; a diquark (code ab0s) the sum of its two; antiquarks the opposite.
struct Thirds {
  int charge = 0;
  int baryon = 0;
};
// Working in thirds keeps the sums in exact integers. A u quark (2) gives {2, 1} and a ud diquark
// (2101) gives {1, 2}; a string between them totals 3 and 3, that is charge 1 and baryon number 1.
Thirds EndThirds(int pdg) {
  auto quark = [](int q) { return q == 2 ? 2 : (q == 1 || q == 3) ? -1 : 0; };
  const int a = std::abs(pdg);
  Thirds t;
  if (a < 10) {
    t = {quark(a), 1};
  } else {
    // The thousands and hundreds digits are the diquark's two flavours; the spin digit at the end
    // plays no part.
    t = {quark(a / 1000 % 10) + quark(a / 100 % 10), 2};
  }
  return pdg < 0 ? Thirds{-t.charge, -t.baryon} : t;
}

// Takes and returns the histogram by value, so that a freshly built one can be labelled inside a
// member initialiser.
Histogram1D Labelled(Histogram1D h, const std::string& x, const char* y) {
  h.SetAxisLabels(x, y);
  return h;
}

// Bins of width w on a grid through 0 (so that |eta| < 0.5 and the arms' edges are edges),
// from -halfWidth to +halfWidth in the nucleon-nucleon frame, shifted into the frame.
Histogram1D AxisHistogram(const std::string& path, const std::string& title, double halfWidth,
                          double shift, double w) {
  // Both limits are whole bin numbers, rounded outwards. With halfWidth 8, shift 0.33 and w 0.2
  // they are -39 and 42, giving 81 bins from -7.8 to 8.4.
  const double low = std::floor((shift - halfWidth) / w);
  const double high = std::ceil((shift + halfWidth) / w);
  return Histogram1D::Uniform(path, title, static_cast<int>(high - low), low * w, high * w);
}

// Beyond this in the nucleon-nucleon frame lie only particles of small pT near the beams'
// rapidities +-ln(sqrt(s_NN) / m_N).
double HalfWidth(const RunConfiguration& c) {
  // For 5020 GeV and a nucleon mass of 0.938 GeV the logarithm is 8.6, and the margin of 3 units
  // rounds up to a half width of 12.
  return std::ceil(std::log(c.sqrtSNN / c.nucleonMass) + 3.0);
}

// Generous room for the charged multiplicity: the densities grow as ln s, the participants as
// A^(1/3); beyond, the overflow counts.
int MaximumCharged(const RunConfiguration& c) {
  const double logS = std::log(c.sqrtSNN * c.sqrtSNN / (CLHEP::GeV * CLHEP::GeV));
  const double participants = 1.0 + 5.0 * std::cbrt(static_cast<double>(c.targetA));
  // The logarithm is held at 1 or more so that low energies keep a usable range. At 100 GeV with A
  // = 8 it is 9.21 and the participants are 11, which gives 1316.
  return static_cast<int>(std::ceil(100.0 + 12.0 * std::max(1.0, logS) * participants));
}

} // namespace

const char* HadronStatistics::FrameName(int frame) {
  return kFrames[frame];
}
const char* HadronStatistics::ClassName(int eventClass) {
  return kClasses[eventClass];
}
const HadronStatistics::Species& HadronStatistics::GetSpecies(int k) {
  return kSpecies[k];
}

// Charged particles per event and per unit of pseudorapidity, the window being 2 CentralEta wide.
// Without events the result is NaN rather than a density of zero.
double HadronStatistics::Density::Mean() const {
  return events > 0 ? sum / static_cast<double>(events) / (2.0 * CentralEta)
                    : std::numeric_limits<double>::quiet_NaN();
}

// Standard error of Mean, from the sample variance, which needs two events. Counts of 2, 4 and 6
// give sum 12 and sum2 56, hence variance (56 - 48) / 2 = 4 and an error of sqrt(4 / 3) = 1.15.
double HadronStatistics::Density::Error() const {
  if (events < 2) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const double n = static_cast<double>(events);
  const double mean = sum / n;
  // Rounding can leave the difference slightly below zero when all counts are equal; the clamp
  // keeps the square root real.
  const double variance = std::max(0.0, (sum2 - n * mean * mean) / (n - 1.0));
  return std::sqrt(variance / n) / (2.0 * CentralEta);
}

// Books every histogram up front, since the ranges depend only on the configuration. Add then
// fills them without changing their number or order.
HadronStatistics::HadronStatistics(const RunConfiguration& c)
    : runFrame(c), nnFrame(c, EventKinematics::Frame::NucleonNucleon),
      projectileCharge(c.projectile->GetPDGCharge() / CLHEP::eplus),
      projectileBaryonNumber(c.projectile->GetBaryonNumber()),
      multiplicity(Labelled(Histogram1D::Integers("/hxqgs/charged/multiplicity",
                                                  "Charged particles per event", MaximumCharged(c)),
                            "charged particles", "events")),
      pt(Labelled(Histogram1D::Uniform("/hxqgs/charged/pt", "Charged particles' pT", 100, 0.0, 5.0),
                  "pT [GeV]", "particles")),
      classes(Labelled(Histogram1D::Integers("/hxqgs/charged/event_classes",
                                             "Events: all (0), two-arm selection in the run's "
                                             "frame (1), in the NN frame (2)",
                                             2),
                       "class", "events")) {
  const double halfWidth = HalfWidth(c);
  const std::string frameTitle[NumberOfFrames] = {runFrame.GetFrameDescription(),
                                                  nnFrame.GetFrameDescription()};
  // The half width is meant for the nucleon-nucleon frame, so only the run's frame needs its axis
  // moved.
  const double shift[NumberOfFrames] = {runFrame.GetRapidityShift(), 0.0};
  for (int f = 0; f < NumberOfFrames; ++f) {
    for (int k = 0; k < NumberOfClasses; ++k) {
      const std::string path =
          std::string("/hxqgs/charged/") + (k == AllEvents ? "eta/" : "eta_nsd/") + kFramePaths[f];
      const std::string what = k == AllEvents ? "all events" : "two-arm selection";
      // Appending in the order of k makes eta[f][k] addressable by EventClass.
      eta[f].push_back(Labelled(
          AxisHistogram(path,
                        "Charged particles' pseudorapidity, " + what + " (" + frameTitle[f] + ")",
                        halfWidth, shift[f], 0.05),
          "eta", "particles"));
    }
  }
  for (const Species& s : kSpecies) {
    // Leaving the loop is right only because the photon is the last species; a species placed
    // after it would get no histogram.
    if (s.pdg == Photon) {
      break; // photons are counted, their rapidities not kept
    }
    rapidity.push_back(Labelled(
        AxisHistogram(std::string("/hxqgs/rapidity/") + s.name,
                      std::string("Rapidity of ") + s.name + " (" + frameTitle[RunFrame] + ")",
                      halfWidth, shift[RunFrame], 0.2),
        "y", "particles"));
  }
}

// Sums one event in a single pass over its final hadrons. The pass fills the charged list, which
// AddDensities then reads, and the totals that AddConservation compares with the initial state.
void HadronStatistics::Add(const CollisionEvent& ev) {
  ++events;
  fragmentation.Add(ev.fragmentation);
  decays.decays += ev.decays.decays;
  decays.daughters += ev.decays.daughters;
  decays.closedChannels += ev.decays.closedChannels;
  decays.closedDaughterChannels += ev.decays.closedDaughterChannels;
  for (const CollisionEvent::String& s : ev.strings) {
    ++fates[static_cast<int>(s.fate)];
  }
  CLHEP::HepLorentzVector final;
  int charge = 0;
  int baryonNumber = 0;
  // Drops the previous event's particles but keeps the allocated storage.
  charged.clear();
  for (const CollisionEvent::Hadron& h : ev.hadrons) {
    // A decayed hadron is not part of the final state and must enter neither the counts nor the
    // conservation sums.
    if (h.decayed) {
      continue;
    }
    final += h.momentum;
    charge += h.charge;
    baryonNumber += h.baryonNumber;
    const int species = SpeciesIndex(h.pdg);
    if (species >= 0) {
      // Counted before the test on charge, so that K0S, Lambda and photons are included.
      ++speciesCounts[species];
    }
    // Photons have a species index but no rapidity histogram; using their index there would run
    // past the end of the vector.
    const bool withRapidity = species >= 0 && h.pdg != Photon;
    if (h.charge == 0) {
      if (withRapidity) {
        rapidity[species].Fill(runFrame.Rapidity(h.momentum, h.mass));
      }
      continue;
    }
    double runEta = 0.0;
    double transverse = 0.0;
    if (withRapidity) {
      // One call yields the rapidity, pseudorapidity and pT; the other charged particles need only
      // the last two.
      const EventKinematics::Longitudinal run = runFrame.Describe(h.momentum, h.mass);
      rapidity[species].Fill(run.rapidity);
      runEta = run.pseudorapidity;
      transverse = run.pt;
    } else {
      runEta = runFrame.PseudoRapidity(h.momentum, h.mass);
      transverse = std::hypot(h.momentum.px(), h.momentum.py());
    }
    charged.push_back({{runEta, nnFrame.PseudoRapidity(h.momentum, h.mass)}});
    // The histogram is in GeV, while sumPt stays in CLHEP's MeV, the unit GetMeanChargedPt
    // returns.
    pt.Fill(transverse / CLHEP::GeV);
    sumPt += transverse;
  }
  chargedParticles += charged.size();
  multiplicity.Fill(static_cast<double>(charged.size()));
  AddDensities();
  AddConservation(ev, final, charge, baryonNumber);
}

// Densities near eta = 0 and the two-arm selection, in each frame.
void HadronStatistics::AddDensities() {
  // Class 0 is filled once for each event, so its bin holds the total to which the selected
  // classes compare.
  classes.Fill(0.0);
  for (int f = 0; f < NumberOfFrames; ++f) {
    int central = 0;
    bool forward = false;
    bool backward = false;
    for (const Charged& p : charged) {
      const double x = p.eta[f];
      central += std::abs(x) < CentralEta ? 1 : 0;
      // The arms are open intervals on opposite sides of zero, so a particle can satisfy at most
      // one and a selected event has at least two charged particles.
      forward = forward || (x > ForwardArm[0] && x < ForwardArm[1]);
      backward = backward || (x > BackwardArm[0] && x < BackwardArm[1]);
      eta[f][AllEvents].Fill(x);
    }
    const bool selected = forward && backward;
    for (int k = 0; k < NumberOfClasses; ++k) {
      if (k == AllEvents || selected) {
        Density& d = density[f][k];
        // An event with no central particle still counts here; leaving it out would bias the mean
        // upwards.
        ++d.events;
        d.sum += central;
        d.sum2 += static_cast<double>(central) * central;
      }
    }
    if (selected) {
      // The selection is made separately in each frame, so one event may fill class 1, class 2,
      // both or neither.
      classes.Fill(1.0 + f);
      // A second pass is needed because the selection is known only after all particles have been
      // seen.
      for (const Charged& p : charged) {
        eta[f][NonSingleDiffractive].Fill(p.eta[f]);
      }
    }
  }
}

// The final state, its remnant's change and the strings left unfragmented, against the
// collision's projectile and wounded nucleons and against the strings as the event ended.
void HadronStatistics::AddConservation(const CollisionEvent& ev,
                                       const CLHEP::HepLorentzVector& final, int charge,
                                       int baryonNumber) {
  // Spectators are taken out of the remnant because the initial side counts only the projectile
  // and the wounded nucleons.
  CLHEP::HepLorentzVector out = final + (ev.remnantMomentum - ev.GetSpectatorMomentum());
  int thirds[2] = {0, 0};
  for (const CollisionEvent::String& s : ev.strings) {
    // These strings produced no hadrons, so their momentum and the quantum numbers of their ends
    // stand in for them.
    if (s.fate == CollisionEvent::Fate::Unsaved) {
      out += s.momentum;
      for (const int pdg : {s.first.pdg, s.second.pdg}) {
        thirds[0] += EndThirds(pdg).charge;
        thirds[1] += EndThirds(pdg).baryon;
      }
    }
  }
  const CLHEP::HepLorentzVector in = ev.GetInitialMomentum();
  int chargeIn = static_cast<int>(std::lround(projectileCharge));
  for (const CollisionEvent::Nucleon& n : ev.wounded) {
    // Only protons add charge, whereas every wounded nucleon adds one to the baryon number below.
    // A proton projectile with one wounded neutron gives charge 1 and baryon number 2.
    chargeIn += n.pdg == 2212 ? 1 : 0;
  }
  const int baryonIn = projectileBaryonNumber + static_cast<int>(ev.wounded.size());
  Conservation& c = conservation;
  ++c.events;
  const double energy = in.e();
  // Without a successful balance the strings do not carry the collision's four-momentum, so the
  // event is counted apart instead of spoiling the maxima.
  if (ev.balanceApplied && !ev.BalanceFailed()) {
    c.maxRelativeEnergy = std::max(c.maxRelativeEnergy, std::abs(out.e() - in.e()) / energy);
    // Scaled by the energy, not the momentum, which may vanish in some frames.
    c.maxRelativeMomentum =
        std::max(c.maxRelativeMomentum, (out.vect() - in.vect()).mag() / energy);
  } else {
    ++c.unbalancedEvents;
  }
  // Made for unbalanced events too, as it tests what happened after the strings were formed,
  // whatever their total.
  const CLHEP::HepLorentzVector d = out - ev.GetStringMomentum();
  const double toStrings = std::max(std::abs(d.e()), d.vect().mag()) / energy;
  c.maxRelativeToStrings = std::max(c.maxRelativeToStrings, toStrings);
  // The division by 3 comes after both ends of all strings are summed, as a single end may carry a
  // fraction: u and dbar give 2 + 1 = 3 thirds, or charge 1.
  c.maxCharge = std::max(c.maxCharge, std::abs(charge + thirds[0] / 3 - chargeIn));
  c.maxBaryonNumber =
      std::max(c.maxBaryonNumber, std::abs(baryonNumber + thirds[1] / 3 - baryonIn));
}

double HadronStatistics::GetMeanChargedPt() const {
  return chargedParticles > 0 ? sumPt / static_cast<double>(chargedParticles)
                              : std::numeric_limits<double>::quiet_NaN();
}

double HadronStatistics::GetMeanMultiplicity(int species) const {
  return events > 0 ? static_cast<double>(speciesCounts[species]) / static_cast<double>(events)
                    : std::numeric_limits<double>::quiet_NaN();
}

// The pointers refer to this object's members and stay valid only while it exists and is not
// moved. The order is multiplicity, classes, eta for all events in both frames, eta for the
// selection, pT, then the rapidities in species order.
std::vector<const Histogram1D*> HadronStatistics::GetHistograms() const {
  std::vector<const Histogram1D*> all = {&multiplicity, &classes};
  for (int k = 0; k < NumberOfClasses; ++k) {
    for (int f = 0; f < NumberOfFrames; ++f) {
      all.push_back(&eta[f][k]);
    }
  }
  all.push_back(&pt);
  for (const Histogram1D& h : rapidity) {
    all.push_back(&h);
  }
  return all;
}

} // namespace hxqgs
