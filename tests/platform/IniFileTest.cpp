// The INI file: reading what people and other programs write, numbers that do not convert,
// writing back, and a write that fails leaving the old file.
#include "TempDir.h"
#include "platform/Exceptions.h"
#include "platform/TIniFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeText(const std::string& fileName, const std::string& text)
{
    // Binary mode writes "\r\n" to the file unchanged; the temporary stream is flushed and closed
    // at the end of the statement.
    std::ofstream(fileName, std::ios::binary) << text;
}

std::string readText(const std::string& fileName)
{
    // Reads the whole file as bytes; binary mode lets line endings be compared exactly.
    std::ifstream in(fileName, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(IniFileTest, ReadsSectionsAndKeysWithoutRegardToCaseAndSkipsJunkLines)
{
    TempDir dir;
    const std::string file = dir.file("Settings.ini");
    // Mixes CRLF lines with a final LF line and with lines of each kind that carry no key.
    writeText(file,
        "junk before any section\r\n"
        "Orphan=1\r\n"
        "[Settings]\r\n"
        "  FormLeft = 12 \r\n"
        "no equals sign\r\n"
        "=no key\r\n"
        "[broken section\r\n"
        "; a comment=5\r\n"
        "Path=/a b/c=d.ovlib\r\n"
        "formleft=99\r\n"
        "[RECENTFILES]\r\n"
        "File000=/x&y.ovlib\n");
    TIniFile ini(file);
    // Names match without regard to case, and the spaces around the key and the value are trimmed;
    // the later formleft=99 is ignored.
    EXPECT_EQ(ini.ReadInteger("settings", "FORMLEFT", -1), 12) << "the first of two equal keys";
    // Only the first '=' splits the line, so the value keeps "c=d".
    EXPECT_EQ(ini.ReadString("Settings", "Path", ""), "/a b/c=d.ovlib");
    EXPECT_EQ(ini.ReadString("RecentFiles", "file000", ""), "/x&y.ovlib");
    // A key written before any section header belongs to no section.
    EXPECT_FALSE(ini.ValueExists("Settings", "Orphan"));
    EXPECT_FALSE(ini.ValueExists("Settings", "; a comment"));
    // A header with no closing bracket starts no section.
    EXPECT_FALSE(ini.SectionExists("broken section"));
    EXPECT_EQ(ini.ReadString("Settings", "missing", "default"), "default");
}

TEST(IniFileTest, NumbersThatDoNotConvertGiveTheDefault)
{
    struct Case {
        const char* text;
        int expected;
    };
    // Only decimal text with an optional sign that fits an int converts; 99999999999 overflows,
    // and 2147483647, the int maximum, still converts.
    const Case cases[] = {
        { "42", 42 },
        { "-7", -7 },
        { "+5", 5 },
        { "", -1 },
        { "abc", -1 },
        { "12px", -1 },
        { "1.5", -1 },
        { "0x10", -1 },
        { "99999999999", -1 },
        { "-", -1 },
        { "2147483647", 2147483647 },
    };
    TempDir dir;
    const std::string file = dir.file("n.ini");
    std::string text = "[N]\n";
    // Case i is written under key K<i> in section N, so K0 holds "42" and K3 holds an empty value.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        text += "K" + std::to_string(i) + "=" + cases[i].text + "\n";
    writeText(file, text);
    TIniFile ini(file);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        EXPECT_EQ(ini.ReadInteger("N", "K" + std::to_string(i), -1), cases[i].expected);
    }
}

TEST(IniFileTest, BooleansAreNumbersAndJunkGivesTheDefault)
{
    TempDir dir;
    const std::string file = dir.file("b.ini");
    writeText(file, "[B]\nZero=0\nOne=1\nTwo=2\nWord=yes\n");
    TIniFile ini(file);
    // ReadBool reads a number: 0 is false and any other number is true; "yes" is no number, so
    // whichever default is passed comes back.
    EXPECT_FALSE(ini.ReadBool("B", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("B", "One", false));
    EXPECT_TRUE(ini.ReadBool("B", "Two", false));
    EXPECT_TRUE(ini.ReadBool("B", "Word", true));
    EXPECT_FALSE(ini.ReadBool("B", "Word", false));
    EXPECT_TRUE(ini.ReadBool("B", "Missing", true));
}

TEST(IniFileTest, WritesCreateTheFolderAndReadBackTheSame)
{
    TempDir dir;
    // Neither folder on this path exists yet; UpdateFile has to create them.
    const std::string file = dir.file("config/ovduderozuzozu/Settings.ini");
    {
        TIniFile ini(file);
        EXPECT_FALSE(ini.SectionExists("Settings"));
        ini.WriteInteger("Settings", "FormLeft", -20);
        ini.WriteBool("Settings", "ViewFullSize", true);
        ini.WriteString("RecentFiles", "File000", "/a&b.ovlib");
        ini.WriteString("RecentFiles", "File001", "/c.ovlib");
        // Written in a different case, this lands on the same key: FormLeft becomes 30 and keeps
        // its first place.
        ini.WriteInteger("settings", "FORMLEFT", 30);
        ini.UpdateFile();
    }
    // LF line endings, a blank line after each section, sections in the order they were first
    // written, and true written as 1.
    EXPECT_EQ(readText(file),
        "[Settings]\nFormLeft=30\nViewFullSize=1\n\n"
        "[RecentFiles]\nFile000=/a&b.ovlib\nFile001=/c.ovlib\n\n");

    TIniFile again(file);
    // The section name matches without case; after the erase, only the newly written File000 is
    // left in RecentFiles.
    again.EraseSection("recentfiles");
    again.WriteString("RecentFiles", "File000", "/d.ovlib");
    again.UpdateFile();
    TIniFile third(file);
    EXPECT_EQ(third.ReadInteger("Settings", "FormLeft", 0), 30);
    EXPECT_EQ(third.ReadString("RecentFiles", "File000", ""), "/d.ovlib");
    EXPECT_FALSE(third.ValueExists("RecentFiles", "File001"));
}

TEST(IniFileTest, AFailedWriteRaisesAndLeavesTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    const std::string folder = dir.file("locked");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string file = folder + "/Settings.ini";
    writeText(file, "[Settings]\nFormLeft=1\n");
    // The folder is made read-only after the file is written, while the file's own mode is
    // unchanged; UpdateFile still raises.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    TIniFile ini(file);
    ini.WriteInteger("Settings", "FormLeft", 2);
    EXPECT_THROW(ini.UpdateFile(), EFCreateError);
    // The folder is made writable again; the content must still be byte for byte what was first
    // written.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(readText(file), "[Settings]\nFormLeft=1\n");
}

TEST(IniFileTest, AFileThatIsADirectoryReadsAsEmptyAndCannotBeWritten)
{
    TempDir dir;
    const std::string file = dir.file("Settings.ini");
    // A directory sits at the file's path: reading finds nothing, writing raises EStreamError, and
    // the directory stays.
    ASSERT_EQ(mkdir(file.c_str(), 0755), 0);
    TIniFile ini(file);
    EXPECT_FALSE(ini.SectionExists("Settings"));
    ini.WriteInteger("Settings", "FormLeft", 2);
    EXPECT_THROW(ini.UpdateFile(), EStreamError);
    EXPECT_TRUE(std::filesystem::is_directory(file));
}
