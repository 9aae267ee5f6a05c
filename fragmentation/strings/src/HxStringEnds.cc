// A string's two ends as a value.
#include "HxStringEnds.hh"

#include "HxExcitedString.hh"
#include "HxParton.hh"

#include <CLHEP/Units/SystemOfUnits.h>

#include <ostream>

namespace {

// Copies code and four-momentum out of a string's two partons, so that the result holds no pointer
// to them, and prints such a pair; a null parton gives a default End instead of a crash.
HxStringEnds::End EndOf(const HxParton* parton) {
  HxStringEnds::End end;
  if (parton != nullptr) {
    end.pdgCode = parton->GetPDGcode();
    end.momentum = parton->Get4Momentum();
  }
  return end;
}

} // namespace

HxStringEnds HxStringEnds::From(const HxExcitedString& string) {
  return {EndOf(string.GetFirstParton()), EndOf(string.GetSecondParton())};
}

std::ostream& operator<<(std::ostream& os, const HxStringEnds& string) {
  const auto vector = [&os](const CLHEP::HepLorentzVector& p) -> std::ostream& {
    return os << "(" << p.px() / CLHEP::MeV << ", " << p.py() / CLHEP::MeV << ", "
              << p.pz() / CLHEP::MeV << "; " << p.e() / CLHEP::MeV << ")";
  };
  // For a space-like sum CLHEP's m() returns a negative number, not NaN, so strings that fail the
  // input checks can still be printed in their error message.
  const CLHEP::HepLorentzVector p = string.GetMomentum();
  os << "(" << string.first.pdgCode << ", " << string.second.pdgCode << ") p=";
  vector(p) << " MeV m=" << p.m() / CLHEP::MeV << " MeV, ends ";
  vector(string.first.momentum) << " and ";
  return vector(string.second.momentum) << " MeV";
}
