// The layer's HTTP client against a local server: what a transfer keeps, how it fails and in
// which words, cancel, time-outs, redirects and the proxy.
#include "platform/HttpClient.h"

#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// One transfer's outcome, together with every body byte the callback was handed.
struct Fetched {
    HttpResult Result;
    std::string Body;
};

// Builds the body by appending each chunk in the order it arrives. The callback returns true every
// time, so only the client or the server ever ends a transfer from here.
Fetched get(HttpClient& client, const std::string& url)
{
    Fetched f;
    f.Result = client.Get(url, [&](const char* data, std::size_t size) {
        f.Body.append(data, size);
        return true;
    });
    return f;
}

// Short limits so that failing cases end quickly: 2000 ms to connect, and 300 ms without data
// counts as a stall. The "/slow" case expects that same figure in its detail.
HttpSettings quick()
{
    HttpSettings s;
    s.ConnectTimeoutMs = 2000;
    s.StallTimeoutMs = 300;
    return s;
}

// Accepts connections on 127.0.0.1, reads the request and closes the connection without an
// answer, as a server that dies would; or resets it.
class ClosingServer {
public:
    // Binds port 0 on loopback so the system picks a free port, then reads it back with
    // getsockname. A failure to bind or listen throws before the thread starts. The thread handles
    // one connection at a time until accept fails.
    explicit ClosingServer(bool reset)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener, 4) != 0)
            throw std::runtime_error("the closing server cannot listen");
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, reset] {
            // The thread reads until the blank line that ends the headers, or until the peer stops
            // sending. It then closes the connection without a reply.
            for (int fd; (fd = ::accept(m_listener, nullptr, nullptr)) >= 0;) {
                std::string request;
                char piece[1024];
                while (request.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t got = ::recv(fd, piece, sizeof piece, 0);
                    if (got <= 0)
                        break;
                    request.append(piece, std::size_t(got));
                }
                if (reset) {
                    // No lingering: the close sends a reset instead of the end of the stream.
                    const linger abort { 1, 0 };
                    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
                }
                ::close(fd);
            }
        });
    }
    ClosingServer(const ClosingServer&) = delete;
    ClosingServer& operator=(const ClosingServer&) = delete;
    // Shutting the listener down first makes the thread's blocked accept return a negative value.
    // That ends its loop, so the join can return.
    ~ClosingServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_thread.join();
    }
    // The server treats every path alike, so the "/f" path is arbitrary.
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/f"; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace

