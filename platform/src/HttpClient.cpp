// HttpClient on libcurl: protocols limited to http and https (redirects too), TLS always
// verified, the proxy always set explicitly so curl never reads the environment, and cancel and
// the stall time-out checked in the progress callback.
#include "platform/HttpClient.h"

#include <chrono>
#include <curl/curl.h>
#include <mutex>

namespace {

// Callers run this before their first curl_easy_init. std::call_once makes curl_global_init run
// once, even when several clients are built on different threads at the same moment.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Per-call state shared by perform and both callbacks. It lives on perform's stack and reaches the
// callbacks through the WRITEDATA and XFERINFODATA pointers. The flags record which callback
// stopped the transfer, so perform can report the real cause instead of curl's generic abort code.
struct Transfer {
    const HttpClient* Client;
    CURL* Curl;
    const HttpClient::Sink* Sink;
    const HttpClient::Progress* Progress;
    long StallTimeoutMs;
    std::int64_t Received = 0;
    bool WrongStatus = false;
    bool SinkRefused = false;
    bool Cancelled = false;
    bool Stalled = false;
    // -1 is never a real byte count, so the first progress call always counts as a change and
    // starts the stall clock.
    std::int64_t LastSeen = -1;
    std::chrono::steady_clock::time_point LastChange = std::chrono::steady_clock::now();
};

// Gives 0 while no response has been received, for example after a connect failure.
long responseCode(CURL* curl)
{
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

// Returning anything other than bytes makes curl stop with CURLE_WRITE_ERROR, and perform then
// reads the flags set here. Received counts only the bytes the sink accepted.
std::size_t onData(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Redirect bodies never reach here (curl skips them); any other status is refused whole.
    if (responseCode(t.Curl) != 200) {
        t.WrongStatus = true;
        return 0;
    }
    if (t.Sink && *t.Sink && !(*t.Sink)(data, bytes)) {
        t.SinkRefused = true;
        return 0;
    }
    t.Received += std::int64_t(bytes);
    return bytes;
}

// Returning non-zero aborts the transfer with CURLE_ABORTED_BY_CALLBACK. Cancel is checked on
// every call, so it takes effect even while no data flows.
int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto& t = *static_cast<Transfer*>(user);
    if (t.Client->CancelRequested()) {
        t.Cancelled = true;
        return 1;
    }
    const auto clockNow = std::chrono::steady_clock::now();
    // A stall is judged on the byte count, not on how often curl calls in. Example: with
    // StallTimeoutMs 30000, if now stays at 4096 for more than 30 s of steady-clock time, the
    // transfer is marked Stalled and aborted. Any new byte restarts the clock.
    if (now != t.LastSeen) {
        t.LastSeen = now;
        t.LastChange = clockNow;
    } else if (clockNow - t.LastChange > std::chrono::milliseconds(t.StallTimeoutMs)) {
        t.Stalled = true;
        return 1;
    }
    // The caller's callback is not told about an empty start. An unknown total is passed on as -1.
    if (t.Progress && *t.Progress && now > 0)
        (*t.Progress)(now, total > 0 ? std::int64_t(total) : -1);
    return 0;
}

} // namespace

