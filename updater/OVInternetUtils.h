// The proxy the updater uses, read from the environment (http_proxy or https_proxy, with
// no_proxy as the bypass list). Nothing here connects anywhere.
#pragma once

#include <string>
#include <string_view>

// Reads the proxy settings; false when no proxy variable is set (the outputs stay as they were).
// Enabled is true whenever a proxy text was found.
bool GetProxySettings(std::string& Server, int& Port, bool& Enabled, std::string& Bypass);
bool ProxyEnabled();
std::string ProxyServer();
int ProxyPort();

struct TProxyAddress {
    std::string Server;
    int Port = 0;
    bool operator==(const TProxyAddress&) const = default;
};

// Host and port of a proxy text: an "http=" entry wins, only the text before ";" counts,
// "host:port" splits at the first colon with port 0 when absent or not a number; a scheme
// ("http://host:3128/") and a bracketed address ("[::1]:3128") are read too.
TProxyAddress ParseProxyText(std::string_view text);
