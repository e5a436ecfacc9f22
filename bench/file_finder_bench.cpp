// The search in files as a person meets it: a folder of 1,000 Polish documents (500 RTF, 500
// text files in code page 1250; 10 MB in all) searched with a query through the
// dialog's own search and the main window's text extraction. Each run is a fresh process that
// starts the application and its main window, searches once and checks the found files.
//   bench_file_finder
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "bench/forked_child.h"
#include "bench/editor_bench_app.h"
#include "lirna/file_finder.h"
#include "lirna/main_form.h"
#include "lirna/start_up.h"

using namespace ov;

namespace {

constexpr int kFiles = 1000;
constexpr size_t kFileBytes = 10'000;
constexpr const char* kQuery = "\"złota rybka\" OR żółwica NOT krokodyl";

// A private home, so that the settings and the dialog's stored placement are the benchmark's own;
// it goes with the folder when the benchmark ends (the runs end with _exit and leave it alone).
struct THome {
    std::filesystem::path path;
    THome() : path(std::filesystem::temp_directory_path() / ("ov_bench_finder_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
        ::setenv("HOME", path.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (path / "config").c_str(), 1);
    }
    ~THome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::filesystem::path& FinderHome()
{
    static const THome home;
    return home.path;
}

// Polish sentences; the files hold them in code page 1250 (as RTF escapes or raw bytes).
const char* const kSentences[] = {
    "W ogrodzie rosły jabłonie, grusze i śliwy, a pod nimi leżał stary pies. ",
    "Książka o historii miasta opowiada o ludziach, którzy budowali mosty i kościoły. ",
    "Zimą jezioro zamarza, a dzieci jeżdżą na łyżwach aż do zmroku. ",
    "Październikowe liście spadały na ścieżkę prowadzącą do lasu. ",
    "Łódź i Kraków to miasta, w których życie toczy się szybko. ",
};
const char* const kPlanted = "W akwarium pływała złota rybka i mały żółw. ";
const char* const kExcluded = "Na brzegu rzeki spał krokodyl. ";

// UTF-8 to code page 1250 for the letters the sentences use.
std::string To1250(const std::string& utf8)
{
    static const std::pair<const char*, char> letters[] = {
        {"ą", '\xb9'}, {"ć", '\xe6'}, {"ę", '\xea'}, {"ł", '\xb3'}, {"ń", '\xf1'}, {"ó", '\xf3'},
        {"ś", '\x9c'}, {"ź", '\x9f'}, {"ż", '\xbf'}, {"Ł", '\xa3'}, {"Ś", '\x8c'}, {"Ż", '\xaf'},
    };
    std::string text;
    for (size_t i = 0; i < utf8.size();) {
        bool mapped = false;
        for (const auto& [letter, code] : letters) {
            const std::string_view l(letter);
            if (utf8.compare(i, l.size(), l) == 0) {
                text += code;
                i += l.size();
                mapped = true;
                break;
            }
        }
        if (!mapped) text += utf8[i++];
    }
    return text;
}

std::string RtfEscaped(const std::string& text1250)
{
    static const char hex[] = "0123456789abcdef";
    std::string rtf;
    for (unsigned char c : text1250) {
        if (c < 0x80) {
            rtf += char(c);
        } else {
            rtf += "\\'";
            rtf += hex[c >> 4];
            rtf += hex[c & 15];
        }
    }
    return rtf;
}

// Two files in ten (an RTF and a text file) hold the phrase the query asks for; one in eight the
// word it excludes.
bool Planted(int n)
{
    return n % 10 < 2;
}

bool Excluded(int n)
{
    return n % 8 == 3 || n % 8 == 6;
}

// The text of file n in UTF-8, about the given size.
std::string Paragraphs(int n, size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        if (i == 7 && Planted(n)) text += kPlanted;
        if (i == 11 && Excluded(n)) text += kExcluded;
        text += kSentences[(n + i) % 5];
        if (i % 4 == 3) text += "\n";
    }
    return text;
}

struct TFolder {
    std::filesystem::path path;
    size_t bytes = 0;
    // The files the query should find.
    size_t matching = 0;
};

const TFolder& SearchFolder()
{
    static const TFolder folder = [] {
        TFolder made {FinderHome() / "dokumenty"};
        std::filesystem::create_directories(made.path);
        for (int n = 0; n < kFiles; ++n) {
            std::string name;
            std::string content;
            if (n % 2 == 0) {
                // The RTF's escapes make its text grow by about a tenth.
                name = "raport-" + std::to_string(n) + ".rtf";
                content = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}\\f0\\fs22 ";
                for (const char c : RtfEscaped(To1250(Paragraphs(n, kFileBytes * 9 / 10))))
                    content += c == '\n' ? std::string("\\par\n") : std::string(1, c);
                content += "}";
            } else {
                // Lirna reads a plain text file as Polish text of code page 1250.
                name = "notatka-" + std::to_string(n) + ".txt";
                content = To1250(Paragraphs(n, kFileBytes));
            }
            std::ofstream(made.path / name, std::ios::binary) << content;
            made.bytes += content.size();
            if (Planted(n) && !Excluded(n)) ++made.matching;
        }
        return made;
    }();
    return folder;
}

void BM_FindInFiles(benchmark::State& state)
{
    const TFolder& folder = SearchFolder();
    bench::TimeForkedChild(state, folder.bytes, [&] {
        bench::EnsureEditorApp();
        lirna::SetLirnaSettingsFile();
        lirna::StartWordEngine();
        lirna::TWPMainForm form;
        lirna::TfFileFinder finder([](const std::string&) {},
                                   [&form](const std::string& name, std::string& text) { form.ExtractText(name, text); });
        finder.de()->setText(QString::fromStdString(folder.path.string()));
        finder.cbFileTypes()->setCurrentIndex(0);
        finder.eQuery()->setText(QString::fromUtf8(kQuery));
        finder.Search();
        return finder.Results().size() == folder.matching;
    });
    state.counters["files"] = kFiles;
    state.counters["MB"] = double(folder.bytes) / 1e6;
    state.counters["found"] = double(folder.matching);
}
BENCHMARK(BM_FindInFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
