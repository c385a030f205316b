// The shell seam: only web addresses reach the desktop's handler.
#include "platform/Shell.h"

#include "platform/testing/RecordingShell.h"

#include <gtest/gtest.h>

// Each case checks the test and the opening together: ShellOpenURL returns true only where
// IsWebAddress does, and only those addresses reach the recorder.
TEST(Shell, OnlyWebAddressesAreHandedToTheDesktop)
{
    struct Case {
        const char* url;
        bool web;
    };
    const Case cases[] = {
        { "https://www.orviktechnologies.example", true },
        { "http://example.org/a?b=c", true },
        { "HTTPS://EXAMPLE.ORG", true },
        { "https://", false },
        { "ftp://example.org", false },
        { "file:///etc/passwd", false },
        { "/usr/bin/xterm", false },
        { "--help", false },
        { "www.example.org", false },
        { "https://example.org/a b", false },
        { "https://example.org/\n--x", false },
        { "", false },
    };
    // While it lives, Shell() returns this recorder, so every address handed on is collected here.
    RecordingShell shell;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsWebAddress(c.url), c.web);
        EXPECT_EQ(ShellOpenURL(c.url), c.web);
        if (c.web)
            expected.push_back(c.url);
    }
    // The recorder keeps the accepted addresses in the order they came, so the list must match the
    // web cases one for one.
    EXPECT_EQ(shell.Opened(), expected);
}

TEST(Shell, TheRecorderStandsInForItsLifetime)
{
    IShell& desktop = Shell();
    {
        RecordingShell outer;
        {
            RecordingShell inner;
            // Recorders stack: the newest is current, and leaving its scope brings back the one
            // before it, down to the desktop's.
            EXPECT_EQ(&Shell(), &inner);
        }
        EXPECT_EQ(&Shell(), &outer);
    }
    EXPECT_EQ(&Shell(), &desktop);
}
