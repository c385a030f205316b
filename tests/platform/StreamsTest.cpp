/*
 * Checks TMemoryStream and TFileStream with GoogleTest: position, size, zero-filled gaps and
 * growth of the memory stream, then the file stream's open errors, truncation on create, buffered
 * write and read call counts, and flush errors. The randomized test drives a file stream and a
 * memory stream side by side with the same seeded operations, so the memory stream is the
 * reference for every result. At the end it reloads the file into a third stream and compares the
 * bytes. TempDir supplies the file paths each test opens.
 */
#include "platform/Streams.h"

#include "TempDir.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

TEST(MemoryStream, ReadWriteSeekAndSize)
{
    TMemoryStream s;
    s.WriteBuffer("hello", 5);
    EXPECT_EQ(s.Position(), 5);
    // Position 8 is past the size of 5, so the next write must extend the stream to 9 and zero
    // bytes 5 to 7.
    s.SetPosition(8);
    s.WriteBuffer("!", 1); // writing past the end fills the gap with zeros
    EXPECT_EQ(s.Size(), 9);
    EXPECT_EQ(s.Bytes()[6], 0);
    s.SetPosition(1);
    char buf[4] = {};
    EXPECT_EQ(s.Read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "ello");
    s.SetPosition(7);
    // From position 7 in a 9-byte stream only 2 bytes remain: Read returns the short count, while
    // ReadBuffer at the end throws because it requires the full count.
    EXPECT_EQ(s.Read(buf, 4), 2);
    EXPECT_THROW(s.ReadBuffer(buf, 1), EReadError);
    EXPECT_THROW(s.Seek(-1, TSeekOrigin::soBeginning), EStreamError);
    // Shrinking below the current position pulls the position back to the new size.
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 2);
}

// Streams of tens of megabytes, as a cell stream of a big grid is: what they hold must not change
// as they grow.
TEST(MemoryStream, GrowingPastABigSizeKeepsTheBytesAndZeroesTheGap)
{
    // Big is 8 MiB; the sizes tried are one under it, exactly it, and well past it.
    constexpr std::size_t Big = std::size_t(8) << 20;
    for (const std::size_t big : { Big - 1, Big, 3 * Big + 12345 }) {
        SCOPED_TRACE(big);
        TMemoryStream s;
        s.WriteBuffer("head", 4);
        // SetSize grows the stream without moving the position, which stays after "head" at 4.
        s.SetSize(std::int64_t(big));
        EXPECT_EQ(s.Position(), 4);
        ASSERT_EQ(s.Bytes().size(), big);
        EXPECT_EQ(std::string(s.Bytes().begin(), s.Bytes().begin() + 4), "head");
        EXPECT_TRUE(
            std::all_of(s.Bytes().begin() + 4, s.Bytes().end(), [](auto b) { return b == 0; }));
        // Writing 10 bytes past the end leaves a 10-byte zero gap before "tail", so the size
        // becomes big + 14.
        s.SetPosition(std::int64_t(big) + 10);
        s.WriteBuffer("tail", 4);
        ASSERT_EQ(s.Bytes().size(), big + 14);
        EXPECT_TRUE(std::all_of(s.Bytes().begin() + std::ptrdiff_t(big), s.Bytes().end() - 4,
            [](auto b) { return b == 0; }));
        EXPECT_EQ(std::string(s.Bytes().end() - 4, s.Bytes().end()), "tail");
    }
    // Small writes far past that size: every byte kept, and the room doubles rather than
    // growing by each write (which would copy the whole stream each time).
    TMemoryStream s;
    std::vector<std::uint8_t> expected;
    std::vector<std::uint8_t> block(4096);
    int moves = 0;
    const std::uint8_t* at = nullptr;
    // 4096-byte blocks until 24 MiB means 6144 writes; each block gets a distinct fill value (i *
    // 7, truncated to a byte) so a misplaced block would show.
    for (std::size_t i = 0; expected.size() < 3 * Big; ++i) {
        std::fill(block.begin(), block.end(), std::uint8_t(i * 7));
        s.WriteBuffer(block.data(), std::int64_t(block.size()));
        expected.insert(expected.end(), block.begin(), block.end());
        // Counts how often the buffer address changes; a change means the bytes were moved to new
        // memory.
        moves += s.Memory() != at;
        at = s.Memory();
    }
    EXPECT_EQ(s.Bytes(), expected);
    // 40 moves against 6144 writes is only possible if the room grows geometrically.
    EXPECT_LT(moves, 40);
}

TEST(FileStream, OpenErrorsNameTheFileAndTheReason)
{
    TempDir dir;
    try {
        TFileStream s(dir.file("missing.ovlib"), fmOpenRead);
        // Reached only if the constructor did not throw.
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(),
            "Cannot open file \"" + dir.file("missing.ovlib") + "\". No such file or directory.");
    }
    // Creating inside a directory that does not exist must fail as a create error, not an open
    // error.
    EXPECT_THROW(TFileStream(dir.file("no/such/dir"), fmCreate), EFCreateError);
    // A directory is not a readable file, so opening it fails.
    EXPECT_THROW(TFileStream(dir.path().string(), fmOpenRead), EFOpenError);
}

