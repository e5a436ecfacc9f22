// Tests of the memory, file and atomic file streams.
#include "platform/core/atomic_file.h"
#include "platform/core/exception.h"
#include "platform/core/file_stream.h"
#include "platform/core/large_buffer.h"
#include "platform/core/memory_stream.h"
#include "temp_folder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/thrown_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

namespace ov {
namespace {

using test::ReadWholeFile;
using test::TempFolder;
using test::WriteWholeFile;
using ::testing::AllOf;
using ::testing::HasSubstr;

// The same behaviour is asked of every stream kind.
class AnyStream : public testing::TestWithParam<const char*> {
protected:
    // Builds the stream for the test's parameter; a name other than "memory" and "file" gives the
    // atomic one. No shared test commits, so the atomic stream is checked while its content is
    // still in the temporary file.
    std::unique_ptr<TStream> Make()
    {
        // Held as a string so that the comparisons below look at the characters, not at the
        // pointers.
        const std::string kind = GetParam();
        if (kind == "memory") return std::make_unique<TMemoryStream>();
        if (kind == "file") return std::make_unique<TFileStream>(folder_.File("f.bin"), TFileMode::fmCreate);
        return std::make_unique<TAtomicFileStream>(folder_.File("a.bin"));
    }
    // Belongs to the fixture, so it outlives the stream each test holds locally.
    TempFolder folder_;
};

TEST_P(AnyStream, SeekAndReadPastTheEnd)
{
    auto stream = Make();
    stream->WriteBuffer("abcdef", 6);
    EXPECT_EQ(stream->GetPosition(), 6);
    EXPECT_EQ(stream->Seek(-2, soEnd), 4);
    char buffer[8] = {};
    // Two bytes remain from position 4; Read gives what there is instead of failing, and gives 0
    // at the end.
    EXPECT_EQ(stream->Read(buffer, 8), 2);
    EXPECT_STREQ(buffer, "ef");
    EXPECT_EQ(stream->Read(buffer, 8), 0);
    EXPECT_EQ(stream->Seek(10, soBeginning), 10);  // past the end is allowed
    EXPECT_EQ(stream->Read(buffer, 1), 0);
    EXPECT_EQ(stream->GetSize(), 6);
    EXPECT_THROW(stream->Seek(-1, soBeginning), EStreamError);
    EXPECT_THROW(stream->Seek(-7, soEnd), EStreamError);
    // The two refused seeks left the position at 10, so 3 back from it is 7.
    EXPECT_EQ(stream->Seek(-3, soCurrent), 7);
}

TEST_P(AnyStream, WritePastTheEndFillsWithZeros)
{
    auto stream = Make();
    stream->WriteBuffer("ab", 2);
    // Moving past the end does not change the size; the next write does, and bytes 2 and 3 become
    // zeros.
    stream->SetPosition(4);
    stream->WriteBuffer("c", 1);
    EXPECT_EQ(stream->GetSize(), 5);
    stream->SetPosition(0);
    char buffer[5];
    stream->ReadBuffer(buffer, 5);
    // The length is given because the literal holds zero bytes, at which a plain C string would
    // stop.
    EXPECT_EQ(std::string(buffer, 5), std::string("ab\0\0c", 5));
}

TEST_P(AnyStream, ReadBufferFailsShort)
{
    auto stream = Make();
    stream->WriteBuffer("abc", 3);
    stream->SetPosition(1);
    char buffer[4];
    // Unlike Read, ReadBuffer wants every byte: from position 1 of 3 only two are left. The
    // message gives both counts.
    EXPECT_THAT(test::ThrownMessage<EReadError>([&] { stream->ReadBuffer(buffer, 4); }),
                HasSubstr("expected 4 bytes, found 2"));
    EXPECT_THROW(stream->ReadBuffer(buffer, -1), EReadError);
}

TEST_P(AnyStream, SetSizeGrowsAndCuts)
{
    auto stream = Make();
    stream->WriteBuffer("abcdef", 6);
    stream->SetSize(3);
    EXPECT_EQ(stream->GetSize(), 3);
    EXPECT_EQ(stream->GetPosition(), 3);  // the position does not stay beyond the end
    // Growing again must bring zeros, not the "de" that was cut off.
    stream->SetSize(5);
    stream->SetPosition(0);
    char buffer[5];
    stream->ReadBuffer(buffer, 5);
    EXPECT_EQ(std::string(buffer, 5), std::string("abc\0\0", 5));
}

TEST_P(AnyStream, CopyFrom)
{
    TMemoryStream source;
    source.WriteBuffer("0123456789", 10);
    auto target = Make();
    source.SetPosition(2);
    // A count above zero copies from where the source stands: bytes 2 to 4, "234", leaving the
    // source at 5.
    EXPECT_EQ(target->CopyFrom(source, 3), 3);
    EXPECT_EQ(source.GetPosition(), 5);
    EXPECT_EQ(target->CopyFrom(source, 0), 10);  // 0 copies the whole source from its start
    EXPECT_EQ(target->GetSize(), 13);
    target->SetPosition(0);
    char buffer[13];
    target->ReadBuffer(buffer, 13);
    EXPECT_EQ(std::string(buffer, 13), "2340123456789");
    source.SetPosition(8);
    // From position 8 two bytes are left, so a request for three is an error and not a short copy.
    EXPECT_THROW(target->CopyFrom(source, 3), EReadError);
}

// The names must match those Make compares with; each test above runs once for each of them.
INSTANTIATE_TEST_SUITE_P(Kinds, AnyStream, testing::Values("memory", "file", "atomic"));

TEST(MemoryStream, MemoryBytesAndClear)
{
    TMemoryStream stream;
    // Null until something is written, so a caller must not use the pointer of a fresh stream.
    EXPECT_EQ(stream.Memory(), nullptr);
    stream.WriteBuffer("xyz", 3);
    EXPECT_EQ(std::memcmp(stream.Memory(), "xyz", 3), 0);
    EXPECT_EQ(stream.Bytes().size(), 3u);
    // Memory and Bytes show the same storage, so a change through one is seen through the other.
    stream.Memory()[0] = 'X';
    EXPECT_EQ(stream.Bytes()[0], 'X');
    stream.Clear();
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(stream.GetPosition(), 0);
    // Bytes taken over whole; writing inside them, at their end and past it with a gap of zeros.
    stream.WriteBuffer("abc", 3);
    stream.SetBytes({'1', '2', '3', '4'});
    EXPECT_EQ(stream.GetPosition(), 0);
    EXPECT_EQ(stream.GetSize(), 4);
    // The write at 2 replaces "34" and runs one byte past the end, giving "12xyz". The one at 7
    // leaves bytes 5 and 6 as zeros and makes the size 8.
    stream.SetPosition(2);
    stream.WriteBuffer("xyz", 3);
    stream.SetPosition(7);
    stream.WriteBuffer("!", 1);
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), std::string("12xyz\0\0!", 8));
}

