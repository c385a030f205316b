// TLS is always verified: openssl's test server on 127.0.0.1 with a self-signed certificate is
// refused, and the same server is reached once its certificate is the one trusted.
#include "TempDir.h"
#include "platform/HttpClient.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The test's own environment, passed to posix_spawnp so the child finds openssl on the same PATH.
extern char** environ;

namespace {

// openssl s_server for the test's lifetime, on a port the system picks; Port() is 0 when it did
// not start. It says "ACCEPT host:port" once it listens, so reading that line is the wait.
class TlsServer {
public:
    // The child's stdout goes into a pipe and its stderr to /dev/null. If the pipe cannot be made,
    // the server never starts: m_pid stays -1 and Port() gives 0.
    TlsServer(const std::string& cert, const std::string& key)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        std::vector<std::string> args = { "openssl", "s_server", "-www", "-accept", "127.0.0.1:0",
            "-cert", cert, "-key", key };
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (::posix_spawnp(&m_pid, "openssl", &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The write end is closed in the parent first. If the child exits without printing ACCEPT,
        // fgets then sees end of file rather than blocking.
        m_output = ::fdopen(out[0], "r");
        char line[256];
        while (m_pid > 0 && std::fgets(line, sizeof line, m_output)) {
            const std::string text = line;
            if (text.rfind("ACCEPT ", 0) == 0) {
                m_port = std::atoi(text.substr(text.rfind(':') + 1).c_str());
                break;
            }
        }
    }
    // SIGTERM followed by waitpid stops and reaps the child before the pipe is closed.
    ~TlsServer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_output)
            std::fclose(m_output);
    }
    int Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    std::FILE* m_output = nullptr;
    int m_port = 0;
};

} // namespace

TEST(Tls, ASelfSignedCertificateIsRefused)
{
    TempDir dir;
    const std::string cert = dir.file("cert.pem"), key = dir.file("key.pem");
    // A one-day self-signed certificate whose subjectAltName is IP:127.0.0.1. The address
    // therefore matches, and the only fault left is that nothing trusts the certificate.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                             " -addext subjectAltName=IP:127.0.0.1 -keyout "
        + key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl is needed (scripts/setup.sh installs it)";
    TlsServer server(cert, key);
    ASSERT_NE(server.Port(), 0);

    const std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/";
    auto fetch = [&](HttpSettings settings) {
        HttpClient client(settings);
        return client.Get(url, [](const char*, std::size_t) { return true; });
    };
    // Default settings name no CA file, so verification fails with libcurl error 60. Status 0
    // shows that no HTTP request got an answer over the unverified connection.
    const HttpResult untrusted = fetch({});
    EXPECT_FALSE(untrusted.Ok);
    EXPECT_EQ(untrusted.Status, 0) << "no request may be sent over an unverified connection";
    EXPECT_EQ(untrusted.Error,
        "The server's certificate could not be verified, so the secure connection was refused.");
    EXPECT_NE(untrusted.Detail.find("libcurl error 60: "), std::string::npos) << untrusted.Detail;

    HttpSettings trusting;
    // CaFile makes the self-signed certificate itself the trusted one. The same server is then
    // reached, and its -www page makes the GET succeed.
    trusting.CaFile = cert;
    const HttpResult trusted = fetch(trusting);
    EXPECT_TRUE(trusted.Ok) << trusted.Error;
}
