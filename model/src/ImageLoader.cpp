// The loader's workers and the way results come back (call flow in ImageLoader.h). What the
// workers share with the main thread sits in Shared, under its one lock; the main thread's
// delivery call holds Shared too, so it finds the loader gone rather than freed.
#include "model/ImageLoader.h"

#include "platform/TThread.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// One decode request. Path and Kind say what to decode, and Generation says which request round it
// belongs to, so its result can be dropped once NewGeneration has moved on.
struct ImageLoader::Job {
    std::string Path;
    PictureKind Kind = PictureKind::Thumbnail;
    std::uint64_t Generation = 0;

    // Ignores Generation, so Drop and the lookup in Decoding match a path and kind from any round.
    bool Same(const std::string& path, PictureKind kind) const
    {
        return Kind == kind && Path == path;
    }
};

struct ImageLoader::Result {
    Job Task;
    DecodedPicture Picture;
};

// Every field but Owner is read and written only under Mutex. Workers and queued delivery calls
// each hold a shared_ptr to this, so it outlives the loader.
struct ImageLoader::Shared {
    std::mutex Mutex;
    std::condition_variable WorkArrived;
    std::deque<Job> Pending;
    // Jobs a worker has taken but not finished. Request checks them so the same picture is not
    // queued twice while it decodes.
    std::vector<Job> Decoding;
    std::vector<Result> Results;
    // True while a delivery call is queued and has not yet swapped Results out, so workers queue
    // at most one such call at a time.
    bool DeliveryPosted = false;
    bool Stopping = false;
    std::function<void(const std::string&, PictureKind)> BeforeDecode;
    // Main thread only: the loader, until it is being destroyed.
    ImageLoader* Owner = nullptr;
};

