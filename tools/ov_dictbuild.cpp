// ov_dictbuild WORDLIST DICFILE: builds the spelling dictionary (DICFILE and its .idx and .sfx
// beside it) from a UTF-8 list of every word form, one a line, and prints what went in.
#include "lirna/spell/dictionary_builder.h"
#include "lirna/spell/dictionary_files.h"
#include "platform/core/exception.h"
#include "platform/core/file_bytes.h"

#include <chrono>
#include <cstdio>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ov_dictbuild WORDLIST DICFILE\n");
        return 2;
    }
    try {
        const auto began = std::chrono::steady_clock::now();
        const ov::TFileBytes list = ov::TFileBytes::Open(argv[1]);
        const ov::lirna::TDictionaryBuild build = ov::lirna::BuildDictionary(
            std::string_view(reinterpret_cast<const char*>(list.data()), list.size()));
        ov::lirna::WriteDictionary(build, argv[2]);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::printf("%lld words (%lld lines, %lld repeated), %lld records, %lld suffixes\n",
                    static_cast<long long>(build.words), static_cast<long long>(build.lines),
                    static_cast<long long>(build.duplicates), static_cast<long long>(build.records),
                    static_cast<long long>(build.suffixes));
        std::printf("skipped: %lld not in code page 1250, %lld too long\n",
                    static_cast<long long>(build.skippedCodePage), static_cast<long long>(build.skippedLong));
        // locale-check: allow (a message for a person)
        std::printf("%s: %zu bytes, .idx: %zu bytes, .sfx: %zu bytes; %.1f s\n", argv[2], build.dic.size(),
                    build.idx.size(), build.sfx.size(), seconds);
        return 0;
    } catch (const ov::Exception& e) {
        std::fprintf(stderr, "ov_dictbuild: %s\n", e.what());
        return 1;
    }
}
