// The word processor's own settings, section "main" of the settings store: how documents are
// loaded, saved and started, autosave and link detection. The main window reads them when it is
// made and the settings dialog writes them back.
#pragma once

#include <string>

#include <cstdint>

namespace ov::lirna {

// The bit of an editor's save options that makes the writers write Unicode.
inline constexpr uint32_t kUnicodeSaveOption = 0x8000;

struct TMainSettings {
    bool ForceLoadRTFViaRichEdit20 = false;
    bool PageMaker_RemoveTagsOnLoad = false;
    bool PageMaker_InsertTagsOnSave = false;
    bool ANSIConvertion = false;
    bool UseTemplate = false;
    bool UseTemplateForExistedFiles = false;
    std::string TemplateFileName;
    bool NewOnStart = false;
    bool LoadDefaultStyles = false;
    std::string DefaultStylesFileName;
    bool SaveFileAfterCreate = false;
    // "Unicode" or empty: the writers write Unicode; "ANSI": they do not.
    std::string CharsCode;
    // Minutes between autosaves; 0 or less turns autosave off.
    double AutoSaveTime = 5;
    bool DetectHyperlinks = false;

    // Every key from section "main"; a missing key keeps its default.
    void ReadMainSettings();
    // Every key to section "main", the autosave time as whole minutes.
    void WriteMainSettings() const;
};

}  // namespace ov::lirna
