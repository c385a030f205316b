// The HTTP client of the layer: HEAD and GET over http and https (libcurl underneath, kept out of
// this header). One client per thread; each call is one blocking transfer that the caller can
// cancel from any thread through its flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

struct HttpSettings {
    // "host:port" of an HTTP proxy; empty for a direct connection. The environment is never
    // read here: the caller decides.
    std::string Proxy;
    // Hosts that bypass the proxy, comma-separated as in no_proxy.
    std::string NoProxy;
    long ConnectTimeoutMs = 15000;
    // A transfer that receives nothing for this long fails.
    long StallTimeoutMs = 30000;
    int MaxRedirects = 5;
    // A certificate bundle to trust instead of the system's; tests only.
    std::string CaFile;
};

struct HttpResult {
    bool Ok = false;
    long Status = 0;
    // The announced length of the final response; -1 when it announced none.
    std::int64_t ContentLength = -1;
    std::int64_t Received = 0;
    bool Cancelled = false;
    // Why it failed, one sentence the user can read; empty when Ok.
    std::string Error;
    // The same failure as the library and the server put it (method, URL, libcurl's code and
    // text or the status), for the log; empty when Ok.
    std::string Detail;
};

class HttpClient {
public:
    // Receives the body of a 200 response in pieces; false aborts the transfer.
    using Sink = std::function<bool(const char* data, std::size_t size)>;
    // The bytes of the body received so far and the announced total (-1 unknown).
    using Progress = std::function<void(std::int64_t received, std::int64_t total)>;

    explicit HttpClient(HttpSettings settings = {});
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

    // Before a transfer, on the thread that runs it.
    void SetSettings(HttpSettings settings) { m_settings = std::move(settings); }

    // Set from any thread: the running transfer ends within about a second.
    void Cancel() noexcept { m_cancel.store(true); }
    bool CancelRequested() const noexcept { return m_cancel.load(); }

    // timeLimitMs bounds the whole request, redirects and connecting included (0: only the
    // settings' time-outs), for callers to whom the answer is worth less than the wait.
    HttpResult Head(const std::string& url, long timeLimitMs = 0);
    // Ok only for a final status of 200 whose body arrived whole; any other status keeps no
    // byte of its body from the sink.
    HttpResult Get(const std::string& url, const Sink& sink, const Progress& progress = {});

private:
    HttpResult perform(const std::string& url, bool head, long timeLimitMs, const Sink* sink,
        const Progress* progress);

    HttpSettings m_settings;
    std::atomic<bool> m_cancel { false };
    void* m_curl;
};

// True for an http or https URL (scheme in any case).
bool IsHttpUrl(const std::string& url);

// The sentences of HttpResult::Error. curlCode is libcurl's result code (CURLcode) of a failed
// transfer; every code has a sentence, a general one for codes a web transfer does not meet.
// throughProxy says a proxy was set, so a failed connection was one to the proxy.
std::string HttpErrorSentence(int curlCode, bool throughProxy = false);
// For a final status other than 200.
std::string HttpStatusSentence(long status);