TEST(LargeBuffer, ReserveKeepsTheContent)
{
    for (size_t capacity : {size_t(100), size_t(9) << 20}) {
        std::vector<uint8_t> bytes = {1, 2, 3};
        // Only the capacity grows; the size stays 3 and the bytes are carried over, both for 100
        // bytes and for 9 MiB.
        ReserveLarge(bytes, capacity);
        EXPECT_GE(bytes.capacity(), capacity);
        EXPECT_EQ(bytes, (std::vector<uint8_t> {1, 2, 3}));
        // The new size is within the capacity, so the vector does not move and the bytes land in
        // the room just reserved.
        bytes.resize(capacity, 7);  // the advised room is ordinary memory
        EXPECT_EQ(bytes[capacity - 1], 7);
    }
}

// Room below and above the large-room size: usable to its last byte; the large room starts
// on a large-page boundary; a vector keeps its content as it grows into large rooms.
TEST(LargeBuffer, RoomsOfEverySizeHoldWhatIsWritten)
{
    // The sizes include the two on either side of the threshold, where the way of getting the room
    // may change.
    for (size_t size : {size_t(1), size_t(4096), kLargeRoomFrom - 1, kLargeRoomFrom, size_t(5) << 20}) {
        TLargeRoom room(size);
        ASSERT_NE(room.data(), nullptr);
        EXPECT_EQ(room.size(), size);
        if (size >= kLargeRoomFrom) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(room.data()) % (size_t(2) << 20), 0u);
        }
        auto* bytes = static_cast<uint8_t*>(room.data());
        // The last byte is written before the first: in a room of size 1 they are the same byte,
        // which must end as 1. The check of the last byte is skipped for that size.
        bytes[size - 1] = 2;
        bytes[0] = 1;
        // Moving hands over the room itself: the address stays the same, so the pointer taken
        // earlier remains valid, and the source is left with null.
        TLargeRoom moved(std::move(room));
        EXPECT_EQ(room.data(), nullptr);
        EXPECT_EQ(moved.data(), bytes);
        EXPECT_EQ(bytes[0], 1);
        if (size > 1) {
            EXPECT_EQ(bytes[size - 1], 2);
        }
    }
    TLargeVector<uint32_t> values;
    // Three times the threshold in bytes, so the vector has to grow past it, carrying its elements
    // over at each move. The multiples of 7 would show an element lost or misplaced.
    for (uint32_t i = 0; i < 3 * kLargeRoomFrom / sizeof(uint32_t); ++i) values.push_back(i * 7);
    bool kept = true;
    for (uint32_t i = 0; i < values.size(); ++i) kept = kept && values[i] == i * 7;
    EXPECT_TRUE(kept);
}

