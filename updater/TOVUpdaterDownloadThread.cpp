// The worker's two passes and the temporaries that keep a half-fetched file from ever taking
// the place of a whole one.
#include "TOVUpdaterDownloadThread.h"

#include "OVInternetUtils.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

// The client exists for the worker's whole life, so Cancel and the destructor can reach it at any
// point, before Start or after the run.
TOVUpdaterDownloadThread::TOVUpdaterDownloadThread()
    : m_client(std::make_unique<HttpClient>())
{
}

TOVUpdaterDownloadThread::~TOVUpdaterDownloadThread()
{
    // Cancel comes before WaitFor, so a transfer under way is cut short instead of being waited
    // out; the entries and the client are freed only after the thread has left Execute.
    Cancel();
    WaitFor();
}

void TOVUpdaterDownloadThread::AddFile(
    const std::string& URL, const std::string& FileName, bool FreeStream)
{
    Entry entry;
    entry.URL = URL;
    entry.FileName = FileName;
    entry.FreeStream = FreeStream;
    // Execute walks m_entries without a lock, so only entries added before Start are seen.
    m_entries.push_back(std::move(entry));
}

void TOVUpdaterDownloadThread::Cancel()
{
    // Terminate sets the flag that the loops check between files, and the client's Cancel cuts the
    // transfer under way, so a long GET does not hold off the stop.
    Terminate();
    m_client->Cancel();
}

TUpdaterProgress TOVUpdaterDownloadThread::Progress() const
{
    // The worker writes m_progress under the same mutex, so the copy is never half updated.
    std::lock_guard lock(m_progressMutex);
    return m_progress;
}

void TOVUpdaterDownloadThread::addToTotal(std::int64_t length)
{
    m_total += length;
    // ProgressMax stays at least 1, so the bar never gets an empty range: with no known sizes it
    // reads 0 of 1, and HEAD sizes 300 and 700 give 1000.
    setProgress([&](TUpdaterProgress& p) { p.ProgressMax = m_total > 0 ? m_total : 1; });
}

void TOVUpdaterDownloadThread::setProgress(const std::function<void(TUpdaterProgress&)>& change)
{
    // The change runs while the lock is held, and std::mutex is not recursive, so a change must
    // not call Progress().
    std::lock_guard lock(m_progressMutex);
    change(m_progress);
}

std::string UpdateFileErrorSentence(UpdateFileStep step, const std::string& fileName, int error)
{
    // A full disk or quota wins over the step: a write that fails with ENOSPC reads as no room,
    // not as could not be written.
    if (error == ENOSPC || error == EDQUOT)
        return "There is no room left on the disk for the file " + fileName + ".";
    switch (step) {
    case UpdateFileStep::Create:
        return "The file " + fileName + " could not be created.";
    case UpdateFileStep::Write:
        return "The file " + fileName + " could not be written.";
    case UpdateFileStep::Rename:
        break;
    }
    return "The file " + fileName + " could not be put in place.";
}

void TOVUpdaterDownloadThread::fail(const std::string& reason, const std::string& detail)
{
    // Only the first failure's reason and detail stay; later calls just keep m_error set.
    if (!m_error) {
        m_lastError = reason;
        m_lastErrorDetail = detail;
    }
    m_error = true;
}

void TOVUpdaterDownloadThread::failFile(UpdateFileStep step, const std::string& fileName, int error)
{
    const char* what = step == UpdateFileStep::Create ? "create "
        : step == UpdateFileStep::Write               ? "write "
                                                      : "rename to ";
    // For example, Write on app.bin gives the detail "write app.bin: " followed by the system's
    // text for the error number.
    fail(UpdateFileErrorSentence(step, fileName, error),
        what + fileName + ": " + std::generic_category().message(error));
}

