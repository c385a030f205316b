#include "platform/HugePages.h"

#include <cstdint>
#include <sys/mman.h>

void AdviseHugePages(const void* data, std::size_t size) noexcept
{
    if (!data || size < HugePagesFrom)
        return;
    constexpr std::uintptr_t Huge = std::uintptr_t(2) << 20;
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (first + Huge - 1) & ~(Huge - 1);
    const std::uintptr_t end = (first + size) & ~(Huge - 1);
    if (end > begin)
        // Advice only: a system without transparent huge pages refuses it, and nothing changes.
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
