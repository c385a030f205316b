// The paths a file manager's text/uri-list names.
#include "platform/DroppedFiles.h"

#include <cctype>
#include <gtest/gtest.h>
#include <unistd.h>

// The one reader of text/uri-list: the main window's file drops, the trees' and the grid's
// dropped data all take their paths from it.
TEST(DroppedFiles, FileUrlsBecomePathsWithTheirBytes)
{
    char hostBuffer[256] = {};
    // The buffer is zeroed and one byte shorter is passed, so the name stays NUL-terminated even
    // if it is cut.
    ASSERT_EQ(gethostname(hostBuffer, sizeof hostBuffer - 1), 0);
    const std::string host = hostBuffer;
    std::string upperHost = host;
    // An upper-case copy, to show that a match with this host ignores case.
    for (char& c : upperHost)
        c = char(std::toupper(static_cast<unsigned char>(c)));

    struct Case {
        const char* name;
        std::string list;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        { "empty", "", {} },
        { "empty host", "file:///a/b.jpg", { "/a/b.jpg" } },
        { "localhost, any case", "file://localhost/a\nfile://LocalHost/b", { "/a", "/b" } },
        { "this host, any case", "file://" + host + "/mine\nfile://" + upperHost + "/too",
            { "/mine", "/too" } },
        { "another host", "file://elsewhere.invalid/b\nfile://" + host + "x/c", {} },
        { "the one-slash form", "file:/p\nFILE:/q", { "/p", "/q" } },
        { "other schemes and forms", "http://example.com/a.jpg\nfile:relative\nfile://\nfile://x",
            {} },
        { "escapes decode to bytes, not characters", "file:///x/%C3%A9%20%25%ff%2F.jpg",
            { "/x/\xC3\xA9 %\xFF/.jpg" } },
        { "a stray percent skips the line", "file:///100%/a\nfile:///ok\nfile:///cut%4",
            { "/ok" } },
        { "an escape of no hex digits skips the line", "file:///a%zz\nfile:///b%4g", {} },
        { "an escape in the query counts too", "file:///a?x=%zz", {} },
        { "a NUL, escaped or raw", std::string("file:///a%00b\nfile:///c") + '\0' + "d\nfile:///ok",
            { "/ok" } },
        { "CR LF", "file:///a\r\nfile:///b\r\n", { "/a", "/b" } },
        { "LF, no final break", "file:///a\nfile:///b", { "/a", "/b" } },
        { "CR alone", "file:///a\rfile:///b\r", { "/a", "/b" } },
        { "comments, blank lines and blanks around", "# from the desktop\r\n\r\n \tfile:///a \r\n",
            { "/a" } },
        { "query and fragment end the path", "file:///a.jpg?x=1\nfile:///b#frag",
            { "/a.jpg", "/b" } },
        { "no length limit", "file:///" + std::string(5000, 'n'),
            { "/" + std::string(5000, 'n') } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A list that yields nothing gives an empty vector, not a failure.
        EXPECT_EQ(FilePathsFromUriList(c.list), c.paths);
    }
}

TEST(DroppedFiles, TheDropAnswersItsQueriesUntilFinished)
{
    // The two paths, then the point of the drop.
    TDropFiles drop { { "/a", "/b c" }, { 3, 4 } };
    EXPECT_EQ(DragQueryFileCount(&drop), 2u);
    EXPECT_EQ(DragQueryFile(&drop, 1), "/b c");
    // An index past the last path answers an empty string.
    EXPECT_EQ(DragQueryFile(&drop, 2), "");
    EXPECT_EQ(DragQueryPoint(&drop), (TPoint { 3, 4 }));
    DragFinish(&drop);
    // Once finished, the drop reports no paths; a null drop reports none either.
    EXPECT_EQ(DragQueryFileCount(&drop), 0u);
    EXPECT_EQ(DragQueryFileCount(nullptr), 0u);
}
