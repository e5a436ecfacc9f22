// Fuzz target: any bytes read as one of Rubrikant's data files beside the program. The first
// byte picks the reader, the rest is the file. Each reader must load what it can without a
// failure, crash or hang; a new data file's reader is one more line of kReaders.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "rubrikant/formulas_file.h"

namespace {

void ReadFormulas(std::string_view bytes)
{
    for (const ov::rubrikant::TFormulaLine& line : ov::rubrikant::ReadFormulasDat(bytes)) {
        // A field ends at a tab or a line end, so it never holds one.
        for (const std::u16string* field : {&line.Name, &line.Meaning, &line.Description, &line.Example, &line.Syntax})
            if (field->find_first_of(u"\t\n") != std::u16string::npos) __builtin_trap();
    }
}

using TReader = void (*)(std::string_view bytes);
constexpr TReader kReaders[] = {
    &ReadFormulas,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const TReader reader = kReaders[data[0] % std::size(kReaders)];
    reader(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    return 0;
}
