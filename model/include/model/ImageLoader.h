// The picture loader: thumbnails and previews decoded on 1 to 4 worker threads, handed back to
// the main thread, which fills the caches and tells the caller. The main thread never decodes.
//
//   main thread                                     workers
//   Request(path, kind, generation) -> pending ---> the oldest request is taken (request order)
//     (a copy of the path, under the lock)          DecodePictureFile: reads the file only;
//                                                   no file record, tab, cache or control
//                                                   result into the mailbox (under the lock);
//   delivery <------- QueueInMainThread ----------- the first result into an empty mailbox
//   takes every result: a current one is stored      posts one call for all that follow
//   in its cache, then OnLoaded; older generations
//   are dropped unseen
//
// Using it from a strip or a preview:
//   - On a new list (New, Open, another tab or node, a closed tab): NewGeneration. Requests
//     still waiting are dropped and decodes under way are thrown away when they end.
//   - When painting: Fetch(path, kind) for each item in view, left to right, then the preview.
//     A cached entry comes back at once (Image null: draw the placeholder); nullptr means the
//     picture is on its way (draw the empty box) and OnLoaded follows on the main thread.
//   - When scrolling: Drop each item that left the view before fetching what is now in view,
//     so nothing out of view is decoded (DropPending drops the preview's request as well).
//   ThumbnailStrip (app/) does all this for the strip.
//   - Destroy the loader before the caches it fills; it joins its workers.
#pragma once

#include "model/ImageCache.h"
#include "model/ImageDecoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Main thread only, but for the worker seam noted below.
class ImageLoader {
public:
    // Fills the program's caches with workerCount workers (clamped to 1..4; 0 picks by the
    // processors there are).
    explicit ImageLoader(int workerCount = 0);
    ImageLoader(ImageCache& thumbnails, ImageCache& previews, int workerCount = 0);
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;
    // Drops what waits, joins the workers and throws away results not yet delivered; OnLoaded
    // is not called after this begins.
    ~ImageLoader();

    int WorkerCount() const noexcept { return m_workerCount; }

    std::uint64_t Generation() const noexcept { return m_generation; }
    // Starts a new generation and returns it: every waiting request is dropped, and results of
    // older generations are thrown away when they come back.
    std::uint64_t NewGeneration();

    // Asks for a decode of path for kind, after the requests made before it. False when nothing
    // was queued: generation is not the current one, or the same picture is already waiting,
    // being decoded or on its way back for it.
    bool Request(const std::string& path, PictureKind kind, std::uint64_t generation);
    // The cached entry of path when there is a valid one; otherwise requests it for the current
    // generation and returns nullptr.
    const ImageCache::Entry* Fetch(const std::string& path, PictureKind kind);
    // Drops the waiting request for path and kind, if any (a decode under way finishes).
    void Drop(const std::string& path, PictureKind kind);
    // Drops every waiting request.
    void DropPending();

    // True when nothing waits, decodes or is left to deliver.
    bool Idle() const;
    std::size_t PendingCount() const;

    // Runs on the main thread once a picture of the current generation is in its cache.
    std::function<void(const std::string& path, PictureKind kind, const ImageCache::Entry& entry)>
        OnLoaded;

    // Seam for tests: runs on the worker thread just before a supported file is decoded (a log
    // of decodes, or a decode held up until the test lets it go). Set it while Idle.
    void SetBeforeDecode(std::function<void(const std::string& path, PictureKind kind)> hook);

private:
    struct Job;
    struct Result;
    struct Shared;
    class Worker;
    static void deliver(const std::shared_ptr<Shared>& shared);
    void deliverOne(Result& result);
    void startWorkers();

    ImageCache& m_thumbnails;
    ImageCache& m_previews;
    int m_workerCount;
    std::uint64_t m_generation = 1;
    std::shared_ptr<Shared> m_shared;
    std::vector<std::unique_ptr<Worker>> m_workers;
};
