// Proxy texts as the environment gives them.
#include "OVInternetUtils.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(ProxySettings, ProxyTexts)
{
    struct Case {
        const char* text;
        TProxyAddress address;
    };
    // A port that is missing, empty, not a number or out of range (99999) gives 0. A
    // scheme=host:port list yields its http entry, and a plain list yields its first entry. A
    // scheme prefix and a trailing slash are dropped, while IPv6 brackets stay. Empty text gives
    // an empty host and port 0.
    const Case cases[] = {
        { "proxy:8080", { "proxy", 8080 } },
        { "proxy", { "proxy", 0 } },
        { "proxy:abc", { "proxy", 0 } },
        { "proxy:", { "proxy", 0 } },
        { "proxy:99999", { "proxy", 0 } },
        { "ftp=f:21;http=web:3128;https=s:443", { "web", 3128 } },
        { "a:1;b:2", { "a", 1 } },
        { "http://host:3128/", { "host", 3128 } },
        { "http://user-less.example", { "user-less.example", 0 } },
        { "[::1]:3128", { "[::1]", 3128 } },
        { "http://[::1]:8/", { "[::1]", 8 } },
        { "", { "", 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseProxyText(c.text), c.address);
    }
}

// Sets the proxy variables for one test and puts the old ones back.
class ProxyEnvironment {
public:
    // Saves the variables that are set and then clears all of them, so the test starts with none.
    ProxyEnvironment()
    {
        for (const char* name : names)
            if (const char* v = std::getenv(name))
                m_saved.emplace_back(name, v);
        Clear();
    }
    // Clears whatever the test set, then restores the saved values. A variable that was absent
    // before stays absent.
    ~ProxyEnvironment()
    {
        Clear();
        for (const auto& [name, value] : m_saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    void Clear()
    {
        for (const char* name : names)
            ::unsetenv(name);
    }

private:
    // Both spellings of each variable, lower and upper case.
    static constexpr const char* names[]
        = { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "no_proxy", "NO_PROXY" };
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST(ProxySettings, EnvironmentAndTheWrappers)
{
    ProxyEnvironment environment;
    std::string server = "kept", bypass = "kept";
    int port = 7;
    bool enabled = true;
    // With nothing set, GetProxySettings returns false and leaves its out-parameters as they were
    // ("kept"). The wrappers report no proxy, an empty server and port 0.
    EXPECT_FALSE(GetProxySettings(server, port, enabled, bypass));
    EXPECT_EQ(server, "kept");
    EXPECT_FALSE(ProxyEnabled());
    EXPECT_EQ(ProxyServer(), "");
    EXPECT_EQ(ProxyPort(), 0);

    ::setenv("https_proxy", "http://secure:443", 1);
    ::setenv("no_proxy", "localhost,.internal", 1);
    // https_proxy alone is enough: its scheme is stripped, and no_proxy is passed through word for
    // word as the bypass list.
    ASSERT_TRUE(GetProxySettings(server, port, enabled, bypass));
    EXPECT_EQ(server, "secure");
    EXPECT_EQ(port, 443);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(bypass, "localhost,.internal");

    ::setenv("http_proxy", "web:3128", 1);
    // Once http_proxy is also set, the wrappers report its host and port rather than the https
    // entry.
    EXPECT_TRUE(ProxyEnabled());
    EXPECT_EQ(ProxyServer(), "web");
    EXPECT_EQ(ProxyPort(), 3128);
}
