// TMemMapFile: the mapped bytes are the file's, an empty file maps to nothing, failures name the
// step.
#include "platform/sys/mem_map_file.h"
#include "tests/support/thrown_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ov {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string ScratchPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("ov-map-" + std::to_string(getpid()) + "-" + name)).string();
}

TEST(MemMapFile, MapsTheFilesBytesAndMoves)
{
    const std::string path = ScratchPath("bytes");
    const std::string bytes("ab\0\xff" "cd", 6);
    std::ofstream(path, std::ios::binary) << bytes;
    TMemMapFile map(path);
    EXPECT_EQ(map.Size(), 6u);
    EXPECT_EQ(map.View(), bytes);
    EXPECT_EQ(map.FileName(), path);
    TMemMapFile moved(std::move(map));
    EXPECT_EQ(moved.View(), bytes);
    EXPECT_EQ(map.Size(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from map is empty
    // The view stays valid after the file's name is gone.
    std::filesystem::remove(path);
    EXPECT_EQ(moved.View(), bytes);
}

TEST(MemMapFile, EmptyFileGivesAnEmptyView)
{
    const std::string path = ScratchPath("empty");
    std::ofstream(path, std::ios::binary).close();
    TMemMapFile map(path);
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_TRUE(map.View().empty());
    std::filesystem::remove(path);
}

TEST(MemMapFile, MissingFileOrFolderCannotBeOpened)
{
    const std::string missing = ScratchPath("missing");
    EXPECT_THAT(test::ThrownMessage<EFileMapError>([&] { TMemMapFile map(missing); }),
                StartsWith("Failed to open or create file \"" + missing + "\""));
    const std::string folder = std::filesystem::temp_directory_path().string();
    EXPECT_THAT(test::ThrownMessage<EFileMapError>([&] { TMemMapFile map(folder); }),
                HasSubstr("Failed to open or create file"));
}

}  // namespace
}  // namespace ov
