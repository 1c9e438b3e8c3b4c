/*
 * Huge-page advice for large text buffers, used by ReserveText.
 */
#include "services/large_text.h"

#include <cstdint>

#include <sys/mman.h>

namespace qv {

void ReserveText(std::string &text, std::size_t size)
{
    text.reserve(size);
    AdviseHugePages(text.data(), size);
}

void AdviseHugePages([[maybe_unused]] void *data, [[maybe_unused]] std::size_t size)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kPage = 4096;
    if (size >= (4u << 20)) {
        const auto start = reinterpret_cast<std::uintptr_t>(data);
        // Start is rounded up and end down to 4096-byte boundaries, so only whole pages inside the
        // buffer are advised. For example, 0x1010 gives begin 0x2000.
        const auto begin = (start + kPage - 1) & ~(kPage - 1);
        const auto end = (start + size) & ~(kPage - 1);
        if (end > begin) ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
}

}  // namespace qv
