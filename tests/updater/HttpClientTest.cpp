// The layer's HTTP client against a local server: what a transfer keeps, how it fails, cancel,
// time-outs, redirects and the proxy.
#include "platform/HttpClient.h"

#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Fetched {
    HttpResult Result;
    std::string Body;
};

Fetched get(HttpClient& client, const std::string& url)
{
    Fetched f;
    f.Result = client.Get(url, [&](const char* data, std::size_t size) {
        f.Body.append(data, size);
        return true;
    });
    return f;
}

HttpSettings quick()
{
    HttpSettings s;
    s.ConnectTimeoutMs = 2000;
    s.StallTimeoutMs = 300;
    return s;
}

} // namespace

TEST(HttpClient, TransfersAndTheirFailures)
{
    LocalHttpServer server;
    const std::string file = "binary\0data\r\n" + std::string(300000, 'x');
    server.Set("/file", { 200, file });
    server.Set("/missing", { 404, "<html>gone</html>" });
    server.Set("/broken", { 500, "oops" });
    server.Set("/moved", { 302, "", "Location: /file\r\n" });
    server.Set("/loop", { 302, "", "Location: /loop\r\n" });
    server.Set("/toftp", { 302, "", "Location: ftp://127.0.0.1/x\r\n" });
    LocalHttpServer::Route truncated { 200, "only part" };
    truncated.AnnouncedLength = 1000;
    server.Set("/truncated", truncated);
    LocalHttpServer::Route slow { 200, std::string(1000, 's') };
    slow.StallAfter = 10;
    server.Set("/slow", slow);

    struct Case {
        const char* path;
        bool ok;
        std::string body;
    };
    const Case cases[] = {
        { "/file", true, file },
        { "/missing", false, "" },
        { "/broken", false, "" },
        { "/moved", true, file },
        { "/loop", false, "" },
        { "/toftp", false, "" },
        { "/truncated", false, "only part" },
        { "/slow", false, std::string(10, 's') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpClient client(quick());
        const Fetched f = get(client, server.Url(c.path));
        EXPECT_EQ(f.Result.Ok, c.ok) << f.Result.Error;
        EXPECT_EQ(f.Result.Error.empty(), c.ok);
        // What a failed transfer delivered is the caller's to throw away; a wrong status
        // delivers nothing at all.
        EXPECT_EQ(f.Body, c.body);
    }
    EXPECT_EQ(server.Count("GET /loop"), 6);
}

TEST(HttpClient, RefusedConnectionAndOtherSchemes)
{
    std::string url;
    {
        LocalHttpServer gone;
        url = gone.Url("/x");
    }
    HttpClient client(quick());
    for (const std::string& u :
        { url, std::string("ftp://127.0.0.1/x"), std::string("file:///etc/passwd") }) {
        SCOPED_TRACE(u);
        const Fetched f = get(client, u);
        EXPECT_FALSE(f.Result.Ok);
        EXPECT_FALSE(f.Result.Error.empty());
    }
}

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
    ASSERT_EQ(::listen(silent, 4), 0);
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/f";

    HttpSettings settings = quick();
    settings.StallTimeoutMs = 600000;
    HttpClient client(settings);
    const auto started = std::chrono::steady_clock::now();
    const HttpResult head = client.Head(url, 200);
    const auto waited = std::chrono::steady_clock::now() - started;
    ::close(silent);
    EXPECT_FALSE(head.Ok);
    EXPECT_FALSE(head.Error.empty());
    EXPECT_LT(waited, std::chrono::seconds(5));
}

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
    through.Proxy = proxy.HostPort();
    HttpClient viaProxy(through);
    EXPECT_EQ(get(viaProxy, origin.Url("/v")).Body, "from the proxy");
    EXPECT_EQ(proxy.ProxiedCount(), 1);

    through.NoProxy = "127.0.0.1";
    HttpClient bypassing(through);
    EXPECT_EQ(get(bypassing, origin.Url("/v")).Body, "from the origin");
    EXPECT_EQ(proxy.ProxiedCount(), 1);

    // Without a proxy setting the environment's proxy is never used.
    ::setenv("http_proxy", proxy.HostPort().c_str(), 1);
    HttpClient direct(quick());
    EXPECT_EQ(get(direct, origin.Url("/v")).Body, "from the origin");
    ::unsetenv("http_proxy");
    EXPECT_EQ(proxy.ProxiedCount(), 1);
}