class ImageLoader::Worker : public TThread {
public:
    explicit Worker(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {
    }
    // Execute only returns once Stopping is set, so this wait ends only after the loader's
    // destructor has set it.
    ~Worker() override
    {
        Terminate();
        WaitFor();
    }

protected:
    void Execute() override
    {
        Shared& s = *m_shared;
        for (;;) {
            Job job;
            // Copied under the lock and called outside it, so a slow hook never blocks other
            // workers, and SetBeforeDecode may replace the hook meanwhile.
            std::function<void(const std::string&, PictureKind)> beforeDecode;
            {
                std::unique_lock lock(s.Mutex);
                // Stopping wins over pending work: a stopping worker returns even if jobs are
                // still queued.
                s.WorkArrived.wait(lock, [&] { return s.Stopping || !s.Pending.empty(); });
                if (s.Stopping)
                    return;
                job = std::move(s.Pending.front());
                s.Pending.pop_front();
                s.Decoding.push_back(job);
                beforeDecode = s.BeforeDecode;
            }
            if (beforeDecode && ImageFormatOf(job.Path) != ImageFormat::Unsupported)
                beforeDecode(job.Path, job.Kind);
            Result result { job, DecodePictureFile(job.Path, job.Kind) };
            bool post = false;
            {
                std::lock_guard lock(s.Mutex);
                // The job was pushed into Decoding under the lock above, so a matching entry
                // exists and exactly one is erased.
                const auto it = std::find_if(s.Decoding.begin(), s.Decoding.end(),
                    [&](const Job& j) { return j.Same(job.Path, job.Kind); });
                s.Decoding.erase(it);
                s.Results.push_back(std::move(result));
                // Only the first result after a delivery queues a call. For example, three results
                // finished before the main thread runs get one deliver call, which hands over all
                // three.
                post = !s.DeliveryPosted;
                s.DeliveryPosted = true;
            }
            if (post)
                QueueInMainThread([shared = m_shared] { deliver(shared); });
        }
    }

private:
    std::shared_ptr<Shared> m_shared;
};

ImageLoader::ImageLoader(int workerCount)
    : ImageLoader(ThumbnailCache(), PreviewCache(), workerCount)
{
}

ImageLoader::ImageLoader(ImageCache& thumbnails, ImageCache& previews, int workerCount)
    : m_thumbnails(thumbnails)
    , m_previews(previews)
    , m_shared(std::make_shared<Shared>())
{
    // Zero or less means "hardware threads minus one". With 8 threads that gives 7, clamped to 4.
    // With 1 thread it gives 0, raised to 1.
    if (workerCount <= 0)
        workerCount = int(std::thread::hardware_concurrency()) - 1;
    m_workerCount = std::clamp(workerCount, 1, 4);
    m_shared->Owner = this;
}

// The order matters. Owner is cleared first so queued deliveries stop, then Stopping is set and
// the workers are woken, then m_workers.clear() waits for each one, and only then are leftover
// results dropped.
ImageLoader::~ImageLoader()
{
    // The wait for the workers serves the main thread's queue, delivery included: it must
    // find no owner by then.
    m_shared->Owner = nullptr;
    {
        std::lock_guard lock(m_shared->Mutex);
        m_shared->Stopping = true;
        m_shared->Pending.clear();
    }
    m_shared->WorkArrived.notify_all();
    m_workers.clear();
    std::lock_guard lock(m_shared->Mutex);
    m_shared->Results.clear();
}

// Called lazily from Request, so a loader that never gets a request starts no threads.
void ImageLoader::startWorkers()
{
    for (int i = 0; i < m_workerCount; ++i) {
        m_workers.push_back(std::make_unique<Worker>(m_shared));
        m_workers.back()->Start();
    }
}

// Queued jobs are discarded. Jobs already decoding still finish, but deliverOne ignores their
// results because their generation no longer matches.
std::uint64_t ImageLoader::NewGeneration()
{
    ++m_generation;
    DropPending();
    return m_generation;
}

// Returns false for a stale generation, or when the same picture of this generation is already
// queued, decoding or awaiting delivery.
bool ImageLoader::Request(const std::string& path, PictureKind kind, std::uint64_t generation)
{
    if (generation != m_generation)
        return false;
    if (m_workers.empty())
        startWorkers();
    {
        std::lock_guard lock(m_shared->Mutex);
        auto same
            = [&](const Job& job) { return job.Generation == generation && job.Same(path, kind); };
        // A result waiting for its delivery counts too: the cache does not have it yet.
        if (std::any_of(m_shared->Pending.begin(), m_shared->Pending.end(), same)
            || std::any_of(m_shared->Decoding.begin(), m_shared->Decoding.end(), same)
            || std::any_of(m_shared->Results.begin(), m_shared->Results.end(),
                [&](const Result& r) { return same(r.Task); }))
            return false;
        m_shared->Pending.push_back(Job { path, kind, generation });
    }
    m_shared->WorkArrived.notify_one();
    return true;
}

// On a miss the picture is requested under the current generation and nullptr is returned. The
// entry arrives later through OnLoaded.
const ImageCache::Entry* ImageLoader::Fetch(const std::string& path, PictureKind kind)
{
    ImageCache& cache = kind == PictureKind::Thumbnail ? m_thumbnails : m_previews;
    if (const ImageCache::Entry* entry = cache.Find(path))
        return entry;
    Request(path, kind, m_generation);
    return nullptr;
}

// Only unstarted jobs are removed. A decode already under way still completes and is delivered.
void ImageLoader::Drop(const std::string& path, PictureKind kind)
{
    std::lock_guard lock(m_shared->Mutex);
    std::erase_if(m_shared->Pending, [&](const Job& job) { return job.Same(path, kind); });
}

void ImageLoader::DropPending()
{
    std::lock_guard lock(m_shared->Mutex);
    m_shared->Pending.clear();
}

bool ImageLoader::Idle() const
{
    std::lock_guard lock(m_shared->Mutex);
    return m_shared->Pending.empty() && m_shared->Decoding.empty() && m_shared->Results.empty()
        && !m_shared->DeliveryPosted;
}

std::size_t ImageLoader::PendingCount() const
{
    std::lock_guard lock(m_shared->Mutex);
    return m_shared->Pending.size();
}

void ImageLoader::SetBeforeDecode(std::function<void(const std::string&, PictureKind)> hook)
{
    std::lock_guard lock(m_shared->Mutex);
    m_shared->BeforeDecode = std::move(hook);
}

// Runs on the main thread. It takes every result in one lock and clears DeliveryPosted there, so a
// result finishing during the loop queues a fresh call.
void ImageLoader::deliver(const std::shared_ptr<Shared>& shared)
{
    std::vector<Result> results;
    {
        std::lock_guard lock(shared->Mutex);
        results.swap(shared->Results);
        shared->DeliveryPosted = false;
    }
    for (Result& result : results) {
        // OnLoaded may start a generation or even free the loader.
        ImageLoader* owner = shared->Owner;
        if (!owner)
            return;
        owner->deliverOne(result);
    }
}

void ImageLoader::deliverOne(Result& result)
{
    if (result.Task.Generation != m_generation)
        return;
    DecodedPicture& picture = result.Picture;
    std::shared_ptr<const TBitmap> image;
    // A failed decode is stored with no image and its error, so the cache also records the
    // failure.
    if (picture.Ok)
        image = std::make_shared<const TBitmap>(std::move(picture.Image));
    ImageCache& cache = result.Task.Kind == PictureKind::Thumbnail ? m_thumbnails : m_previews;
    const ImageCache::Entry& entry
        = cache.Store(result.Task.Path, picture.Stamp, std::move(image), std::move(picture.Error));
    if (OnLoaded)
        OnLoaded(result.Task.Path, result.Task.Kind, entry);
}
