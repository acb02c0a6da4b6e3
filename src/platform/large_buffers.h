// Large buffers filled at once (a batch's records, its answer) are backed by
// huge pages where the system offers them on request (Linux's transparent huge
// pages in madvise mode): a fresh page costs a fault, and 30 MB in 4 KiB pages
// is 7,500 of them. Advice only: nothing changes where it is not taken.
#pragma once

#include <cstddef>

namespace orv::platform {

// Below this a buffer is left to the ordinary pages.
inline constexpr std::size_t kLargeBufferBytes = 8u << 20;

// Advises the whole huge pages inside [data, data + size) for a buffer of at
// least kLargeBufferBytes not yet written to.
void prefer_huge_pages(void* data, std::size_t size);

}  // namespace orv::platform
