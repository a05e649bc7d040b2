#pragma once
// Large buffers about to be written through from their start to their end (what an archive inflates into).
//
// Memory the heap has just taken from the system arrives a page at a time: the first write to each page stops
// the program while the system hands it over. For a buffer of many pages the system can hand them all over in
// one request instead, which costs a fraction of the stops.

#include <cstddef>
#include <string>

namespace platform {

// Asks the system for every whole page inside [data, data + size) at once, ready to be written; true when it
// handed them over. Pages the process holds already are left as they are. A buffer of a few pages, and a system
// that cannot do this, answer false and nothing happens (the pages then come one at a time, as they would have).
bool FetchPagesForWriting(void* data, std::size_t size);

// A string of `size` zero bytes whose pages were fetched at once (FetchPagesForWriting).
std::string StringToOverwrite(std::size_t size);

}  // namespace platform
