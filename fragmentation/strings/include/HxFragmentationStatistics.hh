// Counts of what string fragmentation did, the steps that change physics named one by one, for
// a run's summary.
#ifndef HxFragmentationStatistics_hh
#define HxFragmentationStatistics_hh

struct HxFragmentationStatistics {
  long strings = 0;   // fragmented into two or more hadrons
  long hadrons = 0;   // made by them and by light strings
  long twoHadron = 0; // strings below their stopping threshold: two hadrons at once
  long restarts = 0;  // iterative fragmentations begun again: the two-body finish had no solution
  // Strings whose maxTries fragmentations all ended without a two-body solution, made into two
  // hadrons at once as a string below its stopping threshold is. Changes physics: counted.
  long fallbacks = 0;
  // Light strings (lighter than any two hadrons of their flavours) made into one hadron, by the
  // partner that took the momentum that puts it on its mass shell. Change physics: counted.
  long lightWithString = 0;
  long lightWithRemnant = 0;
  long lightPairs = 0;     // two light strings that put each other on their mass shells (strings)
  long unsaved = 0;        // light strings no exchange could save: reported, no hadrons
  long zSlowEnvelopes = 0; // z draws whose envelope was built for their own b mT^2 (exact, slower)
  double worstImbalance = 0.; // largest |sum of hadrons - string| / E of the string seen

  void Add(const HxFragmentationStatistics& o);
};

inline void HxFragmentationStatistics::Add(const HxFragmentationStatistics& o) {
  strings += o.strings;
  hadrons += o.hadrons;
  twoHadron += o.twoHadron;
  restarts += o.restarts;
  fallbacks += o.fallbacks;
  lightWithString += o.lightWithString;
  lightWithRemnant += o.lightWithRemnant;
  lightPairs += o.lightPairs;
  unsaved += o.unsaved;
  zSlowEnvelopes += o.zSlowEnvelopes;
  worstImbalance = worstImbalance > o.worstImbalance ? worstImbalance : o.worstImbalance;
}

#endif
