// Freeing the records of a cleared library on a thread of its own, so that New and closing the
// window do not wait for a million destructors. Knows nothing of trees.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TFileInfo;

// What a cleared library owned, handed over whole. The main thread never touches it again;
// the disposal thread only deletes. A process-wide thread, started at the first large batch;
// at exit it frees what is still queued before the process ends.
class RecordDisposal {
public:
    // Batches with fewer objects than this are freed at once on the caller's thread.
    static constexpr std::size_t BackgroundFrom = 4096;

    struct Batch {
        std::vector<TFileInfo*> records;
        std::vector<std::string*> strings;

        std::size_t size() const noexcept { return records.size() + strings.size(); }
        // Deletes everything in it and empties it.
        void free() noexcept;
    };

    // Takes over batch and frees it, on the disposal thread when it is large.
    static void Dispose(Batch&& batch);
    // Returns once every batch handed over so far has been freed.
    static void WaitUntilIdle();
};