// Populating makes exactly the pages the range touches resident, reading as zero, and leaves
// the rest of the mapping untouched.
TEST(LargeBuffer, PopulatedPagesAreResidentAndZero)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    ASSERT_EQ(page, 4096u);
    const size_t pages = 32;
    // A fresh anonymous mapping has no page resident until it is touched, which gives the test a
    // known start.
    void* map = mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* bytes = static_cast<uint8_t*>(map);
    const auto resident = [&] {
        std::vector<unsigned char> flags(pages);
        EXPECT_EQ(mincore(map, pages * page, flags.data()), 0);
        std::vector<bool> in;
        // Only the lowest bit of each mincore byte says whether the page is resident; the others
        // must be masked off.
        for (unsigned char f : flags) in.push_back((f & 1) != 0);
        return in;
    };
    // A null address or a zero length is accepted and does nothing, as the next check shows.
    PopulatePages(nullptr, page);
    PopulatePages(bytes, 0);
    EXPECT_EQ(resident(), std::vector<bool>(pages, false));
    // From inside the second page to inside the fifth: pages 1 to 4.
    PopulatePages(bytes + page + 100, 3 * page);
    std::vector<bool> expected(pages, false);
    // The range starts at byte 4196 and its last byte is 16483, which lies in page 4 (16384 to
    // 20479). Both partly covered end pages count.
    for (size_t i = 1; i <= 4; ++i) expected[i] = true;
    EXPECT_EQ(resident(), expected);
    bool zero = true;
    // Reading comes after the residency check, because a read would itself bring pages in and hide
    // a missing one.
    for (size_t i = page; i < 5 * page; ++i) zero = zero && bytes[i] == 0;
    EXPECT_TRUE(zero);
    munmap(map, pages * page);
}

