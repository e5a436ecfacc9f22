// Tests of the compiled-in version.
#include "platform/sys/program_version.h"

#include <gtest/gtest.h>
#include <regex>

namespace ov {
namespace {

TEST(ProgramVersionTest, IsTheProjectVersionInFourParts)
{
    EXPECT_TRUE(std::regex_match(ProgramVersion(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+"))) << ProgramVersion();
    EXPECT_EQ(ProgramVersion(), OV_PROJECT_VERSION);
}

}  // namespace
}  // namespace ov
