#include "platform/large_buffers.h"

#include <sys/mman.h>

#include <cstdint>

namespace orv::platform {

void prefer_huge_pages(void* data, std::size_t size) {
  if (size < kLargeBufferBytes) return;
  constexpr std::uintptr_t kHugePage = 2u << 20;
  const auto start = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
  if (end <= start) return;
  // A refusal (no such pages here, an old kernel) leaves the ordinary pages.
  madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace orv::platform
