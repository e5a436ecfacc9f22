// Helpers of the picture tests: fixture files.
#include "tests/platform/gfx/picture_test_support.h"

#include <fstream>
#include <iterator>

namespace ov::test {

std::vector<uint8_t> ReadPictureFixture(const std::string& name)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/pictures/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace ov::test
