// The Polish sample text of the editing tests.
#include <fstream>
#include <iterator>

#include "tests/engine/model/editing_support.h"

namespace ov::test {

// Reads the sample file, decodes it from code page 1250 and returns its non-empty lines in file
// order.
std::vector<std::u16string> PolishLines()
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/text/polish-cp1250.txt", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::u16string> lines;
    const std::u16string text = CodePageToUtf16(bytes, 1250);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        // The last line may lack a line feed and then ends with the text.
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(start, end - start);
        // Binary reading leaves a CR before the LF.
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace ov::test
