// A loader under test: its own caches, a folder of pictures, the decodes it started (logged by
// the workers), and a gate that holds every decode until the test opens it.
#pragma once

#include "PictureFiles.h"
#include "TempDir.h"
#include "model/ImageLoader.h"
#include "platform/TThread.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Every decode passes through here on its worker; closed, it holds them until Open.
class DecodeGate {
public:
    explicit DecodeGate(bool open = true)
        : m_open(open)
    {
    }

    void Pass(const std::string& path)
    {
        std::unique_lock lock(m_mutex);
        m_log.push_back(path);
        WakeMainThread();
        m_changed.wait(lock, [&] { return m_open; });
    }
    void Open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // The files whose decode began, in that order.
    std::vector<std::string> Log()
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    std::size_t Started() { return Log().size(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open;
    std::vector<std::string> m_log;
};

// Caches of its own and a folder of pictures for a loader under test.
class LoaderFixture {
protected:
    // A loader of workerCount workers whose decodes pass gate.
    std::unique_ptr<ImageLoader> makeLoader(int workerCount, DecodeGate& gate)
    {
        auto loader = std::make_unique<ImageLoader>(thumbnails, previews, workerCount);
        loader->SetBeforeDecode([&gate](const std::string& path, PictureKind) { gate.Pass(path); });
        return loader;
    }

    std::string bmpFile(const std::string& name, int width, int height)
    {
        const std::string path = dir.file(name);
        pictures::writeFile(path, pictures::plainBmp(width, height));
        return path;
    }

    // Waits while the main thread serves the loader's deliveries (a bound, not a delay).
    static bool waitUntil(const std::function<bool()>& condition)
    {
        return MainThreadWaitFor(condition, 20000);
    }
    static bool waitIdle(ImageLoader& loader)
    {
        return waitUntil([&] { return loader.Idle(); });
    }

    TempDir dir;
    ImageCache thumbnails { ThumbnailCacheCapacity };
    ImageCache previews { PreviewCacheCapacity, PreviewCacheByteLimit };
};

class LoaderTest : public ::testing::Test, protected LoaderFixture { };
