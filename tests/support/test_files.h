// Small file helpers shared by the test programs: whole files as text or bytes, fixture paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ov::test {

// The whole of a file; empty when it is missing (some tests check that nothing was written).
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A text's lines, without their line ends.
inline std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The bytes of a fixture, which must exist.
inline std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder of the editor's fixtures, tests/data/editor, with its closing slash.
inline const std::string kEditorData = std::string(OV_TEST_DATA) + "/editor/";

// The folder of the workbook fixtures, tests/data/xls, with its closing slash.
inline const std::string kXlsData = std::string(OV_TEST_DATA) + "/xls/";

// A workbook fixture under tests/data/xls.
inline std::string DataPath(const std::string& name)
{
    return std::string(OV_TEST_DATA) + "/xls/" + name;
}

// Little-endian values inside a file's bytes.
inline uint16_t U16(const std::vector<uint8_t>& data, size_t at)
{
    return uint16_t(data.at(at) | data.at(at + 1) << 8);
}

inline uint32_t U32(const std::vector<uint8_t>& data, size_t at)
{
    return U16(data, at) | uint32_t(U16(data, at + 2)) << 16;
}

}  // namespace ov::test
