// Format strings: the format name before the first "-" and the option words after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

// The format name of a format string: the text before the first "-", a leading "." dropped
// (so a file extension such as ".rtf" serves as a name). Letter case is kept.
std::string FormatNameOf(std::string_view format);
// An extension hint without its leading ".".
std::string_view WithoutLeadingDot(std::string_view text);

// The format with which a file is read wherever it comes from (opened, inserted, dropped, or
// read for a search): a text in it that names no code page is read as its content says (a
// byte-order mark, UTF-8) and else in the system's code page (DefaultAnsiCodePage).
std::string FileLoadFormat(std::string_view format);

// The option flags that every reader and writer carries. Options only ever set flags, so the
// options of several calls accumulate. Each format says which flags it consults.
struct TWPFormatOptions {
    bool NoBinary = false;
    bool NoVariables = false;
    bool NoPageInfo = false;
    bool NoDefaultFont = false;
    bool OnlyBody = false;
    bool WriteHeaderFooter = false;
    bool IgnoreFonts = false;
    bool IgnoreFontSize = false;
    bool NoNumStyles = false;
    bool NoStyles = false;
    bool NoImages = false;
    bool BaseText = false;
    bool NoMergeFields = false;
    bool NoBookmarks = false;
    bool NoHyperlinks = false;
    bool IgnoreKeepN = false;
    bool NoStartTags = false;
    bool NoAfsProtected = false;
    bool IgnoreCollapsedPar = false;
    bool AlwaysEmbed = false;
    bool DontAddRTFVariables = false;
    bool DontNestTable = false;
    // Code page of 8-bit text; "-codepage" followed by digits sets it (0 without digits).
    int32_t CodePage = 1252;
    // Whether the format string named the code page ("-codepage"); without one, a text file
    // that is UTF-8 is read as UTF-8.
    bool CodePageNamed = false;
    // Whether the format string's name is "AUTO", or it holds "-bycontent": the content decides
    // then, and a named code page is only that of a text that is neither UTF-8 nor has a
    // byte-order mark.
    bool ContentDecides = false;
    bool ClipboardOperation = false;
    // The engine may open files that the document names (see linked_files.h); off unless asked.
    bool LocalFiles = false;

    // Parses the options of a format string or of its option part: the text from the first
    // "-" on, in lower case with "," appended (and before every further "-"), is searched for
    // each option word. Most words end in "," and so match only as a whole option. Unknown
    // words are ignored.
    void SetOptions(std::string_view text);
};

}  // namespace ov
