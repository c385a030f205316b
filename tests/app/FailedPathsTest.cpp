// The report of paths that failed: the count in words, at most ten paths one to a line, each
// shortened to the line's room, the rest counted; and the report in the real message box.
#include "TfrmScanDirectorySettings.h"
#include "platform/Prompts.h"
#include "platform/Strings.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeDialogs.h"

#include <gtest/gtest.h>

namespace {

// A character a unit, so that a test can count where the room ends.
TMessageMeasure characters(int room)
{
    TMessageMeasure measure;
    measure.Room = room;
    measure.Width = [](std::string_view text) { return int(Utf8ToUtf16(text).size()); };
    return measure;
}

std::vector<std::string> numbered(int count)
{
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i)
        paths.push_back("/photos/" + std::to_string(i));
    return paths;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::string firstTen()
{
    std::string text;
    for (const std::string& p : numbered(10))
        text += "\n" + p;
    return text;
}

} // namespace

TEST(FailedPathsText, CountsListsTenAndCountsTheRest)
{
    const std::string past = "/photos/" + std::string(40, 'a') + "/end.jpg";
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        const char* one;
        const char* many;
        std::string expected;
    };
    const Case cases[] = {
        { "one directory", { "/photos/shut" }, "directory could not be read",
            "directories could not be read", "1 directory could not be read:\n/photos/shut" },
        { "two files", { "/a.jpg", "/b.jpg" }, "file could not be added",
            "files could not be added", "2 files could not be added:\n/a.jpg\n/b.jpg" },
        { "exactly ten", numbered(10), "directory could not be read",
            "directories could not be read", "10 directories could not be read:" + firstTen() },
        { "eleven", numbered(11), "directory could not be read", "directories could not be read",
            "11 directories could not be read:" + firstTen() + "\nand 1 more." },
        { "a thousand", numbered(1000), "file could not be added", "files could not be added",
            "1000 files could not be added:" + firstTen() + "\nand 990 more." },
        { "a path past the room", { past }, "directory could not be read",
            "directories could not be read",
            "1 directory could not be read:\n/photos/aaaaaaaaaaaa\u2026aaaaaaaaaaa/end.jpg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FailedPathsText(c.paths, c.one, c.many, characters(40)), c.expected);
    }
}

TEST(FailedPathsText, ShortensEachLongPathToWholeCharacters)
{
    // One directory past the system's path limit, in several scripts.
    std::string deep;
    while (deep.size() <= 4096)
        deep += "/\u00c5rsbilder \u65e5\u672c\u8a9e \U0001F600 Gr\u00fc\u00dfe";
    std::vector<std::string> paths(12, deep);
    for (int room : { 1, 30, 31, 200 }) {
        SCOPED_TRACE(room);
        const TMessageMeasure measure = characters(room);
        const std::vector<std::string> lines = linesOf(FailedPathsText(
            paths, "directory could not be read", "directories could not be read", measure));
        ASSERT_EQ(lines.size(), 12u) << "the count, ten paths, and the rest";
        for (std::size_t i = 1; i <= 10; ++i) {
            EXPECT_LE(measure.Width(lines[i]), room);
            EXPECT_GE(measure.Width(lines[i]), room - 2) << "as much as fits";
            EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(lines[i])), lines[i]) << "whole characters";
            EXPECT_NE(lines[i].find("\u2026"), std::string::npos);
        }
        EXPECT_EQ(lines[11], "and 2 more.");
    }
}

namespace {

class FailedPathsInTheBox : public GuiTest { };

} // namespace

// Fitted to the real box's measure, eleven paths far past its width show as the count, ten
// lines that do not wrap and the last line, and the box fits its screen.
TEST_F(FailedPathsInTheBox, EveryPathShowsOnOneLine)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 11; ++i)
        paths.push_back("/home/user/" + std::string(300, char('a' + i)) + "/\u00c5r "
            + std::to_string(i) + "/bilder");
    const std::string text
        = FailedPathsText(paths, "directory could not be read", "directories could not be read");
    NativeDialogView shown;
    NativeDialogAnswer answer([&](const NativeDialogView& view) {
        shown = view;
        ClickNativeDialogButton("OK");
    });
    EXPECT_EQ(MessageDlg(text, mtWarning, { mbOK }), mrOk);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(shown.Text, text);
    EXPECT_EQ(shown.TextLines, 12);
    EXPECT_FALSE(shown.TextScrolls);
    EXPECT_LE(shown.Bounds.Width(), shown.ScreenArea.Width());
    EXPECT_LE(shown.Bounds.Height(), shown.ScreenArea.Height());
}
