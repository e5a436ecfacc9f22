// The narrow interface through which a document reaches the format filters (reader and
// writer choice, loading, saving), which live above the model and register themselves here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ov {

class TStream;
class TParagraph;
class TWPRTFDataBlock;
class TWPRTFDataCollection;
class TWPReaderClass;  // engine/formats: only handed through as a reference
class TWPWriterClass;
class TWPCustomTextReader;  // engine/formats: only handed through

// Where a load puts its text when it inserts: a paragraph of the target block and a character
// position in it. Without a paragraph the end of the target's last paragraph is used.
struct TWPInsertPoint {
    TParagraph* Par = nullptr;
    int32_t Pos = 0;
};

// Bit of a load's format options: a form feed in text starts a new page instead of vanishing.
inline constexpr uint32_t kFormFeedIsPageBreak = 1u << 21;

struct TWPLoadRequest {
    TStream* Stream = nullptr;
    // Insert at the insertion point instead of replacing the target's text.
    bool Insert = false;
    std::string FormatString;
    // A single loaded paragraph becomes a paragraph of its own at the insertion point.
    bool InsertAsParagraph = false;
    std::string FileName;  // UTF-8 path of the file being loaded, when known
    std::string ExtensionHint;  // ".txt", "RTF", ...
    std::string DefaultFormat = "AUTO";
    uint32_t FormatOptions = 0;  // kFormFeedIsPageBreak
    uint16_t LoadOptions = 0;
    uint32_t ExtraOptions = 0;
    // The block to load into; nil: the body (made when there is none).
    TWPRTFDataBlock* TargetBlock = nullptr;
    TWPInsertPoint InsertPoint;
    // A reader class chosen by the caller (nil: chosen by format, content and extension).
    const TWPReaderClass* ReaderClass = nullptr;
    // Sees, and may replace, the block that was read (instead of the document's AfterLoadEvent).
    std::function<void(TStream& stream, TWPCustomTextReader& reader, bool onlyBody, TWPRTFDataBlock*& block)>
        AfterLoad;
};

// A part of a block to save: from (StartPar, StartPos) to (EndPar, EndPos). The cursor's
// selection comes in through this.
struct TWPSaveRange {
    TParagraph* StartPar = nullptr;
    int32_t StartPos = 0;
    TParagraph* EndPar = nullptr;
    int32_t EndPos = 0;
    bool CellsSelected = false;
};

struct TWPSaveRequest {
    TStream* Stream = nullptr;
    TWPRTFDataBlock* Block = nullptr;  // nil: the body
    uint16_t SaveFlags = 0;
    uint32_t SaveOptions = 48;
    std::string ExtensionHint;
    std::string FormatString;
    std::string FileName;  // UTF-8 path of the target file, when known
};

// What a file that a document names holds; it decides how large a file may be read.
enum TWPLinkedFileKind : uint8_t { wplfText, wplfPicture };

class IWPFormatFilters {
public:
    virtual ~IWPFormatFilters() = default;
    // Nil when none fits (see the formats' choice rules).
    virtual const TWPReaderClass* GetReaderClass(TWPRTFDataCollection& document, TStream* stream,
                                                 const std::string& format, const std::string& extension) = 0;
    virtual const TWPWriterClass* GetWriterClass(TWPRTFDataCollection& document, const std::string& format,
                                                 const std::string& extension) = 0;
    // Raise Exception when no reader or writer fits or the load fails; False when the reader
    // or writer reports failure.
    virtual bool LoadFromStream(TWPRTFDataCollection& document, const TWPLoadRequest& request) = 0;
    virtual bool SaveToStream(TWPRTFDataCollection& document, const TWPSaveRequest& request,
                              const TWPSaveRange* selection) = 0;
    // Reads a file that the document being read names (a style sheet, a linked text, a
    // picture) when the filters' rules for such files allow it; False (bytes empty) otherwise.
    // Without filters no such file is read.
    virtual bool ReadLinkedFile(TWPCustomTextReader* reader, const std::string& url, TWPLinkedFileKind kind,
                                std::string& bytes)
    {
        (void)reader, (void)url, (void)kind;
        bytes.clear();
        return false;
    }
};

// The filters that documents use; set once at start-up by the formats (nil: none).
void SetFormatFilters(IWPFormatFilters* filters);
IWPFormatFilters* FormatFilters();

}  // namespace ov
