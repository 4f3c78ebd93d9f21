// The file objects: records, positions, the buffer, text lines.
#include "core/Files.h"

#include "common/TempDir.h"
#include "core/RetryTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace twk {
namespace {

using test::ReadAllBytes;
using test::TempDir;
using test::WriteAllBytes;

// Every line of a text file, read to its end.
std::vector<std::string> ReadLines(const std::string &name) {
    TTextFile in(name);
    SafeResetTextFile(in);
    std::vector<std::string> lines;
    while (!in.Eof())
        lines.push_back(in.ReadLine());
    SafeCloseTextFile(in);
    return lines;
}

TEST(FilesRecordFileTest, FieldByFieldWritesAndReadsWithPatchesAndPositions) {
    TempDir dir;
    const std::string name = dir / "items.dat";
    TRecordFile out(name);
    SafeRewriteTypedFile(out, 1);
    const std::uint16_t placeholder = 0;
    SafeBlockWrite(out, &placeholder, 2); // a count, patched at the end
    std::string expected(2, '\0');
    for (int i = 0; i < 40000; ++i) { // far past one buffer
        const unsigned char type = static_cast<unsigned char>(i % 24 + 1);
        const std::uint16_t quantity = static_cast<std::uint16_t>(i);
        SafeBlockWrite(out, &type, 1);
        SafeBlockWrite(out, &quantity, 2);
        SafeBlockWrite(out, "MARK", 4);
        expected += char(type);
        expected.append(reinterpret_cast<const char *>(&quantity), 2);
        expected += "MARK";
    }
    EXPECT_EQ(out.FilePos(), 2 + 40000 * 7);
    EXPECT_EQ(out.FileSize(), 2 + 40000 * 7); // counts what is still in the buffer
    SafeSeek(out, 0);
    const std::uint16_t count = 40000;
    SafeBlockWrite(out, &count, 2);
    std::memcpy(expected.data(), &count, 2);
    SafeCloseUntypedFile(out);
    ASSERT_EQ(ReadAllBytes(name), expected);

    TRecordFile in(name);
    SafeResetTypedFile(in, 1, kOpenReadDenyWrite);
    std::uint16_t readCount = 0;
    SafeBlockRead(in, &readCount, 2);
    EXPECT_EQ(readCount, 40000);
    for (int i = 0; i < 40000; ++i) {
        unsigned char type;
        std::uint16_t quantity;
        char mark[4];
        SafeBlockRead(in, &type, 1);
        SafeBlockRead(in, &quantity, 2);
        SafeBlockRead(in, mark, 4);
        ASSERT_EQ(type, i % 24 + 1);
        ASSERT_EQ(quantity, std::uint16_t(i));
    }
    EXPECT_TRUE(in.Eof());
    SafeSeek(in, 2 + 7 * 1000 + 3);
    char mark[4];
    SafeBlockRead(in, mark, 4);
    EXPECT_EQ(std::string(mark, 4), "MARK");
    SafeCloseUntypedFile(in);
}

TEST(FilesRecordFileTest, RecordsOfSeveralBytes) {
    TempDir dir;
    const std::string name = dir / "words.dat";
    WriteAllBytes(name, std::string("AABBCCD")); // three whole records of 2 and a stray byte
    TRecordFile f(name);
    SafeResetTypedFile(f, 2);
    EXPECT_EQ(f.FileSize(), 3);
    char buffer[8] = {};
    EXPECT_EQ(f.BlockRead(buffer, 4), 3u); // a partial record does not count
    EXPECT_EQ(f.FilePos(), 3);
    EXPECT_TRUE(f.Eof());
    SafeSeek(f, 1);
    SafeBlockWrite(f, "bb", 1);
    SafeBlockRead(f, buffer, 1); // sees the write before it
    EXPECT_EQ(std::string(buffer, 2), "CC");
    SafeSeek(f, 1);
    SafeBlockRead(f, buffer, 1);
    EXPECT_EQ(std::string(buffer, 2), "bb");
    SafeSeek(f, 2);
    SafeTruncate(f);
    EXPECT_EQ(f.FileSize(), 2);
    SafeCloseUntypedFile(f);
    EXPECT_EQ(ReadAllBytes(name), "AAbb");
}

TEST(FilesRecordFileTest, ReadWritePermissionsFollowTheOpenMode) {
    TempDir dir;
    const std::string name = dir / "mode.dat";
    WriteAllBytes(name, "abc");
    TRecordFile f(name);
    SafeResetTypedFile(f, 1, kOpenReadShared);
    EXPECT_THROW(f.BlockWrite("x", 1), TwkError);
    f.Close();
    f.Reset(1, kOpenWriteExclusive);
    char c;
    EXPECT_THROW(f.BlockRead(&c, 1), TwkError);
    f.BlockWrite("X", 1);
    f.Close();
    EXPECT_EQ(ReadAllBytes(name), "Xbc");
    EXPECT_THROW(f.Seek(0), TwkError); // closed

    // An open file moved onto another reads on where it stood; the one moved from is closed.
    WriteAllBytes(dir / "other.dat", "xyz");
    TRecordFile moved(dir / "other.dat");
    SafeResetTypedFile(moved, 1, kOpenReadShared);
    SafeResetTypedFile(f, 1, kOpenReadShared);
    f.BlockRead(&c, 1);
    moved = std::move(f);
    moved.BlockRead(&c, 1);
    EXPECT_EQ(c, 'b');
    EXPECT_FALSE(f.IsOpen());
}

TEST(FilesRecordFileTest, EraseAndQuietClose) {
    TempDir dir;
    const std::string name = dir / "gone.dat";
    TRecordFile f(name);
    SafeRewriteTypedFile(f, 1);
    SafeBlockWrite(f, "abc", 3);
    CloseFileQuietly(f);
    EXPECT_EQ(ReadAllBytes(name), "abc");
    CloseFileQuietly(f); // already closed: nothing happens
    EraseFileVerified(f, name);
    EXPECT_FALSE(std::filesystem::exists(name));
}

// Writes field by field reach the disk a buffer-full at a time; a write of a buffer's size
// goes out at once, by itself.
TEST(FilesRecordFileTest, FieldByFieldWritesReachTheDiskABufferFullAtATime) {
    TempDir dir;
    const std::string name = dir / "fields.dat";
    for (const int bytes : {65536, 65537}) {
        test::PauseCounter policy;
        TRecordFile f(name, policy);
        SafeRewriteTypedFile(f, 1);
        for (int i = 0; i < bytes; ++i)
            SafeBlockWrite(f, "f", 1);
        EXPECT_EQ(policy.calls[FileCall::Write], bytes - 65536) << bytes;
        SafeCloseUntypedFile(f);
        EXPECT_EQ(policy.calls[FileCall::Write], bytes - 65535) << bytes;
        EXPECT_EQ(ReadAllBytes(name), std::string(std::size_t(bytes), 'f'));
    }
    test::PauseCounter policy;
    TRecordFile f(name, policy);
    SafeRewriteTypedFile(f, 1);
    const std::string whole(65536, 'w');
    SafeBlockWrite(f, whole.data(), 65536);
    EXPECT_EQ(policy.calls[FileCall::Write], 1);
    SafeBlockWrite(f, "t", 1);
    SafeCloseUntypedFile(f);
    EXPECT_EQ(policy.calls[FileCall::Write], 2);
    EXPECT_EQ(ReadAllBytes(name), whole + "t");
}

TEST(FilesRecordFileTest, TextFileLines) {
    TempDir dir;
    const std::string name = dir / "lines.txt";
    TTextFile out(name);
    SafeRewriteTextFile(out);
    out.WriteLine("first");
    out.Write("sec");
    out.WriteLine("ond");
    SafeCloseTextFile(out);
    SafeAppendTextFile(out);
    out.WriteLine("third");
    SafeCloseTextFile(out);
    EXPECT_EQ(ReadAllBytes(name), "first\r\nsecond\r\nthird\r\n");

    WriteAllBytes(name, "a\r\nb\nc\rd\r\n\r\n" + std::string(70000, 'x') + "\r\nlast");
    const std::vector<std::string> expected = {"a", "b", "c", "d", "", std::string(70000, 'x'), "last"};
    EXPECT_EQ(ReadLines(name), expected);

    // A flush while reading writes nothing, though the read-ahead fills the buffer.
    TTextFile in(name);
    SafeResetTextFile(in);
    EXPECT_EQ(in.ReadLine(), "a");
    EXPECT_NO_THROW(in.Flush());
    EXPECT_EQ(in.ReadLine(), "b");
    // Moved onto another, it reads on where it stood.
    TTextFile moved(name);
    moved = std::move(in);
    EXPECT_EQ(moved.ReadLine(), "c");
    CloseTextFileQuietly(moved);
    EXPECT_EQ(ReadAllBytes(name), "a\r\nb\nc\rd\r\n\r\n" + std::string(70000, 'x') + "\r\nlast");
}

TEST(FilesRecordFileTest, PatchInsideTheUnwrittenBufferKeepsEveryByteAfterIt) {
    // A small file written in one go, then a count patched near its start before anything
    // reached the disk: the bytes after the patch are still in the buffer only.
    TempDir dir;
    const std::string name = dir / "patched.dat";
    TRecordFile f(name);
    SafeRewriteTypedFile(f, 1);
    SafeBlockWrite(f,
                   "\x00\x00"
                   "ABCDEFGH",
                   10);
    SafeSeek(f, 0);
    SafeBlockWrite(f, "\x00\x03", 2);
    EXPECT_EQ(f.FileSize(), 10);
    SafeSeek(f, 4);
    SafeBlockWrite(f, "c", 1);
    SafeCloseUntypedFile(f);
    EXPECT_EQ(ReadAllBytes(name), std::string("\x00\x03"
                                              "ABcDEFGH",
                                              10));
}

TEST(FilesRecordFileTest, LineEndSplitAtTheReadBufferBoundaryIsOneLineEnd) {
    // 65,535 characters put the CR at the buffer's last byte and its LF at the next read's
    // first; a second case splits a lone CR from the next line's text.
    TempDir dir;
    const std::string name = dir / "split.txt";
    const std::string longLine(65535, 'x');
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {longLine + "\r\nnext\r\n", {longLine, "next"}},
        {longLine + "\rnext", {longLine, "next"}},
        {std::string(65534, 'y') + "\r\n\r\nz", {std::string(65534, 'y'), "", "z"}},
    };
    for (const auto &c : cases) {
        WriteAllBytes(name, c.bytes);
        EXPECT_EQ(ReadLines(name), c.lines) << c.bytes.size();
    }
}

} // namespace
} // namespace twk
