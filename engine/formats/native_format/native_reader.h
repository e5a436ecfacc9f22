// TVOZADEZReader: reads the engine's own format back into a document - page setup, standard
// font, sections, variables (text and binary), numbering styles, style sheet, text blocks with
// their paragraph trees, character attributes and text objects with their embedded objects -
// and repairs damaged table structure with a message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/formats/text_reader.h"
#include "engine/model/char_attr_record.h"

namespace ov {

class TWPTextObj;
class TWPTextStyle;

namespace native {
struct Tag;
}

class TVOZADEZReader : public TWPCustomTextReader {
public:
    TVOZADEZReader(TWPRTFDataCollection* collection, TWPRTFProps* props);
    ~TVOZADEZReader() override;

    TWPRTFDataBlock* Parse(TStream& stream) override;

    // Format-option bits this reader consults.
    static constexpr uint32_t kNoPageFormats = 1u << 1, kNoHeadersFooters = 1u << 2, kNoVariables = 1u << 3,
                              kKeepFonts = 1u << 7, kKeepFontSizes = 1u << 8, kExistingStylesOnly = 1u << 11,
                              kNoNewStyles = 1u << 12, kKeepExistingStyles = 1u << 13;

    // Input limits: a crafted file cannot make the document deeper, larger or slower to
    // handle than a real one gets. Numbers ("nr", "id") outside 0..kMaxNumber are ignored.
    static constexpr int32_t kMaxNumber = 1 << 24;
    // Tables nest at most this deep; deeper table elements become plain paragraphs.
    static constexpr int32_t kMaxTableNesting = 64;
    // Paragraphs nest no deeper than the model allows: a deeper element fails the read.
    // Blocks (headers, footers, named) and section page formats one file may add.
    static constexpr int32_t kMaxBlocks = 1000;
    static constexpr int32_t kMaxSections = 1000;
    // Paragraph styles, numbering styles and variables one file may define (each is looked up
    // by name or number among those before it), and the longest chain of base styles it may
    // build (inheritance stops after far fewer links).
    static constexpr int32_t kMaxStyles = 1024;
    static constexpr int32_t kMaxVariables = 4096;
    static constexpr int32_t kMaxStyleChain = 32;
    // Text objects in one paragraph (their index is 16 bits wide).
    static constexpr int32_t kMaxObjectsPerParagraph = 65000;

    // The messages of repaired tables, reported through the document's progress event.
    static constexpr const char* kTDMissing = "VOZADEZ READER: <TD> missing";
    static constexpr const char* kTDEndMissing = "VOZADEZ READER: </TD> missing";
    static constexpr const char* kTRMissing = "VOZADEZ READER: <TR> missing";
    static constexpr const char* kWrongElement = "Wrong parameters for <Element>";

private:
    // An opening object of a pair as a later closing record needs it.
    struct PairEntry {
        int32_t number = 0;
        uint8_t type = 0;
        uint32_t mode = 0;
        std::string name;
        std::string source;
    };

    void Run();
    void CollectBinary();
    void ReadReference();
    void HandleTag();
    void HandleEmpty(const native::Tag& tag);
    void HandleStart(const native::Tag& tag);
    void HandleEnd(const native::Tag& tag);

    // --- paragraphs ---
    TParagraph* OpenChild();
    void CloseParagraph();
    void StartParagraph(const native::Tag& tag, uint8_t type);
    void StartTable(const native::Tag& tag);
    void StartCell(const native::Tag& tag, bool header);
    void EndTable();
    void EndCell();
    void ReadParagraphAttributes(TParagraph& par, const native::Tag& tag);
    void Report(const char* message);

    // --- records ---
    void StartElement(const native::Tag& tag);
    void ReadStandardFont(std::string text);
    void ReadStyleRecord(const native::Tag& tag);
    void ReadCharStyle(const native::Tag& tag);
    void ReadNumberStyle(const native::Tag& tag);
    void ReadNewSection(const native::Tag& tag);
    void ReadVariable(const native::Tag& tag);
    void StartBinaryVariable(const native::Tag& tag);

    // --- text objects ---
    TWPTextObj* AppendObject(std::unique_ptr<TWPTextObj> object, int32_t placeholder);
    std::unique_ptr<TWPTextObj> ObjectFromTag(const native::Tag& tag);
    void GiveStyle(TWPTextObj& object, const native::Tag& tag);
    void ReadTextObject(const native::Tag& tag);
    // An object read as the opener of a pair gets a pair number of its own (the Tag, when it
    // has one, names it for the closer); a closer takes the number of the opener its Tag names.
    void NumberPairMarker(TWPTextObj& object, const native::Tag& tag);
    // The pairs opened and not closed yet, in reading order, each with its block: those the file
    // leaves open are closed at the end of their block's text once it is read, so that the
    // document holds no pair its next save would have to close, and a save of it reads back as
    // itself.
    void PairOpened(const TWPTextObj& object);
    void PairClosed(int32_t number);
    void CloseOpenPairs();
    TWPTextObj* ReadPairStart(const native::Tag& tag);
    void ReadPairEnd(const native::Tag& tag);
    // A "txtobj" or "begin" start tag: its object waits for the data up to "</txtobj>".
    void StartEmbeddedObject(const native::Tag& tag, bool pairStart);
    void EndEmbeddedObject();

    // The input.
    std::string owned_;
    std::string_view data_;
    size_t pos_ = 0;

    // What earlier records defined: "cs" numbers, "pstyle" numbers, pair tags, file section ids.
    std::unordered_map<int32_t, uint32_t> charStyles_;
    std::unordered_map<int32_t, TWPTextStyle*> styleMap_;
    std::unordered_map<const TWPTextStyle*, int32_t> chainLength_;  // base links below a style read
    std::unordered_map<int32_t, PairEntry> pairs_;
    struct OpenPair {
        PairEntry entry;
        TWPRTFDataBlock* block = nullptr;
    };
    std::vector<OpenPair> openPairs_;
    std::unordered_map<int32_t, int32_t> sections_;
    TWPCharAttrRecord startRecord_;  // the attributes the load started with (fonts kept from it)

    // An object or binary variable whose base64 data is being collected.
    std::string collector_;
    bool collecting_ = false;
    TWPTextObj* pending_ = nullptr;
    std::string dataKind_, typeName_;
    std::string pendingVariable_;
    bool variablePending_ = false;

    std::string skipName_;  // while not empty: everything up to its end tag is dropped
    int32_t mergeNumber_ = 0;
    TParagraph* lastClosed_ = nullptr;  // the paragraph last closed; the next sibling follows it
    int32_t cappedTables_ = 0;  // table elements beyond the table limit, still open
    int32_t blocksAdded_ = 0;
    int32_t sectionsAdded_ = 0;
    int32_t styleRecords_ = 0;
    int32_t numberRecords_ = 0;
    int32_t variableRecords_ = 0;
};

const TWPReaderClass& NativeReaderClass();

}  // namespace ov
