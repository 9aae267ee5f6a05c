// Counts of what string fragmentation did, the steps that change physics named one by one, for
// a run's summary.
#ifndef HxFragmentationStatistics_hh
#define HxFragmentationStatistics_hh

// Members are appended, never reordered: callers initialise it member by member.
struct HxFragmentationStatistics {
  long strings = 0;   // fragmented into two or more hadrons
  long hadrons = 0;   // made by them and by light strings
  long twoHadron = 0; // strings below their stopping threshold: two hadrons at once
  long restarts = 0;  // iterative fragmentations begun again: the two-body finish had no solution
  // Strings whose maxTries fragmentations all ended without a two-body solution, made into two
  // hadrons at once as a string below its stopping threshold is. Changes physics: counted.
  long fallbacks = 0;
  // Light strings (lighter than any two hadrons of their flavours) made into one hadron, or a
  // diquark-antidiquark one into a baryon and an antibaryon, by the partner that took the
  // momentum that puts it on its mass shell: a string, the remnant, another light string, or
  // the event's hadrons and remnant together (lightWithEvent). Change physics: counted.
  long lightWithString = 0;
  long lightWithRemnant = 0;
  long lightPairs = 0; // two light strings that put each other on their mass shells (strings)
  long unsaved = 0;    // light strings nothing could save (see HxEventFragmentation): no hadrons
  long zSlowEnvelopes = 0; // z draws whose envelope was built for their own b mT^2 (exact, slower)
  double worstImbalance = 0.; // largest |sum of hadrons - string| / E of the string seen
  long lightWithEvent = 0;
  long lightBaryonPairs = 0; // of the light strings saved, diquark-antidiquark ones
  // Events whose hadrons and remnant gave up momentum for light strings (lightWithEvent): their
  // three-momenta scaled by one factor in the event's rest frame; the largest |1 - factor|.
  long rescaledEvents = 0;
  double largestRescaling = 0.;
  // Resonance masses: hadrons whose mass bound shut some of their decay channels (the channel
  // chosen among the open ones: changes physics, counted); two-hadron systems' masses drawn
  // again (turned down, or leaving the finish no solution); two-hadron systems that after every
  // try took the lightest state at its minimum masses (changes physics).
  long channelsClosed = 0;
  long massRedraws = 0;
  long massFallbacks = 0;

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
  lightWithEvent += o.lightWithEvent;
  lightBaryonPairs += o.lightBaryonPairs;
  rescaledEvents += o.rescaledEvents;
  largestRescaling = largestRescaling > o.largestRescaling ? largestRescaling : o.largestRescaling;
  channelsClosed += o.channelsClosed;
  massRedraws += o.massRedraws;
  massFallbacks += o.massFallbacks;
}

#endif