TEST(MemoryStream, FilesAndStreams)
{
    TempFolder folder;
    TMemoryStream stream;
    // Six letters, but ten bytes in UTF-8, as four of them take two bytes each.
    stream.WriteBuffer("Zażółć", 10);
    stream.SaveToFile(folder.File("m.txt"));
    EXPECT_EQ(ReadWholeFile(folder.File("m.txt")), "Zażółć");

    TMemoryStream loaded;
    loaded.WriteBuffer("old content", 11);
    // Loading replaces the longer old content and puts the position at the start.
    loaded.LoadFromFile(folder.File("m.txt"));
    EXPECT_EQ(loaded.GetSize(), 10);
    EXPECT_EQ(loaded.GetPosition(), 0);

    TMemoryStream copy;
    loaded.SetPosition(4);
    copy.LoadFromStream(loaded);  // the whole source, whatever its position
    EXPECT_EQ(copy.GetSize(), 10);
    // SaveToStream writes where the target stands, so the copy is moved to its end first and grows
    // from 10 to 20 bytes.
    copy.SetPosition(copy.GetSize());
    loaded.SaveToStream(copy);
    EXPECT_EQ(copy.GetSize(), 20);
    EXPECT_THROW(loaded.LoadFromFile(folder.File("missing")), EFOpenError);
}

TEST(FileStream, Modes)
{
    TempFolder folder;
    const std::string path = folder.File("modes.bin");
    // The two open modes used here do not create a missing file; they fail.
    EXPECT_THROW(TFileStream(path, TFileMode::fmOpenRead), EFOpenError);
    EXPECT_THROW(TFileStream(path, TFileMode::fmOpenWrite), EFOpenError);
    {
        TFileStream created(path, TFileMode::fmCreate);
        created.WriteBuffer("hello", 5);
        created.Flush();
        EXPECT_EQ(created.FileName(), path);
    }
    {
        TFileStream reader(path, TFileMode::fmOpenRead);
        char buffer[5];
        reader.ReadBuffer(buffer, 5);
        EXPECT_EQ(std::string(buffer, 5), "hello");
        EXPECT_THROW(reader.WriteBuffer("x", 1), EWriteError);
    }
    {
        TFileStream writer(path, TFileMode::fmOpenWrite);
        writer.WriteBuffer("J", 1);  // overwrites in place, keeps the rest
        char buffer[1];
        // Four bytes follow the position, yet a stream opened for writing alone gives 0 from Read
        // and does not throw.
        EXPECT_EQ(writer.Read(buffer, 1), 0);
    }
    EXPECT_EQ(ReadWholeFile(path), "Jello");
    {
        TFileStream both(path, TFileMode::fmOpenReadWrite);
        // An opened file starts at position 0, so appending needs this seek; without it the mark
        // would replace the "J".
        both.Seek(0, soEnd);
        both.WriteBuffer("!", 1);
        both.SetPosition(0);
        char buffer[6];
        both.ReadBuffer(buffer, 6);
        EXPECT_EQ(std::string(buffer, 6), "Jello!");
    }
    {
        // Opening and closing is enough; nothing has to be written for the old content to go.
        TFileStream again(path, TFileMode::fmCreate);
    }  // fmCreate empties an existing file
    EXPECT_EQ(ReadWholeFile(path), "");
}

TEST(FileStream, OpenErrorNamesThePathAndReason)
{
    TempFolder folder;
    const std::string path = folder.File("nowhere/ż.txt");
    EXPECT_THAT(test::ThrownMessage<EFOpenError>([&] { TFileStream stream(path, TFileMode::fmCreate); }),
                AllOf(HasSubstr(path), HasSubstr(std::strerror(ENOENT))));  // in the user's language
    EXPECT_THROW(TFileStream(folder.Path(), TFileMode::fmOpenRead), EFOpenError);  // a folder is no file
}

TEST(FileStream, ADeviceErrorWhileReadingIsAnErrorNotTheEnd)
{
    // The kernel answers a read of the unmapped first page of the process's own memory with
    // an input/output error: a real device error, on every Linux.
    TFileStream stream("/proc/self/mem", TFileMode::fmOpenRead);
    char buffer[16];
    // The exception is caught by hand because its message is checked for both the path and the
    // system's reason.
    try {
        stream.Read(buffer, sizeof buffer);
        FAIL() << "no EReadError";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find("/proc/self/mem"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(std::strerror(EIO)), std::string::npos) << e.Message();
    }
}

