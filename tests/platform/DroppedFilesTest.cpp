// The paths a file manager's text/uri-list names.
#include "platform/DroppedFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

TEST(DroppedFiles, FileUrlsBecomePathsWithTheirBytes)
{
    struct Case {
        const char* name;
        std::string list;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        { "empty", "", {} },
        { "two lines, CR LF", "file:///a/b.jpg\r\nfile:///c\r\n", { "/a/b.jpg", "/c" } },
        { "LF only, no final break", "file:///a\nfile:///b", { "/a", "/b" } },
        { "comments and blank lines", "# from the desktop\r\n\r\n  file:///a  \r\n", { "/a" } },
        { "escapes decode to bytes, not characters", "file:///x/%C3%A9%20%25%ff%2F.jpg",
            { "/x/\xC3\xA9 %\xFF/.jpg" } },
        { "a stray percent stays", "file:///100%/a%zz%4", { "/100%/a%zz%4" } },
        { "localhost and the one-slash form", "file://localhost/a\nFILE:/b\nFile:///c",
            { "/a", "/b", "/c" } },
        { "query and fragment end the path", "file:///a.jpg?x=1\nfile:///b#frag",
            { "/a.jpg", "/b" } },
        { "other schemes and hosts are left out",
            "http://example.com/a.jpg\nfile://elsewhere.invalid/b\nfile:relative\nfile://\n"
            "smb://host/share/c",
            {} },
        { "a NUL byte cannot be in a path", "file:///a%00b\nfile:///ok", { "/ok" } },
        { "no length limit", "file:///" + std::string(5000, 'n'),
            { "/" + std::string(5000, 'n') } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilePathsFromUriList(c.list), c.paths);
    }

    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(FilePathsFromUriList("file://" + std::string(host) + "/mine"),
        std::vector<std::string> { "/mine" });
}

TEST(DroppedFiles, TheDropAnswersItsQueriesUntilFinished)
{
    TDropFiles drop { { "/a", "/b c" }, { 3, 4 } };
    EXPECT_EQ(DragQueryFileCount(&drop), 2u);
    EXPECT_EQ(DragQueryFile(&drop, 1), "/b c");
    EXPECT_EQ(DragQueryFile(&drop, 2), "");
    EXPECT_EQ(DragQueryPoint(&drop), (TPoint { 3, 4 }));
    DragFinish(&drop);
    EXPECT_EQ(DragQueryFileCount(&drop), 0u);
    EXPECT_EQ(DragQueryFileCount(nullptr), 0u);
}