bool IsHttpUrl(const std::string& url)
{
    auto startsWith = [&](const char* scheme) {
        const std::string s(scheme);
        if (url.size() <= s.size())
            return false;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (char(std::tolower(static_cast<unsigned char>(url[i]))) != s[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

HttpClient::HttpClient(HttpSettings settings)
    : m_settings(std::move(settings))
{
    initCurlOnce();
    // m_curl may be null here, and perform then reports an error instead of crashing.
    m_curl = curl_easy_init();
}

HttpClient::~HttpClient()
{
    curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

HttpResult HttpClient::Head(const std::string& url, long timeLimitMs)
{
    // A HEAD request gets an overall time limit from the caller.
    return perform(url, true, timeLimitMs, nullptr, nullptr);
}

HttpResult HttpClient::Get(const std::string& url, const Sink& sink, const Progress& progress)
{
    // A time limit of 0 means curl sets no overall limit, so a long GET is bounded only by the
    // stall time-out and cancel.
    return perform(url, false, 0, &sink, &progress);
}

HttpResult HttpClient::perform(
    const std::string& url, bool head, long timeLimitMs, const Sink* sink, const Progress* progress)
{
    HttpResult result;
    auto* curl = static_cast<CURL*>(m_curl);
    if (!curl) {
        result.Error = "The HTTP client could not be started.";
        return result;
    }
    if (!IsHttpUrl(url)) {
        result.Error = "Only http and https addresses are fetched: " + url;
        return result;
    }
    // The one handle is reused for every request. Resetting it clears the options left by the
    // previous call before this call's own are set.
    curl_easy_reset(curl);
    // The remaining Transfer fields start from their member initialisers, and the stall clock
    // starts now.
    Transfer t { this, curl, sink, progress, m_settings.StallTimeoutMs };
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // IsHttpUrl has already vetted the first address. These two options keep curl itself from
    // fetching, or being redirected to, any other scheme.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(m_settings.MaxRedirects));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // A value of 2 makes curl check that the certificate names the host, on top of the chain check
    // above.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_settings.CaFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_settings.CaFile.c_str());
    // An empty proxy text switches curl's own reading of the environment off.
    curl_easy_setopt(curl, CURLOPT_PROXY, m_settings.Proxy.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    curl_easy_setopt(curl, CURLOPT_NOPROXY, m_settings.NoProxy.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, m_settings.ConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeLimitMs);
    // Keeps curl from using signals for its time-outs, which is needed when transfers run on
    // threads other than the main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "ovduderozuzozu");
    curl_easy_setopt(curl, CURLOPT_NOBODY, head ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

    // Blocks until the transfer ends, and both callbacks run on this thread. The checks below are
    // ordered so that a flag set by a callback wins over the curl error it caused.
    const CURLcode code = curl_easy_perform(curl);
    result.Status = responseCode(curl);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    result.ContentLength = length;
    result.Received = t.Received;
    result.Cancelled = t.Cancelled;
    std::string detail;
    if (t.Cancelled) {
        result.Error = "The transfer was cancelled.";
        detail = "cancelled";
    } else if (t.Stalled) {
        result.Error = "The server sent nothing for too long.";
        detail = "nothing received for " + std::to_string(t.StallTimeoutMs) + " ms";
    } else if (t.WrongStatus || (code == CURLE_OK && result.Status != 200)) {
        result.Error = HttpStatusSentence(result.Status);
        detail = "HTTP status " + std::to_string(result.Status);
    } else if (t.SinkRefused) {
        result.Error = "The data could not be stored.";
        detail = "the receiver refused the data";
    } else if (code != CURLE_OK) {
        result.Error = HttpErrorSentence(code, !m_settings.Proxy.empty());
        detail = "libcurl error " + std::to_string(int(code)) + ": "
            + (errorText[0] ? errorText : curl_easy_strerror(code));
    } else if (!head && length >= 0 && t.Received != length) {
        result.Error = HttpErrorSentence(CURLE_PARTIAL_FILE);
        detail = std::to_string(t.Received) + " of " + std::to_string(length) + " bytes received";
    }
    // Success means none of the branches above applied. Detail, which names the method and URL, is
    // filled only on failure.
    result.Ok = result.Error.empty();
    if (!result.Ok)
        result.Detail = std::string(head ? "HEAD " : "GET ") + url + ": " + detail;
    return result;
}

// Example: 404 gives "The file was not found on the server (status 404).".
std::string HttpStatusSentence(long status)
{
    const std::string number = " (status " + std::to_string(status) + ")";
    if (status == 401 || status == 403)
        return "The server refused access to the file" + number + ".";
    if (status == 404 || status == 410)
        return "The file was not found on the server" + number + ".";
    if (status == 407)
        return "The proxy server asks for a sign-in, which is not supported" + number + ".";
    if (status == 429)
        return "The server is busy" + number + ".";
    // curl follows redirects, so a 3xx status that ends up here is one curl did not follow.
    if (status >= 300 && status < 400)
        return "The server moved the file without saying where" + number + ".";
    if (status >= 500 && status < 600)
        return "The server could not send the file because of a fault of its own" + number + ".";
    return "The server did not send the file" + number + ".";
}

std::string HttpErrorSentence(int curlCode, bool throughProxy)
{
    // The unsupported-protocol case can only come from a redirect, because perform rejects any
    // other first address itself.
    switch (CURLcode(curlCode)) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "The server sent the request on to an address that is not a web address.";
    case CURLE_URL_MALFORMAT:
        return "The address is not a valid web address.";
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "The proxy server's name could not be found.";
    case CURLE_COULDNT_RESOLVE_HOST:
        return "The server's name could not be found. Check the connection to the internet.";
    // throughProxy decides which side failed to answer, since with a proxy set curl connects only
    // to the proxy.
    case CURLE_COULDNT_CONNECT:
        return throughProxy ? "The proxy server could not be reached."
                            : "The server could not be reached.";
    case CURLE_PROXY:
        return "The proxy server refused the connection.";
    case CURLE_OPERATION_TIMEDOUT:
        return "The server took too long to answer.";
    case CURLE_PARTIAL_FILE:
        return "The connection closed before the whole file arrived.";
    case CURLE_GOT_NOTHING:
        return "The server closed the connection without answering.";
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return "The connection to the server broke off.";
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
        return "The server's answer could not be understood.";
    case CURLE_BAD_CONTENT_ENCODING:
        return "The server sent the file in an encoding that could not be read.";
    case CURLE_TOO_MANY_REDIRECTS:
        return "The server sent the request on too many times.";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return "The server's certificate could not be verified, so the secure connection was "
               "refused.";
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
        return "The certificates this computer trusts could not be read, so no secure "
               "connection could be made.";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return "A secure connection to the server could not be made.";
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return "The server refused access to the file.";
    case CURLE_WRITE_ERROR:
        return "The data could not be stored.";
    case CURLE_OUT_OF_MEMORY:
        return "There was not enough memory for the transfer.";
    default:
        return "The file could not be fetched from the server.";
    }
}
