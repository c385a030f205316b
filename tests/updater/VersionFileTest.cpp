// The version file's sections and its refusals, and the names its URLs give.
#include "OVVersionFile.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

TEST(VersionFile, SectionsAsTheServerWritesThem)
{
    struct Case {
        const char* name;
        std::string text;
        std::string version;
        Lines files;
        Lines notes;
    };
    // Lines may end in CR LF, LF or a lone CR, and the last line needs no break. A header counts
    // only at a line's start, in either case. A later version line replaces an earlier one, even
    // one of spaces. Empty lines are dropped from files but kept in notes, and lines outside a
    // known section are ignored.
    const Case cases[] = {
        { "all three, CR LF",
            "[VERSION]\r\n1.2.0\r\n[FILES]\r\nhttp://h/a.exe\r\n[NOTES]\r\nnew\r\n", "1.2.0",
            { "http://h/a.exe" }, { "new" } },
        { "lower-case header", "[version]\n2.0\n", "2.0", {}, {} },
        { "header after a blank is a plain line", " [VERSION]\n2.0\n", "", {}, {} },
        { "the last version wins", "[VERSION]\n1\n\n2\n", "2", {}, {} },
        { "blank-only version line is kept", "[VERSION]\n3\n  \n", "  ", {}, {} },
        { "empty lines: kept in notes, skipped in files",
            "[FILES]\n\nhttp://h/a\n\n[NOTES]\na\n\nb\n", "", { "http://h/a" }, { "a", "", "b" } },
        { "lines before the first header are ignored", "junk\n[VERSION]\n1\n", "1", {}, {} },
        { "unknown section is ignored", "[OTHER]\nx\n[VERSION]\n1\n", "1", {}, {} },
        { "CR alone and no final break", "[VERSION]\r1\r[NOTES]\rx", "1", {}, { "x" } },
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags any failure with the case name, since every case runs through the same
        // assertions.
        SCOPED_TRACE(c.name);
        const TVersionFile file = ParseVersionText(c.text);
        EXPECT_EQ(file.UpdateVer, c.version);
        EXPECT_EQ(file.Files, c.files);
        EXPECT_EQ(file.Notes, c.notes);
    }
}

// ReadVersionFile must either return a file with error left empty, or return nothing and set
// error; the streamed error shows the reason when a case disagrees.
TEST(VersionFile, UntrustedFilesAreRefusedWithAReason)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool accepted;
    };
    // The NUL case passes its length, 12, because a literal would end at the NUL. The oversize
    // case pads the notes with MaxVersionFileSize bytes, so the whole text passes the limit. A
    // file URL that is not https, or yields no name, refuses the whole file.
    const Case cases[] = {
        { "good", "[VERSION]\n1.0\n[FILES]\nhttps://h/p/Setup.exe\n", true },
        { "no version", "[FILES]\nhttps://h/p/Setup.exe\n", false },
        { "blank version", "[VERSION]\n   \n", false },
        { "an error page served as 200", "<html><body>Not here</body></html>", false },
        { "NUL byte", std::string("[VERSION]\n1\0\n", 12), false },
        { "larger than 1 MiB", "[VERSION]\n1\n[NOTES]\n" + std::string(MaxVersionFileSize, 'x'),
            false },
        { "ftp file", "[VERSION]\n1\n[FILES]\nftp://h/a.exe\n", false },
        { "file with no name", "[VERSION]\n1\n[FILES]\nhttps://h/dir/\n", false },
        { "file named ..", "[VERSION]\n1\n[FILES]\nhttps://h/%2e%2e\n", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto file = ReadVersionFile(c.bytes, error);
        EXPECT_EQ(file.has_value(), c.accepted);
        EXPECT_EQ(error.empty(), c.accepted) << error;
    }
}

TEST(VersionFile, NamesAreTheDecodedLastSegment)
{
    struct Case {
        const char* url;
        std::optional<std::string> name;
    };
    // A name is the last path segment without query or fragment, with percent escapes decoded. A
    // malformed escape stays as written. An empty, "." or ".." segment, or one decoding to a slash
    // or NUL, gives no name.
    const Case cases[] = {
        { "https://h/p/OVDuderOzuzozuSetup.exe", "OVDuderOzuzozuSetup.exe" },
        { "https://h/p/a%20b.txt?x=1#y", "a b.txt" },
        { "https://h/p/a%zz", "a%zz" },
        { "https://h/p/a%2", "a%2" },
        { "https://h", std::nullopt },
        { "https://h/", std::nullopt },
        { "https://h/.", std::nullopt },
        { "https://h/p/..", std::nullopt },
        { "https://h/p/a%2fb", std::nullopt },
        { "https://h/p/a%00b", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UpdateFileName(c.url), c.name);
    }
}