TEST(HttpClient, TransfersAndTheirFailures)
{
    LocalHttpServer server;
    // A body of over 300000 bytes, so the compare checks that a long transfer arrives whole.
    const std::string file = "binary\0data\r\n" + std::string(300000, 'x');
    server.Set("/file", { 200, file });
    server.Set("/missing", { 404, "<html>gone</html>" });
    server.Set("/forbidden", { 403, "no" });
    server.Set("/broken", { 500, "oops" });
    // "/moved" leads to "/file" and must deliver the same body. "/loop" redirects to itself, and
    // "/toftp" redirects to a scheme that is not fetched.
    server.Set("/moved", { 302, "", "Location: /file\r\n" });
    server.Set("/loop", { 302, "", "Location: /loop\r\n" });
    server.Set("/toftp", { 302, "", "Location: ftp://127.0.0.1/x\r\n" });
    // Announces 1000 bytes but sends only the 9 of "only part". The detail therefore expects 1000
    // − 9 = 991 bytes remaining.
    LocalHttpServer::Route truncated { 200, "only part" };
    truncated.AnnouncedLength = 1000;
    server.Set("/truncated", truncated);
    // Sends 10 of its 1000 bytes and then stalls. With the 300 ms stall limit, the client gives up
    // with exactly those 10 bytes delivered.
    LocalHttpServer::Route slow { 200, std::string(1000, 's') };
    slow.StallAfter = 10;
    server.Set("/slow", slow);

    // The user reads the sentence; the log gets the technical account, which starts with the
    // request and carries what the library or the server said.
    struct Case {
        const char* path;
        std::string body;
        const char* error;
        const char* detail;
    };
    // Each case lists the path, the expected body, the user's sentence (null on success) and a
    // fragment of the detail. The loop's 47 and the redirect to ftp's 1 are libcurl's codes for
    // too many redirects and for an unsupported protocol.
    const Case cases[] = {
        { "/file", file, nullptr, nullptr },
        { "/missing", "", "The file was not found on the server (status 404).", "HTTP status 404" },
        { "/forbidden", "", "The server refused access to the file (status 403).",
            "HTTP status 403" },
        { "/broken", "",
            "The server could not send the file because of a fault of its own (status 500).",
            "HTTP status 500" },
        { "/moved", file, nullptr, nullptr },
        { "/loop", "", "The server sent the request on too many times.", "libcurl error 47: " },
        { "/toftp", "", "The server sent the request on to an address that is not a web address.",
            "libcurl error 1: " },
        { "/truncated", "only part", "The connection closed before the whole file arrived.",
            "transfer closed with 991 bytes remaining to read" },
        { "/slow", std::string(10, 's'), "The server sent nothing for too long.",
            "nothing received for 300 ms" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new client for each case, so every transfer starts from fresh settings.
        HttpClient client(quick());
        const Fetched f = get(client, server.Url(c.path));
        // Ok must be true exactly when no error sentence is expected. The actual sentence is
        // printed when that fails.
        EXPECT_EQ(f.Result.Ok, c.error == nullptr) << f.Result.Error;
        // What a failed transfer delivered is the caller's to throw away; a wrong status
        // delivers nothing at all.
        EXPECT_EQ(f.Body, c.body);
        EXPECT_EQ(f.Result.Error, c.error ? c.error : "");
        if (!c.error) {
            EXPECT_EQ(f.Result.Detail, "");
            continue;
        }
        // rfind with position 0 checks a prefix: the detail must begin with "GET <url>: " before
        // the library's or server's words.
        EXPECT_EQ(f.Result.Detail.rfind("GET " + server.Url(c.path) + ": ", 0), 0u)
            << f.Result.Detail;
        EXPECT_NE(f.Result.Detail.find(c.detail), std::string::npos) << f.Result.Detail;
    }
    // Six GETs of "/loop": the first request plus each redirect the client followed before giving
    // up with error 47.
    EXPECT_EQ(server.Count("GET /loop"), 6);
}

TEST(HttpClient, ServersThatCannotBeReachedOrDoNotAnswer)
{
    // The URL of a server that is destroyed at the end of the block. Connecting to it afterwards
    // is the refused case.
    std::string refused;
    {
        LocalHttpServer gone;
        refused = gone.Url("/x");
    }
    ClosingServer silent(false);
    ClosingServer resetting(true);
    LocalHttpServer origin;
    HttpSettings viaDeadProxy = quick();
    viaDeadProxy.Proxy = refused.substr(7, refused.rfind('/') - 7);
    struct Case {
        const char* name;
        std::string url;
        HttpSettings settings;
        std::string error;
    };
    // The proxy case asks for the live origin, but its sentence names the proxy. The ftp and file
    // cases are turned down before any connection, and their sentences quote the address.
    const Case cases[] = {
        { "refused", refused, quick(), "The server could not be reached." },
        { "proxy refused", origin.Url("/x"), viaDeadProxy,
            "The proxy server could not be reached." },
        { "closed without a word", silent.Url(), quick(),
            "The server closed the connection without answering." },
        { "reset", resetting.Url(), quick(), "The connection to the server broke off." },
        { "ftp", "ftp://127.0.0.1/x", quick(),
            "Only http and https addresses are fetched: ftp://127.0.0.1/x" },
        { "file", "file:///etc/passwd", quick(),
            "Only http and https addresses are fetched: file:///etc/passwd" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient client(c.settings);
        const Fetched f = get(client, c.url);
        EXPECT_FALSE(f.Result.Ok);
        EXPECT_EQ(f.Result.Error, c.error);
    }
    // No case, not even the one through the dead proxy, reached the origin server.
    EXPECT_EQ(origin.Total(), 0);
}

// What a local server cannot stage: names that do not resolve, broken networks, TLS faults, the
// receiver and the machine itself, and codes no web transfer meets.
TEST(HttpClient, EveryLibraryCodeHasASentenceOfOurs)
{
    struct Case {
        CURLcode code;
        bool throughProxy;
        const char* sentence;
    };
    // throughProxy picks the proxy wording for name and connection failures. CURLE_SEND_ERROR
    // keeps its plain sentence even through a proxy. A code no web transfer meets, and one past
    // CURL_LAST, both fall to the general sentence.
    const Case cases[] = {
        { CURLE_COULDNT_RESOLVE_HOST, false,
            "The server's name could not be found. Check the connection to the internet." },
        { CURLE_COULDNT_RESOLVE_PROXY, true, "The proxy server's name could not be found." },
        { CURLE_OPERATION_TIMEDOUT, false, "The server took too long to answer." },
        { CURLE_SEND_ERROR, true, "The connection to the server broke off." },
        { CURLE_PEER_FAILED_VERIFICATION, false,
            "The server's certificate could not be verified, so the secure connection was "
            "refused." },
        { CURLE_SSL_CONNECT_ERROR, false, "A secure connection to the server could not be made." },
        { CURLE_SSL_CACERT_BADFILE, false,
            "The certificates this computer trusts could not be read, so no secure connection "
            "could be made." },
        { CURLE_WEIRD_SERVER_REPLY, false, "The server's answer could not be understood." },
        { CURLE_PROXY, true, "The proxy server refused the connection." },
        { CURLE_WRITE_ERROR, false, "The data could not be stored." },
        { CURLE_OUT_OF_MEMORY, false, "There was not enough memory for the transfer." },
        { CURLE_TFTP_NOTFOUND, false, "The file could not be fetched from the server." },
        { CURLcode(CURL_LAST + 7), false, "The file could not be fetched from the server." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(HttpErrorSentence(c.code, c.throughProxy), c.sentence);
    }
    // The library's own texts, lower-case fragments, never get through.
    for (int code = CURLE_OK + 1; code < CURL_LAST; ++code) {
        SCOPED_TRACE(code);
        // Called with the code alone, so the proxy flag has a default. Every code from 1 up to
        // CURL_LAST − 1 must read as a sentence: it starts with a capital, ends with a full stop
        // and does not contain libcurl's own curl_easy_strerror text.
        const std::string sentence = HttpErrorSentence(code);
        // The cast to unsigned char keeps the argument in the range that std::isupper accepts.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(sentence.front())));
        EXPECT_EQ(sentence.back(), '.');
        EXPECT_EQ(sentence.find(curl_easy_strerror(CURLcode(code))), std::string::npos);
    }
}

TEST(HttpClient, StatusSentences)
{
    struct Case {
        long status;
        const char* sentence;
    };
    // 401 shares 403's wording, and 410 shares 404's. 407 is about a proxy sign-in, and 304 counts
    // as a move without a location. 204 and 418 fall to the general "did not send" sentence; each
    // sentence carries its number.
    const Case cases[] = {
        { 401, "The server refused access to the file (status 401)." },
        { 410, "The file was not found on the server (status 410)." },
        { 407, "The proxy server asks for a sign-in, which is not supported (status 407)." },
        { 429, "The server is busy (status 429)." },
        { 304, "The server moved the file without saying where (status 304)." },
        { 503, "The server could not send the file because of a fault of its own (status 503)." },
        { 204, "The server did not send the file (status 204)." },
        { 418, "The server did not send the file (status 418)." },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpStatusSentence(c.status), c.sentence);
}

// Head sends only a HEAD: the server counts one HEAD and no GET. ContentLength is the 1234 bytes
// the route announces.
TEST(HttpClient, HeadGivesTheLength)
{
    LocalHttpServer server;
    server.Set("/file", { 200, std::string(1234, 'a') });
    HttpClient client(quick());
    const HttpResult head = client.Head(server.Url("/file"));
    EXPECT_TRUE(head.Ok) << head.Error;
    EXPECT_EQ(head.ContentLength, 1234);
    EXPECT_EQ(server.Count("HEAD /file"), 1);
    EXPECT_EQ(server.Count("GET /file"), 0);
}

TEST(HttpClient, AHeadsTimeLimitEndsTheWaitOnASilentServer)
{
    // Listens but never accepts: the connection is made and no answer ever comes.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Once it is listening, the kernel completes connections without an accept, so the client
    // connects and then waits for a reply that never comes.
    ASSERT_EQ(::listen(silent, 4), 0);
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/f";

    HttpSettings settings = quick();
    // The ten-minute stall limit means only the per-call limit of 200 ms passed to Head can end
    // the wait. The bound of under five seconds shows that it did, and error 28 is libcurl's
    // time-out.
    settings.StallTimeoutMs = 600000;
    HttpClient client(settings);
    const auto started = std::chrono::steady_clock::now();
    const HttpResult head = client.Head(url, 200);
    const auto waited = std::chrono::steady_clock::now() - started;
    ::close(silent);
    EXPECT_FALSE(head.Ok);
    EXPECT_EQ(head.Error, "The server took too long to answer.");
    EXPECT_NE(head.Detail.find("HEAD " + url + ": libcurl error 28: "), std::string::npos)
        << head.Detail;
    EXPECT_LT(waited, std::chrono::seconds(5));
}

// The route sends 5 bytes and then holds the connection. The ten-minute stall limit leaves Cancel
// as the only thing that can end the transfer.
TEST(HttpClient, CancelEndsATransferThatReceivesNothing)
{
    LocalHttpServer server;
    LocalHttpServer::Route held { 200, std::string(100, 'h') };
    held.StallAfter = 5;
    server.Set("/held", held);
    HttpSettings settings = quick();
    settings.StallTimeoutMs = 600000;
    HttpClient client(settings);
    std::string body;
    const HttpResult result = client.Get(server.Url("/held"), [&](const char* d, std::size_t n) {
        body.append(d, n);
        // Cancel is called from inside the body callback, during the transfer, once the first
        // chunk arrives. The result must be a failure marked Cancelled.
        client.Cancel();
        return true;
    });
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Cancelled);
}

TEST(HttpClient, ProxyIsUsedOnlyWhenGivenAndBypassedByTheList)
{
    LocalHttpServer origin;
    origin.Set("/v", { 200, "from the origin" });
    LocalHttpServer proxy;
    proxy.Set("/v", { 200, "from the proxy" });

    HttpSettings through = quick();
    // With Proxy set, the request for the origin's URL goes to the proxy server, which answers
    // with its own body. Its ProxiedCount reaches 1.
    through.Proxy = proxy.HostPort();
    HttpClient viaProxy(through);
    EXPECT_EQ(get(viaProxy, origin.Url("/v")).Body, "from the proxy");
    EXPECT_EQ(proxy.ProxiedCount(), 1);

    // A NoProxy list naming the origin's host sends the request straight to the origin, so the
    // proxy's count stays at 1.
    through.NoProxy = "127.0.0.1";
    HttpClient bypassing(through);
    EXPECT_EQ(get(bypassing, origin.Url("/v")).Body, "from the origin");
    EXPECT_EQ(proxy.ProxiedCount(), 1);

    // Without a proxy setting the environment's proxy is never used.
    ::setenv("http_proxy", proxy.HostPort().c_str(), 1);
    // http_proxy is set in the environment, but the settings name no proxy, so the origin still
    // answers. The variable is removed again before the count is checked.
    HttpClient direct(quick());
    EXPECT_EQ(get(direct, origin.Url("/v")).Body, "from the origin");
    ::unsetenv("http_proxy");
    EXPECT_EQ(proxy.ProxiedCount(), 1);
}
