// The updater's worker: fetches a list of URLs, each into memory or into a file, on its own
// thread. It never touches a window and never waits for the main thread while it works: the
// status window reads its progress through Progress().
#pragma once

#include "platform/HttpClient.h"
#include "platform/TThread.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the status window shows: three lines and the bar.
struct TUpdaterProgress {
    std::string StatusText;
    std::string FileText;
    std::string ProgressText;
    std::int64_t ProgressMin = 0;
    std::int64_t ProgressMax = 1;
    std::int64_t ProgressPos = 0;
};

enum class UpdateFileStep { Create, Write, Rename };
// The sentence for a file of the update that a step failed on, from the system's error number:
// a full disk is named as such.
std::string UpdateFileErrorSentence(UpdateFileStep step, const std::string& fileName, int error);

// Flow of Execute:
//   proxy from the environment -> pass 1: HEAD each file URL for the total, within
//   HeadTimeLimitMs (a failure leaves the size to the GET's Content-Length) -> pass 2: GET each
//   into memory or a temporary beside its file -> every file whole: temporaries renamed over
//   their names; otherwise every temporary removed. Memory entries (the small version file) get
//   no HEAD: it would walk their redirects and wait on a silent server a second time.
// Owned by the updater component, which cancels and joins it before freeing it.
class TOVUpdaterDownloadThread : public TThread {
public:
    TOVUpdaterDownloadThread();
    ~TOVUpdaterDownloadThread() override;

    // Before Start only. An empty FileName keeps the data in memory (Data(index)); FreeStream
    // false keeps it after the run.
    void AddFile(const std::string& URL, const std::string& FileName, bool FreeStream);
    int Count() const noexcept { return int(m_entries.size()); }

    // Before Start only.
    bool ShowStatus = false;
    std::string StatusText;
    HttpSettings Settings;
    // The progress total is a nicety: a HEAD that takes longer than this is given up.
    static constexpr long HeadTimeLimitMs = 5000;
    // Memory entries larger than this fail the run.
    std::size_t MaxMemorySize = std::size_t(1) << 20;

    // Asks the worker to stop: the running transfer ends within about a second.
    void Cancel();

    // Read after the thread has ended. A run asked to stop ends with Error and Cancelled set,
    // whatever else went wrong after the request.
    bool Error() const noexcept { return m_error; }
    bool Cancelled() const noexcept { return m_cancelled; }
    // Why the run failed, one sentence for the user; the technical account for the log.
    const std::string& LastError() const noexcept { return m_lastError; }
    const std::string& LastErrorDetail() const noexcept { return m_lastErrorDetail; }
    const std::string& Data(int index) const { return m_entries.at(std::size_t(index)).Data; }

    // A copy of the status lines and the bar; any thread.
    TUpdaterProgress Progress() const;

protected:
    void Execute() override;

private:
    struct Entry {
        std::string URL;
        std::string FileName;
        bool FreeStream = true;
        std::string Data;
        std::int64_t HeadLength = -1;
        std::string Temporary;
    };

    void fail(const std::string& reason, const std::string& detail = {});
    void failFile(UpdateFileStep step, const std::string& fileName, int error);
    void addToTotal(std::int64_t length);
    void setProgress(const std::function<void(TUpdaterProgress&)>& change);
    bool fetch(Entry& entry, std::int64_t& position);

    std::vector<Entry> m_entries;
    std::unique_ptr<HttpClient> m_client;
    // The known sizes of all entries; the worker's own, published as ProgressMax.
    std::int64_t m_total = 0;
    bool m_error = false;
    bool m_cancelled = false;
    std::string m_lastError;
    std::string m_lastErrorDetail;
    mutable std::mutex m_progressMutex;
    TUpdaterProgress m_progress;
};
