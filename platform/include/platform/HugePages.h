// Buffers of tens of megabytes written once from start to end (a memory stream, an export
// handed to the clipboard): each 4 KiB page costs a fault the first time it is written, and for
// such a buffer the faults take longer than the writing. In 2 MiB pages there are 512 times
// fewer of them.
#pragma once

#include <cstddef>

// Buffers this large or larger are worth the advice.
inline constexpr std::size_t HugePagesFrom = std::size_t(8) << 20;

// Asks the system to back the whole 2 MiB pages inside [data, data + size) with huge pages, for
// memory not written yet. Nothing for a smaller buffer, or where the system does not take it.
void AdviseHugePages(const void* data, std::size_t size) noexcept;
