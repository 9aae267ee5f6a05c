// Heap allocations of the whole benchmark program (operator new replaced), for the counts per
// event or per list once warm.
#ifndef HeapCount_hh
#define HeapCount_hh

namespace hxbench {

// The calls of operator new since the program started.
long Allocations();

} // namespace hxbench

#endif