void TOVUpdaterDownloadThread::Execute()
{
    setProgress([&](TUpdaterProgress& p) {
        p = TUpdaterProgress();
        p.StatusText = StatusText;
    });
    // The copy keeps the proxy choice below out of the caller's Settings.
    HttpSettings settings = Settings;
    std::string server, bypass;
    int port = 0;
    bool enabled = false;
    // The proxy is always given to the client, never left for it to find.
    if (GetProxySettings(server, port, enabled, bypass) && enabled) {
        // A proxy without a port gets 80, so server H with port 0 becomes H:80.
        settings.Proxy = server + ":" + std::to_string(port > 0 ? port : 80);
        settings.NoProxy = bypass;
    } else {
        settings.Proxy.clear();
        settings.NoProxy.clear();
    }
    m_client->SetSettings(settings);

    m_total = 0;
    // Pass 1 sizes file entries only. Cancelling here skips the remaining HEADs, and pass 2 then
    // reports the cancellation.
    for (Entry& entry : m_entries) {
        if (Terminated())
            break;
        if (entry.FileName.empty())
            continue;
        setProgress([](TUpdaterProgress& p) { p.FileText = "Finding file size..."; });
        const HttpResult head = m_client->Head(entry.URL, HeadTimeLimitMs);
        if (head.Ok && head.ContentLength >= 0) {
            entry.HeadLength = head.ContentLength;
            m_total += head.ContentLength;
        }
    }
    // Publishes the total once, even when no HEAD gave a size.
    addToTotal(0);

    std::int64_t position = 0;
    // position carries the bytes of earlier files, so the bar spans the whole list: after a
    // 300-byte file, the next file's first 50 bytes show as 350.
    for (std::size_t i = 0; i < m_entries.size() && !m_error; ++i) {
        Entry& entry = m_entries[i];
        if (Terminated()) {
            fail("The download was cancelled.");
            break;
        }
        // The name is whatever follows the last slash; a URL without a slash shows whole, since
        // npos + 1 wraps to 0.
        const std::string name = entry.URL.substr(entry.URL.rfind('/') + 1);
        setProgress([&](TUpdaterProgress& p) {
            p.FileText = "File " + std::to_string(i + 1) + " / " + std::to_string(m_entries.size())
                + ": " + name;
        });
        // fetch returns false only with m_error set, so this break and the loop condition agree.
        if (!fetch(entry, position))
            break;
    }
    // A GET that finished just as Cancel arrived still fails the run here, so no file is put in
    // place after the request.
    if (!m_error && Terminated())
        fail("The download was cancelled.");

    // With no error, each temporary is renamed over its file in list order. Once any error is set,
    // by a transfer or by a rename, every remaining temporary is removed.
    for (Entry& entry : m_entries) {
        if (entry.Temporary.empty())
            continue;
        if (m_error || std::rename(entry.Temporary.c_str(), entry.FileName.c_str()) != 0) {
            // errno is read before remove can change it; it is used only when the rename itself
            // failed.
            const int error = errno;
            std::remove(entry.Temporary.c_str());
            if (!m_error)
                failFile(UpdateFileStep::Rename, entry.FileName, error);
        }
        entry.Temporary.clear();
    }
    // Any rename that failed above leaves earlier renamed files whole; only temporaries go.
    for (Entry& entry : m_entries)
        if (entry.FreeStream)
            std::string().swap(entry.Data);
    // A transfer that fails once the user has asked to stop fails because of the request.
    m_cancelled = m_error && Terminated();
}

// Streams one entry, into a new temporary beside its file or into Data under MaxMemorySize. It
// returns false exactly when m_error is set, frees a failed entry's Data and leaves the temporary
// for Execute to rename or remove.
bool TOVUpdaterDownloadThread::fetch(Entry& entry, std::int64_t& position)
{
    int fd = -1;
    if (!entry.FileName.empty()) {
        // The temporary sits in the target's directory, so the later rename stays on one file
        // system; mkstemp replaces the six X's with a unique suffix.
        std::string pattern = entry.FileName + ".part-XXXXXX";
        fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            failFile(UpdateFileStep::Create, entry.FileName, errno);
            return false;
        }
        // Recorded only once the file exists, so Execute removes only files this run created.
        entry.Temporary = pattern;
        // mkstemp keeps the file to its owner; the update is an ordinary file of the user's.
        ::fchmod(fd, 0644);
    }
    const std::int64_t start = position;
    bool tooLarge = false;
    int writeError = 0;
    // A false return stops the transfer. tooLarge and writeError record why, so fetch reports that
    // cause ahead of the client's own error.
    const HttpClient::Sink sink = [&](const char* data, std::size_t size) {
        if (fd < 0) {
            // The cap is checked before appending: with the default 1048576, holding 1048000 bytes
            // and receiving 1000 more is refused, so Data never passes the cap.
            if (entry.Data.size() + size > MaxMemorySize) {
                tooLarge = true;
                return false;
            }
            entry.Data.append(data, size);
            return true;
        }
        while (size > 0) {
            const ssize_t written = ::write(fd, data, size);
            // A write of zero bytes counts as EIO, so the loop cannot spin; partial writes advance
            // and retry.
            if (written <= 0) {
                writeError = written < 0 ? errno : EIO;
                return false;
            }
            data += written;
            size -= std::size_t(written);
        }
        return true;
    };
    // Without a size from the HEAD, the GET's announced length joins the total.
    bool counted = entry.HeadLength >= 0;
    const HttpClient::Progress progress = [&](std::int64_t received, std::int64_t total) {
        if (!counted && total >= 0) {
            counted = true;
            addToTotal(total);
        }
        setProgress([&](TUpdaterProgress& p) {
            p.ProgressText = "Downloading...";
            p.ProgressPos = start + received;
        });
    };
    const HttpResult result = m_client->Get(entry.URL, sink, progress);
    // Advanced by what was actually received, even when the GET failed.
    position = start + result.Received;
    if (!counted && result.Ok && result.ContentLength >= 0)
        addToTotal(result.ContentLength);
    // A failing close is a write failure unless an earlier write error was already recorded.
    if (fd >= 0 && ::close(fd) != 0 && writeError == 0)
        writeError = errno;
    // Checks run in order: the size cap, the disk, the client's error, then a length mismatch. The
    // user thus sees the cause, not just a transfer that was cut.
    if (tooLarge)
        fail("The file at " + entry.URL + " is larger than " + std::to_string(MaxMemorySize)
            + " bytes.");
    else if (writeError != 0)
        failFile(UpdateFileStep::Write, entry.FileName, writeError);
    else if (!result.Ok)
        fail(result.Error, result.Detail);
    else if (result.ContentLength < 0 && entry.HeadLength >= 0
        && result.Received != entry.HeadLength)
        fail("The file at " + entry.URL + " did not have its announced length.",
            "GET " + entry.URL + ": " + std::to_string(result.Received) + " bytes received, "
                + std::to_string(entry.HeadLength) + " announced by HEAD");
    // A failed memory entry's Data is freed at once; a temporary stays in entry.Temporary for
    // Execute to remove.
    if (m_error) {
        std::string().swap(entry.Data);
        return false;
    }
    return true;
}
