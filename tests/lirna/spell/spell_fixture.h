// A dictionary built from the sample word list in a folder of its own, and a checker on it that
// records its messages.
#pragma once

#include "lirna/spell/dictionary_builder.h"
#include "lirna/spell/spell_check.h"
#include "platform/core/unicode.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ov::test {

inline const std::string kSpellData = std::string(OV_TEST_DATA) + "/lirna/spell/";

// A fresh folder under the temporary folder, removed with the object.
class TScratchFolder {
public:
    TScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ov-spell-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A checker that keeps the messages it would show, as "title|text".
struct TRecordingSpell {
    TRecordingSpell(const std::string& dic, const std::string& user) : spell(dic, user)
    {
        spell.OnMessage = [this](const std::string& title, const std::string& text) {
            messages.push_back(title + "|" + text);
        };
        // The tests check what suggestions hold, not how fast they come: a sanitized build on a
        // busy machine can take longer than the program's limit and would find nothing.
        spell.SetSuggestTime(std::chrono::seconds(10));
    }
    lirna::TSpellCheck spell;
    std::vector<std::string> messages;
};

// The sample list's words, and the dictionary built from them, shared by a test suite.
struct TSampleDictionary {
    TSampleDictionary()
    {
        const std::string list = ReadFile(kSpellData + "words-sample.txt");
        for (const std::string& line : SplitLines(list)) {
            if (line.empty()) continue;
            words.push_back(Utf8ToUtf16(line));
            lowered.insert(ToLower(words.back()));
        }
        build = lirna::BuildDictionary(list);
        lirna::WriteDictionary(build, Dic());
    }
    std::string Dic() const { return folder.File("pl.dic"); }
    std::string User() const { return folder.File("pl-User.dic"); }
    bool Listed(const std::u16string& word) const { return lowered.count(ToLower(word)) != 0; }

    TScratchFolder folder;
    std::vector<std::u16string> words;
    std::set<std::u16string> lowered;
    lirna::TDictionaryBuild build;
};

}  // namespace ov::test
