// Proxy settings from the environment, parsed as the proxy texts of desktop settings are.
#include "OVInternetUtils.h"

#include <cstdlib>

namespace {

// Returns the value of the first listed variable that is set and non-empty: with http_proxy empty
// and HTTP_PROXY set, HTTP_PROXY wins.
const char* firstSet(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return nullptr;
}

// Accepts digits only, one to five of them, up to 65535; anything else gives 0. The length check
// also keeps the sum far from int overflow. Example: "3128" gives 3128, while "70000" and "+80"
// give 0.
int portOf(std::string_view text)
{
    if (text.empty() || text.size() > 5)
        return 0;
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        port = port * 10 + (c - '0');
    }
    return port <= 65535 ? port : 0;
}

} // namespace

// Example: "http=host:8080;https=other:443" keeps "host:8080;https=other:443", is cut to
// "host:8080" and yields server host with port 8080. A bracketed address keeps its brackets as the
// server; an opening bracket with no closing one falls through to the colon split.
TProxyAddress ParseProxyText(std::string_view text)
{
    if (std::size_t marker = text.find("http="); marker != std::string_view::npos)
        text.remove_prefix(marker + 5);
    if (std::size_t semicolon = text.find(';'); semicolon != std::string_view::npos)
        text = text.substr(0, semicolon);
    if (std::size_t scheme = text.find("://"); scheme != std::string_view::npos)
        text.remove_prefix(scheme + 3);
    if (std::size_t slash = text.find('/'); slash != std::string_view::npos)
        text = text.substr(0, slash);
    TProxyAddress address;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close != std::string_view::npos) {
            address.Server = std::string(text.substr(0, close + 1));
            std::string_view rest = text.substr(close + 1);
            if (!rest.empty() && rest.front() == ':')
                address.Port = portOf(rest.substr(1));
            return address;
        }
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        address.Server = std::string(text);
        return address;
    }
    address.Server = std::string(text.substr(0, colon));
    address.Port = portOf(text.substr(colon + 1));
    return address;
}

bool GetProxySettings(std::string& Server, int& Port, bool& Enabled, std::string& Bypass)
{
    // The http variables are tried before the https ones.
    const char* text = firstSet({ "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY" });
    if (!text)
        return false;
    const TProxyAddress address = ParseProxyText(text);
    Server = address.Server;
    Port = address.Port;
    Enabled = !address.Server.empty();
    const char* bypass = firstSet({ "no_proxy", "NO_PROXY" });
    Bypass = bypass ? bypass : "";
    return true;
}

// Each of these wrappers reads the environment afresh.
bool ProxyEnabled()
{
    std::string server, bypass;
    int port = 0;
    bool enabled = false;
    return GetProxySettings(server, port, enabled, bypass) && enabled;
}

std::string ProxyServer()
{
    std::string server, bypass;
    int port = 0;
    bool enabled = false;
    return GetProxySettings(server, port, enabled, bypass) ? server : std::string();
}

int ProxyPort()
{
    std::string server, bypass;
    int port = 0;
    bool enabled = false;
    return GetProxySettings(server, port, enabled, bypass) ? port : 0;
}