TEST(FileStream, CreateEmptiesAnExistingFile)
{
    TempDir dir;
    {
        TFileStream s(dir.file("a"), fmCreate);
        s.WriteBuffer("0123456789", 10);
    }
    {
        // The second fmCreate must truncate the 10 bytes already written, leaving only the new 2.
        TFileStream s(dir.file("a"), fmCreate);
        s.WriteBuffer("xy", 2);
    }
    TFileStream s(dir.file("a"), fmOpenRead);
    EXPECT_EQ(s.Size(), 2);
}

TEST(FileStream, SmallWritesAreBuffered)
{
    TempDir dir;
    TFileStream s(dir.file("a"), fmCreate);
    // Each call writes the first two bytes of i; the read-back loop below expects them to equal
    // std::uint16_t(i).
    for (int i = 0; i < 100000; ++i)
        s.WriteBuffer(&i, 2);
    s.FlushBuffer();
    // 200,000 bytes through a 64 KiB buffer: four writes, not one per call.
    EXPECT_LE(s.WriteCallCount(), 4);
    EXPECT_EQ(s.Size(), 200000);
    s.SetPosition(0);
    for (int i = 0; i < 100000; ++i) {
        std::uint16_t v;
        s.ReadBuffer(&v, 2);
        ASSERT_EQ(v, std::uint16_t(i));
    }
    // Reading the 200,000 bytes back two at a time must also go through the buffer, in a handful
    // of read calls.
    EXPECT_LE(s.ReadCallCount(), 5);
}

// Random mixes of reads, writes, seeks and resizes must see exactly what a memory stream sees.
TEST(FileStream, BehavesLikeAMemoryStreamUnderRandomOperations)
{
    TempDir dir;
    // Each seed recreates file "r" with fmCreate, so the runs do not see each other's data.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        TMemoryStream model;
        {
            TFileStream file(dir.file("r"), fmCreate);
            std::vector<std::uint8_t> data;
            for (int step = 0; step < 300; ++step) {
                int size = int(model.Size());
                // Writes get two of the five choices; reads, seeks, and the resize-and-compare
                // step get one each.
                switch (rng() % 5) {
                case 0:
                case 1: {
                    // Sizes around the buffer size exercise both the buffered and direct paths.
                    std::int64_t n = (rng() % 4 == 0) ? 60000 + rng() % 80000 : rng() % 300;
                    data.resize(std::size_t(n));
                    for (auto& b : data)
                        b = std::uint8_t(rng());
                    ASSERT_EQ(file.Write(data.data(), n), model.Write(data.data(), n));
                    break;
                }
                case 2: {
                    std::int64_t n = (rng() % 4 == 0) ? 70000 + rng() % 70000 : rng() % 300;
                    // Both buffers are zeroed and one byte longer than n, so data() is valid at n
                    // = 0 and bytes a short read leaves alone still compare equal.
                    std::vector<std::uint8_t> a(std::size_t(n) + 1), b(std::size_t(n) + 1);
                    std::int64_t got = file.Read(a.data(), n);
                    ASSERT_EQ(got, model.Read(b.data(), n));
                    ASSERT_EQ(a, b);
                    break;
                }
                case 3: {
                    // The target can be up to 9 bytes past the end, so seeks beyond the size must
                    // agree too.
                    std::int64_t to = size ? rng() % (size + 10) : 0;
                    ASSERT_EQ(file.Seek(to, TSeekOrigin::soBeginning),
                        model.Seek(to, TSeekOrigin::soBeginning));
                    break;
                }
                case 4:
                    if (rng() % 4 == 0) {
                        // The size check avoids a modulo by zero; a resize is attempted only one
                        // time in four.
                        std::int64_t to = size ? rng() % size : 0;
                        file.SetSize(to);
                        model.SetSize(to);
                    }
                    ASSERT_EQ(file.Position(), model.Position());
                    ASSERT_EQ(file.Size(), model.Size());
                    break;
                }
            }
        }
        TMemoryStream onDisk;
        onDisk.LoadFromFile(dir.file("r"));
        ASSERT_EQ(onDisk.Bytes(), model.Bytes());
    }
}

TEST(FileStream, FailedFlushIsReported)
{
    // /dev/full accepts the open and fails every write with "No space left on device".
    TFileStream s("/dev/full", fmOpenWrite);
    // The 3 bytes only go into the buffer, so this succeeds; the device's failure surfaces at the
    // flush.
    s.WriteBuffer("abc", 3);
    try {
        s.FlushBuffer();
        FAIL();
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Cannot write to file \"/dev/full\". No space left on device.");
    }
}
