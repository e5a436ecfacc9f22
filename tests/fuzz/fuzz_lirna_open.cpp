// Fuzz target: any bytes, written as a file with an extension the first byte picks, opened the
// way Lirna opens a document: the fallbacks (the signature test, PDF through the extractor, the
// converters' hook), the repairs after loading with every option on, and the search for links in
// every paragraph. An error is an answer; a crash, a hang or a broken tree is not. The office
// suite is kept off PATH: a foreign file ends in a failed conversion, not a run of the suite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "lirna/document_loading.h"
#include "lirna/hyperlinks.h"
#include "suite/find_url.h"
#include "suite/text_converter_hooks.h"
#include "tests/fuzz/editor_fuzz_support.h"

namespace {

// A private folder for the input file, and a PATH holding only the PDF extractor.
const std::string& WorkFolder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ov_fuzz_lirna_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::filesystem::create_directory(pattern + "/bin");
        std::error_code ignored;
        std::filesystem::create_symlink("/usr/bin/pdftotext", pattern + "/bin/pdftotext", ignored);
        setenv("PATH", (pattern + "/bin").c_str(), 1);
        setenv("HOME", pattern.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* const kExtensions[] = {".rtf", ".txt", ".htm", ".pdf", ".doc", ".RTF", ""};
    ov::fuzz::EnsureEditorApp();
    static const bool hooks = (ov::InstallConverterHooks(), true);
    (void)hooks;
    const std::string ext = size ? kExtensions[data[0] % std::size(kExtensions)] : "";
    const std::string file = WorkFolder() + "/input" + ext;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (size > 1) out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    auto ed = ov::TWPCustomRtfEdit::CreateWindowless();
    try {
        if (!ov::lirna::LoadWithFallbacks(file, *ed, (size > 1 && data[1] & 1), {}))
            ed->LoadFromFile(file, true, "AUTO");
        ov::lirna::RunLoadFixUps(*ed, {false, true, true});
    } catch (const std::exception&) {
        return 0;  // a clear error for damaged input
    }
    ov::fuzz::CheckDocument(*ed);
    // The window's link detection over the loaded text: every address found gets its pair of
    // markers, and the tree must stay whole.
    try {
        ov::lirna::DetectLoadedHyperlinks(*ed);
        ov::lirna::DetectHyperlinks(*ed, false);
    } catch (const std::exception&) {
        return 0;
    }
    ov::fuzz::CheckDocument(*ed);
    if (ed->RTFData() && ed->BodyText())
        for (ov::TParagraph* par = ed->BodyText()->FirstPar(); par; par = par->NextInTree()) {
            size_t start = 0, end = 0;
            for (size_t from = 0; from < par->Text().size() && ov::FindURL(par->Text(), from, start, end);) {
                if (end <= start || end > par->Text().size()) std::abort();
                from = end;
            }
        }
    return 0;
}
