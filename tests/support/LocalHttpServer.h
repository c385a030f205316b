// A small HTTP/1.1 server for tests on 127.0.0.1 (port 0, so the system picks a free one): routes
// scripted per path, every request counted. As a proxy it takes absolute URLs and answers from
// its own routes, so a test sees that the request went through it. One thread per connection;
// stopping it wakes every connection held open.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

class LocalHttpServer {
public:
    struct Route {
        Route(int status = 200, std::string body = {}, std::string headers = {})
            : Status(status)
            , Body(std::move(body))
            , Headers(std::move(headers))
        {
        }
        int Status;
        std::string Body;
        // Extra header lines, each ending in "\r\n".
        std::string Headers;
        // Content-Length announced; -1 announces the body's own size, -2 none (the connection
        // closes after the body).
        std::int64_t AnnouncedLength = -1;
        // Send this many bytes of the body and then hold the connection open until stopped.
        std::int64_t StallAfter = -1;
        // HEAD answers with this status instead (0: as GET).
        int HeadStatus = 0;
        // HEAD announces this length instead (-1: as GET would).
        std::int64_t HeadLength = -1;
        // Called with the bytes sent so far, between chunks; tests use it to act mid-transfer.
        std::function<void(std::int64_t)> OnChunk;
    };

    LocalHttpServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(m_listener, 16) != 0)
            throw std::runtime_error("the test server cannot listen");
        socklen_t size = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer() { Stop(); }

    void Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                return;
            m_stopped = true;
            for (int fd : m_open)
                ::shutdown(fd, SHUT_RDWR);
        }
        m_changed.notify_all();
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        m_acceptor.join();
        for (std::thread& t : m_connections)
            t.join();
    }

    int Port() const { return m_port; }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(m_port); }

    void Set(const std::string& path, Route route)
    {
        std::lock_guard lock(m_mutex);
        m_routes[path] = std::move(route);
    }
    // Requests seen for "METHOD /path" (the proxy form counts under its path too).
    int Count(const std::string& methodAndPath) const
    {
        std::lock_guard lock(m_mutex);
        auto it = m_counts.find(methodAndPath);
        return it == m_counts.end() ? 0 : it->second;
    }
    int Total() const
    {
        std::lock_guard lock(m_mutex);
        int total = 0;
        for (const auto& [key, count] : m_counts)
            total += count;
        return total;
    }
    // Requests that came in the proxy's form (an absolute URL).
    int ProxiedCount() const { return m_proxied.load(); }

private:
    void acceptLoop()
    {
        for (;;) {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            if (fd < 0)
                return;
            std::lock_guard lock(m_mutex);
            if (m_stopped) {
                ::close(fd);
                return;
            }
            m_open.push_back(fd);
            m_connections.emplace_back([this, fd] { serve(fd); });
        }
    }

    bool sendAll(int fd, const char* data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            size -= std::size_t(sent);
        }
        return true;
    }

    void serve(int fd)
    {
        std::string buffer;
        char piece[4096];
        for (;;) {
            std::size_t end;
            while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
                const ssize_t got = ::recv(fd, piece, sizeof piece, 0);
                if (got <= 0)
                    return finish(fd);
                buffer.append(piece, std::size_t(got));
            }
            const std::string head = buffer.substr(0, end);
            buffer.erase(0, end + 4);
            const std::size_t space1 = head.find(' ');
            const std::size_t space2 = head.find(' ', space1 + 1);
            const std::string method = head.substr(0, space1);
            std::string path = head.substr(space1 + 1, space2 - space1 - 1);
            if (path.rfind("http://", 0) == 0) {
                ++m_proxied;
                const std::size_t slash = path.find('/', 7);
                path = slash == std::string::npos ? "/" : path.substr(slash);
            }
            Route route;
            bool found;
            {
                std::lock_guard lock(m_mutex);
                ++m_counts[method + " " + path];
                auto it = m_routes.find(path);
                found = it != m_routes.end();
                if (found)
                    route = it->second;
            }
            if (!found)
                route = Route { 404, "not found" };
            const bool isHead = method == "HEAD";
            const int status = isHead && route.HeadStatus ? route.HeadStatus : route.Status;
            std::string reply = "HTTP/1.1 " + std::to_string(status) + " X\r\n" + route.Headers;
            const bool closeAfter = route.AnnouncedLength == -2;
            if (isHead && route.HeadLength >= 0)
                reply += "Content-Length: " + std::to_string(route.HeadLength) + "\r\n";
            else if (!closeAfter)
                reply += "Content-Length: "
                    + std::to_string(route.AnnouncedLength >= 0 ? route.AnnouncedLength
                                                                : std::int64_t(route.Body.size()))
                    + "\r\n";
            else
                reply += "Connection: close\r\n";
            reply += "\r\n";
            if (!sendAll(fd, reply.data(), reply.size()))
                return finish(fd);
            if (!isHead && !sendBody(fd, route))
                return finish(fd);
            if (closeAfter || (isHead && status >= 400))
                return finish(fd);
        }
    }

    bool sendBody(int fd, const Route& route)
    {
        const std::int64_t limit = route.StallAfter >= 0
            ? std::min<std::int64_t>(route.StallAfter, std::int64_t(route.Body.size()))
            : std::int64_t(route.Body.size());
        std::int64_t sent = 0;
        while (sent < limit) {
            const std::int64_t chunk = std::min<std::int64_t>(64 * 1024, limit - sent);
            if (!sendAll(fd, route.Body.data() + sent, std::size_t(chunk)))
                return false;
            sent += chunk;
            if (route.OnChunk)
                route.OnChunk(sent);
        }
        if (route.StallAfter >= 0) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stopped; });
            return false;
        }
        // A body shorter than announced ends the connection, as a broken server would.
        return route.AnnouncedLength < 0
            || route.AnnouncedLength == std::int64_t(route.Body.size());
    }

    void finish(int fd)
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_open, fd);
        ::close(fd);
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
    std::vector<int> m_open;
    std::map<std::string, Route> m_routes;
    std::map<std::string, int> m_counts;
    std::atomic<int> m_proxied { 0 };
    bool m_stopped = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
};
