// Tests of a file's bytes mapped or held in memory, and of the pool of small objects.
#include "platform/core/exception.h"
#include "platform/core/address_checker.h"
#include "platform/core/file_bytes.h"
#include "platform/core/small_object_pool.h"
#include "temp_folder.h"
#include "tests/support/thrown_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace ov {
namespace {

using test::TempFolder;
using test::WriteWholeFile;
using ::testing::HasSubstr;

std::string Text(const TFileBytes& bytes)
{
    return std::string(bytes.Bytes().begin(), bytes.Bytes().end());
}

TEST(FileBytes, FilesAreReadWholeAndEmptyFilesReadAsNothing)
{
    TempFolder folder;
    std::string content(300000, 'x');
    for (size_t i = 0; i < content.size(); i += 7) content[i] = char('a' + i % 26);
    WriteWholeFile(folder.File("big.bin"), content);
    WriteWholeFile(folder.File("empty.bin"), "");

    TFileBytes big = TFileBytes::Open(folder.File("big.bin"));
    EXPECT_TRUE(big.OwnBlock());
    EXPECT_EQ(Text(big), content);
    // Moving hands the block over: the bytes stay where they were.
    const uint8_t* at = big.data();
    TFileBytes moved = std::move(big);
    EXPECT_EQ(moved.data(), at);
    EXPECT_EQ(big.size(), 0u);
    EXPECT_EQ(Text(moved), content);
    moved.Reset();
    EXPECT_EQ(moved.size(), 0u);

    TFileBytes empty = TFileBytes::Open(folder.File("empty.bin"));
    EXPECT_EQ(empty.size(), 0u);
}

// Another program may shorten or rewrite a file while a workbook is read from it: the bytes
// taken stay as they were (a mapping of the file would end the program with a bus error).
TEST(FileBytes, AFileShortenedAfterOpeningKeepsTheBytesRead)
{
    TempFolder folder;
    const std::string content(1 << 20, 'q');
    WriteWholeFile(folder.File("book.xls"), content);
    TFileBytes bytes = TFileBytes::Open(folder.File("book.xls"));
    ASSERT_EQ(::truncate(folder.File("book.xls").c_str(), 0), 0);
    EXPECT_EQ(Text(bytes), content);
}

TEST(FileBytes, MissingFilesFoldersAndPipes)
{
    TempFolder folder;
    EXPECT_THAT(test::ThrownMessage<EFOpenError>([&] { TFileBytes::Open(folder.File("none.xls")); }),
                HasSubstr("none.xls"));
    EXPECT_THROW(TFileBytes::Open(folder.Path().string()), EFOpenError);

    // A pipe is read to its end.
    std::string fifo = folder.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { WriteWholeFile(fifo, "through a pipe"); });
    TFileBytes piped = TFileBytes::Open(fifo);
    writer.join();
    EXPECT_FALSE(piped.OwnBlock());
    EXPECT_EQ(Text(piped), "through a pipe");

    TFileBytes held(std::vector<uint8_t> {1, 2, 3});
    EXPECT_FALSE(held.OwnBlock());
    EXPECT_EQ(held.size(), 3u);
}

TEST(SmallObjectPool, RoomIsDistinctAlignedAndReused)
{
    TSmallObjectPool pool;
    std::vector<std::pair<void*, size_t>> taken;
    std::set<uintptr_t> starts;
    // Every size class and a size beyond the largest, many times: past the first blocks.
    for (int round = 0; round < 3000; ++round)
        for (size_t size : {size_t(1), size_t(16), size_t(17), size_t(40), size_t(128), size_t(129), size_t(500)}) {
            void* room = pool.Allocate(size);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(room) % 16, 0u);
            std::memset(room, int(size & 0xFF), size);
            EXPECT_TRUE(starts.insert(reinterpret_cast<uintptr_t>(room)).second);
            taken.push_back({room, size});
        }
    // Nothing written into one room reached another.
    for (auto [room, size] : taken)
        for (size_t i = 0; i < size; ++i) ASSERT_EQ(static_cast<uint8_t*>(room)[i], uint8_t(size & 0xFF));
    size_t blocks = pool.BlockBytes();
    EXPECT_GE(blocks, 3000u * (16 + 16 + 32 + 48 + 128));
    for (auto [room, size] : taken) pool.Free(room, size);
    // Freed room serves the next objects of its size: no new block.
    for (auto& [room, size] : taken) room = pool.Allocate(size);
    EXPECT_EQ(pool.BlockBytes(), blocks);
    for (auto [room, size] : taken) pool.Free(room, size);
}

TEST(SmallObjectPool, ThreadsShareOnePool)
{
    TSmallObjectPool pool;
    auto work = [&pool](uint8_t mark) {
        std::vector<uint8_t*> rooms;
        for (int i = 0; i < 20000; ++i) {
            auto* room = static_cast<uint8_t*>(pool.Allocate(48));
            std::memset(room, mark, 48);
            rooms.push_back(room);
        }
        bool intact = true;
        for (uint8_t* room : rooms) intact = intact && room[0] == mark && room[47] == mark;
        for (uint8_t* room : rooms) pool.Free(room, 48);
        return intact;
    };
    bool first = false, second = false;
    std::thread a([&] { first = work(1); });
    std::thread b([&] { second = work(2); });
    a.join();
    b.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

struct TStaleReadKind;

// A pointer kept past its object's end, read: the address checker of a sanitized build stops
// the program, whether the room came from a kind's pool or from a pool used directly.
TEST(SmallObjectPoolDeathTest, TheAddressCheckerSeesAStalePointer)
{
#if defined(OV_ADDRESS_CHECKER)
    auto readFreed = [](auto allocate, auto free) {
        auto* room = static_cast<volatile char*>(allocate(40));
        room[3] = 'x';
        free(const_cast<char*>(room), 40);
        std::fprintf(stderr, "read %d\n", int(room[3]));
    };
    EXPECT_DEATH(readFreed([](size_t size) { return TPoolOf<TStaleReadKind>::Allocate(size); },
                           [](void* room, size_t size) { TPoolOf<TStaleReadKind>::Free(room, size); }),
                 "use-after-free");
    TSmallObjectPool pool;
    EXPECT_DEATH(readFreed([&pool](size_t size) { return pool.Allocate(size); },
                           [&pool](void* room, size_t size) { pool.Free(room, size); }),
                 "use-after-poison");
    // Room handed out again is readable, past its object's end is not.
    auto* room = static_cast<volatile char*>(pool.Allocate(40));
    room[39] = 'y';
    EXPECT_EQ(room[39], 'y');
    EXPECT_DEATH(std::fprintf(stderr, "read %d\n", int(room[40])), "use-after-poison");
    pool.Free(const_cast<char*>(room), 40);
#else
    GTEST_SKIP() << "only a build with the address checker sees a stale pointer";
#endif
}

}  // namespace
}  // namespace ov
