// Loading a document that is not in the native format: a chain of readers tried in turn, then
// a few repairs of what other programs write, and the names of backup copies to restore.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ov {
class TWPCustomRtfEdit;
}

namespace ov::lirna {

// What the loading reads of the settings of section "main".
struct TLoadSettings {
    bool ForceLoadRTFViaRichEdit20 = false;
    bool ANSIConvertion = false;
    bool PageMaker_RemoveTagsOnLoad = false;
};

// How long the PDF text extractor may run before it is ended.
inline constexpr int32_t kPdfToTextTimeLimitMs = 10000;
// Larger files are not read into memory as text.
inline constexpr int64_t kMaxTextFileSize = 50000000;
// The suffix of a backup copy: "." + a 23-character time stamp + ".bak".
inline constexpr size_t kBackupSuffixLength = 28;

// The non-native readers, first that takes the file wins: the RTF signature (added to the
// template already loaded when keepTemplate), PDF as text, then the editor's converter hook.
// False when none took it; a reader's error is raised.
bool LoadWithFallbacks(const std::string& fileName, TWPCustomRtfEdit& editor, bool keepTemplate,
                       const TLoadSettings& settings);
// There is no system RTF control to read through on this platform: always false.
bool LoadRtfViaRichEdit(const std::string& fileName, TWPCustomRtfEdit& editor, bool keepTemplate,
                        const TLoadSettings& settings);
// Whether the file would be shown as text: neither RTF, PDF, the native format nor a format
// the converters read (a word processor's or an office suite's by its extension).
bool OpensAsText(const std::string& fileName);
// Whether bytes read as text are text in some code page: a file with NUL bytes (UTF-16 with
// its byte order mark aside), or with more than one in twenty of its first 64 KiB control
// codes no text holds, is not (a program, a picture, an archive).
bool LooksLikeText(std::string_view bytes);
// The first five bytes are "{\rtf" (exact case); false for a shorter or unreadable file.
bool IsRtfFile(const std::string& fileName);
// The file begins as a document of the program's own format does, whatever its name says;
// false for an empty or unreadable file.
bool IsNativeFile(const std::string& fileName);
// A named regular file that exists (not a folder or a device, which would hang a reader).
bool IsExistingFile(const std::string& fileName);
// The whole file; empty when it cannot be opened or is larger than kMaxTextFileSize.
std::string ReadFileToString(const std::string& fileName);
// The text of a PDF as UTF-8, through "pdftotext" writing into a private temporary file that
// is removed after reading. Empty when the program is missing, fails, or outlives the time
// limit (it is then ended with everything it started).
std::string PdfToText(const std::string& fileName, int32_t timeLimitMs = kPdfToTextTimeLimitMs);

// Repairs after loading; each walks all paragraphs of the body in tree order.
// A cell marked as continuing a vertical merge without a cell above it starts no merge.
void FixVMergeStart(TWPCustomRtfEdit& editor);
// Documents marked by the other text program's export are rebuilt through our own writer and
// reader, which mends what that program wrote.
void ApplyDocCommRoundTrip(TWPCustomRtfEdit& editor);
// Border line types other than none, single, dotted and dashed become none.
void FixBorderTypes(TWPCustomRtfEdit& editor);
// Characters code page 1250 cannot hold become their plain best-fit form ("?" when there is
// none); every other character, object and attribute stays.
void ConvertToAnsi(TWPCustomRtfEdit& editor);
// A paragraph that begins with "<" and holds ">" loses its text up to and including that ">".
void RemovePageMakerTags(TWPCustomRtfEdit& editor);
// The repairs in their order: the first three always, the last two as the settings ask.
void RunLoadFixUps(TWPCustomRtfEdit& editor, const TLoadSettings& settings);

// Whether a file name is a backup copy that recovery restores: it ends with "." + the
// 23-character stamp + ".bak" and has a name before that.
bool IsRecoveryBackupName(const std::string& fileName);
// The name the document had when the backup was written: the backup's name without folder and
// suffix. Empty for a name IsRecoveryBackupName refuses.
std::string RecoveredDocumentName(const std::string& backupFileName);

}  // namespace ov::lirna