TEST(AtomicFile, CommitReplacesWhole)
{
    TempFolder folder;
    const std::string path = folder.File("a.txt");
    WriteWholeFile(path, "old");
    {
        TAtomicFileStream stream(path);
        stream.WriteBuffer("new content", 11);
        EXPECT_EQ(ReadWholeFile(path), "old");  // nothing visible before Commit
        stream.Commit();
        // A stream can be committed once; a second call is refused even though the first
        // succeeded.
        EXPECT_THROW(stream.Commit(), EWriteError);
    }
    EXPECT_EQ(ReadWholeFile(path), "new content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(AtomicFile, DestroyedWithoutCommitLeavesTargetAndNoTemporary)
{
    TempFolder folder;
    const std::string path = folder.File("a.txt");
    WriteWholeFile(path, "old");
    std::string temp;
    {
        TAtomicFileStream stream(path);
        // The name is taken while the stream lives, since it is needed after the stream is gone.
        temp = stream.TempFileName();
        stream.WriteBuffer("half", 4);
        EXPECT_TRUE(std::filesystem::exists(temp));
    }
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_EQ(ReadWholeFile(path), "old");
}

TEST(AtomicFile, FailedRenameKeepsOldFile)
{
    TempFolder folder;
    // The target is a non-empty folder: the temporary file can be written but not renamed over it.
    const std::string path = folder.File("target");
    std::filesystem::create_directory(path);
    WriteWholeFile(path + "/inside", "keep");
    std::string temp;
    {
        // Opening succeeds, because the temporary file is a separate one; the trouble with the
        // target first shows in Commit.
        TAtomicFileStream stream(path);
        temp = stream.TempFileName();
        stream.WriteBuffer("x", 1);
        EXPECT_THROW(stream.Commit(), EWriteError);
    }
    // A commit that failed leaves no temporary file behind once the stream is destroyed.
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_EQ(ReadWholeFile(path + "/inside"), "keep");
    // With the parent folder missing, the temporary file cannot even be made, so the error is one
    // of opening, not of writing.
    EXPECT_THROW(WriteFileAtomically(folder.File("gone/x.txt"), "x"), EFOpenError);
}

TEST(AtomicFile, WriteFileAtomically)
{
    TempFolder folder;
    const std::string path = folder.File("w.txt");
    WriteFileAtomically(path, "first");
    WriteFileAtomically(path, "second");
    EXPECT_EQ(ReadWholeFile(path), "second");
}

// A write the file system refuses says why (here the file may not grow past 16 bytes, as on a
// full disk), and the old file stays.
TEST(AtomicFile, WriteFileAtomicallyOnAFullDiskSaysWhy)
{
    TempFolder folder;
    const std::string path = folder.File("w.txt");
    WriteFileAtomically(path, "old");
    std::string message;
    {
        // The limit ends with this block, before the expectations below read the folder. The three
        // old bytes fit in 16, the hundred new ones do not.
        const ov::test::TFileSizeLimit limit(16);
        message = ov::test::ThrownMessage<EWriteError>([&] { WriteFileAtomically(path, std::string(100, 'x')); });
    }
    // The message names the target the caller asked for, not the temporary file that was being
    // written.
    EXPECT_EQ(message, "Cannot write file \"" + path + "\": " + std::strerror(EFBIG));
    EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(AtomicFile, KeepsPermissionsAndSymbolicLinks)
{
    TempFolder folder;
    const std::string real = folder.File("real.txt");
    const std::string link = folder.File("link.txt");
    WriteWholeFile(real, "old");
    // The rights are narrower than a usual umask gives a new file, so a replacement that did not
    // copy them would show.
    std::filesystem::permissions(real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(real, link);
    // The link has to be followed before the rename: renaming over the link itself would put a
    // plain file in its place and leave the real file old.
    WriteFileAtomically(link, "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(real), "new");
    EXPECT_EQ(std::filesystem::status(real).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace ov
