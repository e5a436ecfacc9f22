// TWPRTFReader: reads RTF into a document - the scanner, groups and destinations, code pages
// and Unicode, character and paragraph formatting, fonts, colours, the style sheet and lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/formats/rtf_reader/rtf_control_words.h"
#include "engine/formats/rtf_reader/rtf_read_styles.h"
#include "engine/formats/rtf_reader/rtf_table_stack.h"
#include "engine/formats/text_reader.h"
#include "engine/model/stored_char_attr.h"
#include "engine/model/text_style.h"
#include "engine/model/wp_object.h"

namespace ov {

class TVOZadezBasicEnviroment;
class TWPRTFSectionProps;
struct TWPSectionPage;
class TWPTextObj;
class TWPRTFStyleElement;

// Where the characters of a group go (the destination state of the group).
enum TWPRTFDest : uint8_t {
    wprdText = 0,
    wprdSkip = 1,
    wprdFontTable = 5,
    wprdColorTable = 6,
    wprdParName = 15,
    wprdCellName = 16,
    wprdCellCommand = 17,
    wprdStyleSheet = 19,
    wprdListTable = 20,
    wprdList = 21,
    wprdListName = 22,
    wprdListLevel = 23,
    wprdListOverride = 24,
    wprdListOverrideTable = 25,
    wprdLevelText = 26,
    wprdLfoLevel = 27,  // a level override inside a list override
    wprdPn = 28,
    wprdPnTextAfter = 29,
    wprdPnTextBefore = 30,
    wprdPnSectionLevel = 31,
    wprdMergePar = 45,
    wprdFieldInst = 50,
    wprdFieldParam = 51,
    wprdFieldResult = 52,
    wprdBookmark = 53,
    wprdFootnote = 54,
    wprdPicture = 55,  // hexadecimal picture data
    wprdShapeProps = 56,  // shape properties: their text means nothing, pictures inside are read
    wprdPicName = 57,
    wprdPicSource = 58,
    wprdInfo = 60,  // document information: its own text means nothing
    wprdInfoItem = 61,
    wprdPropName = 62,
    wprdElementName = 63,
    wprdTableName = 64,
    wprdBinInfo = 65,  // binary document variables: their own text means nothing
    wprdBinName = 66,
    wprdBinData = 67,  // hexadecimal
    wprdFormFieldName = 68,
    wprdFormFieldDefault = 69,
    wprdFormFieldFormat = 70,
    wprdDefaultChars = 71,  // "\*\defchp": the document's default character look
};

// One open field group: its instruction, the result collected for an object made at its end,
// and the opening object of a pair made when its result began.
struct TWPRTFField {
    std::u16string Instruction;
    std::u16string Param;  // "\*\wpfldparam"
    std::u16string Result;
    std::string Name;  // the instruction's first word, upper case
    int32_t Kind = 1;  // 1 field, 2 form field
    bool ResultRead = false;
    bool PictureRead = false;  // a picture object was made inside the field
    bool Collect = false;
    uint8_t OpenType = 0;  // of the opening object, 0 none
    int32_t OpenNumber = 0;
    std::string OpenSource;
    std::string OpenParams;
    int32_t OpenCParam = 0;
    // A merge field whose instruction ended: text that follows without a result group makes
    // its opening object.
    bool MergePending = false;
    bool NoObject = false;  // it only marked the merge field before it: its end makes nothing
    // "wpfopen" N and "wpfclose" N: the object this field describes opens or closes a pair
    // with that tag.
    bool HasOpenTag = false, HasCloseTag = false;
    int32_t OpenTag = 0, CloseTag = 0;
};

// The state one open group carries (TWPRTFReaderStack).
struct TWPRTFReaderGroup {
    explicit TWPRTFReaderGroup(TWPRTFProps* props) : ParAttrs(props) { }

    TWPTextStyle ParAttrs;  // paragraph attributes and tab stops of the group
    int32_t StyleNumber = 0;  // paragraph style (document style ID)
    // The character attributes in force when a child group opened.
    TWPCharAttrRecord SavedChars;
    uint32_t SavedIndex = 0;
    bool SavedIndexValid = true;
    uint8_t Dest = wprdText;
    bool SkipAll = false;
    bool RightToLeft = false;
    bool KeepNRead = false;
    bool KeepNInherited = false;
    bool StyleEntryStarted = false;
    bool IsStyleEntry = false;
    bool InTable = false;  // a table group: its text goes into the cells of the current level
    bool NestProps = false;  // the row definition of a nested table: "par" means nothing here
    int32_t Field = 0;  // the field whose group this is or lies in (index + 1), 0 none
    bool NoPictures = false;  // a shape's result: its pictures repeat the shape's
    bool IsHeaderGroup = false;  // a header or footer: its end returns to the saved block
    bool IsFieldGroup = false;
    uint8_t UprDest = wprdText;  // where an "upr" group found its text going
    int32_t CodePage = 0;
    int32_t UnicodeSkip = 1;
};

class TWPRTFReader : public TWPCustomTextReader {
public:
    // Groups nested deeper are counted, not stacked: together they are read as one group
    // (kMaxGroupDepth + 1 deep), so their text stays and what they set lasts until the last of
    // them closes.
    static constexpr int32_t kMaxGroupDepth = 1000;
    static constexpr int32_t kMaxTabStops = 256;
    static constexpr int32_t kMaxColors = 1024;
    // Format option bits this part of the reader tests.
    static constexpr uint32_t kFontTableNotStored = 1u << 7, kIgnoreFontSize = 1u << 8, kSkipStyleSheet = 1u << 11,
                              kKeepExistingStyles = 1u << 13, kOnlyUsedStyles = 1u << 14, kSkipLists = 1u << 15,
                              kSkipPnSecLvl = 1u << 16, kIgnoreOldNumbering = 1u << 17, kListTextAsText = 1u << 18,
                              kNoAttrCleanup = 1u << 19, kIgnoreCharStyles = 1u << 20;
    // Value of the progress event that carries a repair note.
    static constexpr int32_t kRepairNote = 20;
    // RTF's default font size (of text without "fs") in hundredths of a point.
    static constexpr int32_t kRTFDefaultFontSize = 1200;

    TWPRTFReader(TWPRTFDataCollection* collection, TWPRTFProps* props);
    ~TWPRTFReader() override;

    void SetOptions(std::string_view text) override;
    TWPRTFDataBlock* Parse(TStream& stream) override;
    TParagraph* CurrentParagraph() override;

    // Whether a font of exactly this full name is installed. Readers start with the one set
    // for the process (the program sets the platform's font lookup); none: no font is.
    using TFontInstalledTest = std::function<bool(const std::string&)>;
    void SetFontInstalledTest(TFontInstalledTest test) { fontInstalled_ = std::move(test); }
    static void SetDefaultFontInstalledTest(TFontInstalledTest test);

    // Reader options.
    bool IgnoreRowMerge = false, DontFixAttr = false, IgnoreRowHeight = false, OnlyUsedStyles = false,
         DontOverwriteStyles = false, IgnoreTableWidth = false, IgnoreTableSetTags = false, NoCharStyles = false,
         IgnoreFontStyles = false;

private:
    // --- scanner and groups (rtf_reader.cpp) ---
    void ParseLoop();
    // Each returns False when the input ends.
    bool ReadControl();
    bool ReadStarred();
    bool ReadControlWord(int32_t first, bool afterStar);
    // The picture's data from the byte first to the next byte that ends a run of plain bytes
    // among those at hand.
    void PictureRun(uint8_t first);
    // Whether a byte ends a run of plain bytes (text or data): a control word, a group or a
    // zero byte follows.
    static bool EndsRun(uint8_t b) { return b == '\\' || b == '{' || b == '}' || b == 0; }
    // The number of leading bytes that do not end a run.
    static size_t RunLength(std::span<const uint8_t> bytes);
    // Scans the rest of a control word that starts with the letter first from the bytes at hand
    // into word (room for TWPRTFTagIndex::kMaxWordLength letters); False, with nothing read,
    // when its end is not among them.
    bool ScanControlWord(int32_t first, char* word, int32_t& length, bool& hasParam, int32_t& param);
    void HandleWord(const TWPRTFTagParams* row, bool hasParam, int32_t param);
    void HandleProperty(int32_t id, int32_t value, bool hasParam);
    void ReadUnicode(int32_t value);
    void SkipUnicodeFallback();
    void ReadBinary(int32_t count);
    void OpenGroup();
    void CloseGroup();
    TWPRTFReaderGroup& PushGroup();
    TWPRTFReaderGroup& Group() { return *groups_.back(); }
    void BeginDestination(int32_t id, int32_t value);
    // A skipped destination; all: nothing inside begins a destination of its own either.
    void BeginSkipped(bool all);
    // Past the group bound a destination is skipped, but for the words of a field and "upr",
    // which are read through: a field shows its result as text, "upr" its plain text. This says
    // which of them are a field's.
    static bool FieldReadThrough(int32_t id);
    void EndDestination(uint8_t closingDest, bool styleEntry);
    void Note(const std::string& text);

    // --- characters (rtf_reader.cpp) ---
    // A byte of text, decoded by the code page in force, and a character as it is.
    void TextByte(uint8_t b);
    void TextChar(char16_t c);
    void InsertByte(uint8_t b);
    // A byte of text and the plain bytes that follow it up to the next control word or group.
    void InsertRun(uint8_t first);
    void InsertChar(char16_t c);
    // Collected texts are 16-bit: bytes are decoded by the code page in force.
    void CollectByte(std::u16string& text, uint8_t b, int32_t codePage);
    int32_t TextCodePage() const;
    // The code page of a font's character set (-1: bytes unchanged) and the charset to store.
    int32_t CodePageOfCharset(int32_t charset, int32_t& storedCharset) const;
    // The document's code page (\ansicpg) is a double-byte one.
    bool IsDoubleByteDocument() const;

    // --- paragraphs (rtf_reader_paragraph.cpp) ---
    static bool IsTableOrRowParagraph(const TParagraph* par);
    // Deleting asks the document to record the change: only attributes that are there are
    // deleted.
    static void DeleteOwnAttr(TWPTextStyle& style, int32_t id)
    {
        if (style.HasOwnAttr(id)) style.DeleteAttr(id);
    }
    void ApplyPending();
    void TakeGroupAttrs(TParagraph& par);
    void HandleParagraphWord(int32_t id, int32_t value, bool hasParam);
    void EndParagraph(bool groupTakesAttrs);
    void PageBreak();
    void InsertCharField(int32_t code);
    TWPTextStyle* GroupStyle();
    void SetParAttr(int32_t id, int32_t value, bool styleAware);
    void DeleteParAttr(int32_t id);
    void Pard();
    void ApplyLineSpacing();
    void HandleBorderWord(int32_t id, int32_t value);
    void AddTabStop(int32_t position, bool bar);
    void FinishText();
    // Report bands: the band mark read for the next paragraph end, put on the ended paragraph.
    void MarkReportBand(TParagraph& par);
    // Moves the paragraphs between a group band's start and end paragraphs into the group.
    void FixGroupParagraphs();
    // A group inside one that read "keepn" ends: the paragraph before the current one keeps
    // ParKeepN only when "keepn" was read on it.
    void DropCarriedKeepN();
    // Visits the body, then each header and footer block once, in the order they were first
    // made or read: the document's own, then those of the sections.
    template <class Visit> void ForEachReadBlock(Visit&& visit);
    // Gives back the room each paragraph read does not use, and when clean, drops the
    // attributes that its style or the document's defaults already give. One walk does both: a
    // file of many small paragraphs is far larger than the caches, and every walk over it
    // fetches each paragraph from memory again.
    void CleanUpParagraphs(bool clean);

    // --- tables (rtf_reader_tables.cpp) ---
    void HandleTableWord(int32_t id, int32_t value);
    // Cell shading and the row or cell border sides; False when the word is not one of them.
    bool HandleCellFormatWord(int32_t id, int32_t value);
    TWPRTFTableStack& TableStack(int32_t level);
    // The cell definition the cell words write into; nil beyond the last cell index.
    TWPTextStyle* CurrentCellDef(int32_t*& borderFlags);
    // Opens table, row and cell up to the current level and makes the cell's paragraph current.
    void OpenTableStructure();
    void ClampToOpenLevel();
    bool InCurrentCell() const;
    void OpenTableLevel(int32_t level);
    TParagraph* NewTableParagraph(int32_t level);
    // The name read from "wptable" goes to the next table made.
    void TakeTableName(TParagraph& table);
    // The table stands where its rows' "trqc" or "trqr" puts it.
    void SetTableAlign(TWPRTFTableStack& ts);
    bool RowContinuesTable(const TWPRTFTableStack& ts) const;
    void SetTableWidth(TWPRTFTableStack& ts, bool atRowEnd);
    void CloseTableLevels(int32_t from);
    void EndCell(bool nested);
    void EndRow(int32_t level);
    void ShareLastCellWidth(TWPRTFTableStack& ts, int32_t defined);
    // Leaves the tables for a new paragraph after the outermost one.
    void LeaveTable();
    // "par" on a table paragraph outside a table group; True when it was handled.
    bool ParAfterTable();

    // --- fields, bookmarks and footnotes (rtf_reader_fields.cpp) ---
    bool BeginFieldDestination(int32_t id, int32_t value);
    // The instruction is complete: the field's name is known.
    void FieldInstructionEnd(TWPRTFField& field);
    void FieldResultStart(TWPRTFField& field);
    void FieldEnd(TWPRTFField& field);
    // The object a field makes at its end, nil for none.
    TWPTextObj* FieldEndObject(TWPRTFField& field);
    // A "VOZADEZOBJ" field: an object from its description, or the closing partner of an open one.
    TWPTextObj* DescribedObject(TWPRTFField& field, std::u16string_view description);
    // "wpfopen", "wpfclose", "wpiparam", "wpframeparam", "wpmodeparam", "wpshppos", "wpshpflg"
    // and the horizontal line words.
    void HandleObjectWord(int32_t id, int32_t value);
    // A merge field without a result group waits for its first character; True when the
    // character was taken.
    bool BareMergeWaiting() const
    {
        const int32_t f = groups_.back()->Field;
        return f > 0 && f <= int32_t(fields_.size()) && fields_[size_t(f - 1)].MergePending;
    }
    bool BareMergeField(char16_t c);
    // At a merge field's end: the closing bracket that matches its opening one leaves the text.
    void DropClosingBracket(const std::string& params);
    // The pending frame and mode parameters go to the object, then are reset.
    void ApplyObjectParams(TWPTextObj& object);
    void BookmarkEnd(bool closing);
    void FootnoteEnd();
    void FlushPendingBookmarks();
    void InsertTextFieldWord(int32_t value);
    // Inserts an object at the end of the current paragraph (made ready first) with the current
    // character attributes.
    TWPTextObj* InsertObject(uint8_t kind, const std::string& name, const std::string& source, bool paired,
                             bool closing);
    // Destinations whose characters are collected as plain text (no paragraph words apply).
    static bool IsPlainCollection(uint8_t dest)
    {
        return dest == wprdFieldInst || dest == wprdFieldParam || dest == wprdFieldResult || dest == wprdBookmark ||
            dest == wprdFootnote || dest == wprdPicture || dest == wprdShapeProps || dest == wprdPicName ||
            dest == wprdPicSource || dest == wprdInfo || dest == wprdInfoItem || dest == wprdPropName ||
            dest == wprdElementName || dest == wprdMergePar || dest == wprdTableName || dest == wprdBinInfo ||
            dest == wprdBinName || dest == wprdBinData || dest == wprdFormFieldName || dest == wprdFormFieldDefault ||
            dest == wprdFormFieldFormat;
    }
    std::u16string* CollectionText(uint8_t dest);

    // --- pictures (rtf_reader_pictures.cpp) ---
    bool BeginPictureDestination(int32_t id);
    void HandlePictureWord(int32_t id, int32_t value);
    void PictureByte(uint8_t b)
    {
        const int32_t digit = HexValue(b);
        if (digit < 0) return;  // anything but hex digits is skipped
        if (hexHigh_ < 0) {
            hexHigh_ = digit;
        } else {
            pict_.Data.push_back(char(hexHigh_ * 16 + digit));
            hexHigh_ = -1;
        }
    }
    static int32_t HexValue(uint8_t b)
    {
        if (b >= '0' && b <= '9') return b - '0';
        if (b >= 'a' && b <= 'f') return b - 'a' + 10;
        if (b >= 'A' && b <= 'F') return b - 'A' + 10;
        return -1;
    }
    void PictureEnd();
    TWPTextObj* IncludePicture(TWPRTFField& field);
    // The engine object a "vozadez" group holds: nil when its data holds none.
    std::shared_ptr<TWPObject> EngineObject(std::string& source, int32_t& width, int32_t& height);

    // --- page setup, sections, headers and footers, information (rtf_reader_sections.cpp) ---
    bool BeginSectionDestination(int32_t id, int32_t value);
    void HandleSectionWord(int32_t id, int32_t value);
    TWPRTFSectionProps* CurrentSectionProps();
    void ApplyPaper();
    // The page the words read so far give a section.
    TWPSectionPage PageRead() const;
    void KeepDocumentDistances(TWPRTFSectionProps* props);
    void Sect();
    void ApplyPendingSection();
    void HeaderEnd();
    void InfoItemEnd();
    void BinaryVariableEnd();
    // Where the current section keeps its header or footer block of a kind, range and name.
    TWPRTFDataBlock*& SectionBlock(TWPPagePropertyKind kind, int32_t range, const std::string& name);
    // A header or footer block of the current section, new in the document.
    TWPRTFDataBlock* AddSectionBlock(TWPPagePropertyKind kind, TWPPagePropertyRange range, const std::string& name);
    // The end of a section that read "titlepg": its first page gets its own (empty) header and
    // footer when it has others and none for that page.
    void EndTitlePage();

    // --- characters, fonts, colours (rtf_reader_chars.cpp) ---
    void HandleCharWord(int32_t id, int32_t value, bool hasParam);
    void SetCharAttr(int32_t id, int32_t value);
    void SetCharStyle(TOneWrtStyle style, int32_t value);
    void Plain();
    void SelectFont(int32_t number);
    void FontTableByte(uint8_t b);
    void FontTableEntryEnd();
    void ColorTableBlue();
    void ColorTableSemicolon();
    int32_t ColorIndex(int32_t number) const;

    // --- style sheet and lists (rtf_reader_styles.cpp) ---
    void HandleStyleWord(int32_t id, int32_t value, bool hasParam);
    void HandleListWord(int32_t id, int32_t value, bool hasParam);
    void HandlePnWord(int32_t id, int32_t value);
    void StyleEntryEnd();
    void CreateStyles();
    int32_t StyleIdOf(int32_t rtfNumber);
    int32_t CreateStyle(TWPRTFReadStyleEntry& entry);
    void FinishStyleSheet();
    bool BaseWouldLoop(const TWPRTFReadStyleEntry& entry, TWPRTFReadStyleEntry* base);
    // The number style of a list's level 1 (the override's own when it restarts a level).
    int32_t ListNumberStyle(TWPRTFReadList& list, TWPRTFReadOverride* o);
    void PnGroupEnd();
    void PnSectionLevelEnd();
    // The style the character and paragraph words write into while a style sheet entry, a
    // list level or a numbering level is read; nil otherwise.
    TWPTextStyle* DefiningStyle();

    TFontInstalledTest fontInstalled_;
    std::unique_ptr<TWPRTFTagIndex> index_;
    std::vector<std::unique_ptr<TWPRTFReaderGroup>> groups_;
    std::vector<std::unique_ptr<TWPRTFReaderGroup>> spareGroups_;
    int32_t overflowDepth_ = 0;  // groups beyond kMaxGroupDepth still open, read as one
    // Of those, the depth (1 the outermost) of the one a destination made skipped; 0: none is.
    // Everything inside it is skipped, so one number says where reading resumes.
    int32_t overflowSkipFrom_ = 0;
    TWPStoredCharAttrInterface chars_;
    TWPCharAttrRecord startChars_;
    int32_t codePage_ = 1250;  // in force for text; 0: the default one
    int32_t defaultCodePage_ = 1250;  // of \ansicpg when convertible, else 1250
    uint8_t collectLead_ = 0;  // a lead byte waiting in a collected text
    TParagraph* par_ = nullptr;  // the current paragraph
    bool pendingPar_ = false;  // the group's attributes wait for the current paragraph
    bool pageBreakPending_ = false;
    bool afterPage_ = false;  // "page" made the current paragraph: a table starts after it
    std::unordered_set<const TParagraph*> keepNPars_;  // paragraphs on which "keepn" was read
    bool keepNPending_ = false;  // "keepn" read before its paragraph exists
    int32_t bandMark_ = 0;  // 3 band start, 4 band end, for the next paragraph end
    std::u16string bandText_;  // of "\*\wpmergepar"
    bool groupBandsRead_ = false;
    bool ignoreNextPar_ = false;
    int32_t pendingNumberStart_ = -1;
    int32_t lastPropertyId_ = 0;
    // Collected texts of the destinations.
    std::u16string destText_;
    // The text a destination around a numbering's before or after text was collecting (a style's name).
    std::u16string outerDestText_;
    std::u16string levelText_;
    std::u16string fontName_;
    // Font table.
    int32_t fontNumber_ = -1;
    int32_t fontCharset_ = -1;
    int32_t deff_ = -1;  // none read: no font table entry is the default font
    bool blendBackground_ = false;  // the next paragraph background is the writer's painted shading
    // The default font and size (hundredths of a point): the document's until the font
    // table names "deff"; "plain" returns to them and the clean-up drops them from the text.
    TWPRTFReadFont defaultFont_;
    bool hasDefaultFont_ = false;  // the font table or the document named one
    bool defaultCharsetKnown_ = false;  // from the font table
    int32_t defaultSize_ = kRTFDefaultFontSize;
    std::unordered_map<int32_t, TWPRTFReadFont> fonts_;
    // Colour table: entry N of the document's palette indexes.
    std::vector<int32_t> colors_;
    int32_t colorCount_ = 0;
    uint8_t red_ = 0, green_ = 0, blue_ = 0;
    // Border side being set (-1 none), what it belongs to, and the pending tab stop.
    int32_t borderSide_ = -1;
    enum : uint8_t { kBorderPar, kBorderRow, kBorderCell, kBorderTableStyle } borderTarget_ = kBorderPar;
    int32_t tabKind_ = 0, tabFill_ = 0, tabColor_ = 0;
    int32_t spaceLine_ = 0;
    bool lineMultiple_ = false;
    bool haveSpaceLine_ = false;
    // Style sheet, lists and old-style numbering.
    TWPRTFReadStyleSheet styleSheet_;
    TWPRTFReadLists lists_;
    int32_t nextNumberGroup_ = 0;
    // The lists written shifted by the engine's writer: the number style of their first level,
    // and the levels a reference's level is shifted by.
    std::unordered_map<int32_t, int32_t> listShifts_;
    TWPRTFReadPn pn_;
    std::unique_ptr<TWPTextStyle> pnSectionStyle_;
    int32_t pnSectionLevel_ = 0;
    int32_t pnSectionGroup_ = 0;
    int32_t pnSectionStyles_[10] = {};
    bool oldNumberingRead_ = false;
    // The numbering the current paragraph's own old-style group gave (0: none since the last
    // paragraph end).
    int32_t pnNumber_ = 0;
    // Tables: one stack entry per nesting level, the current level (0 the outermost) and
    // whether "intbl" was read since the last paragraph end.
    std::vector<std::unique_ptr<TWPRTFTableStack>> tables_;
    int32_t level_ = 0;
    bool intblRead_ = false;
    bool checkTable_ = false;  // the table state changed: the next text finds its paragraph again
    // Fields, bookmarks, footnotes.
    std::vector<TWPRTFField> fields_;
    std::u16string bookmarkName_;
    bool bookmarkClosing_ = false;
    bool bookmarkSingle_ = false;
    std::u16string footnoteText_;
    struct PendingBookmark {
        std::string Name;
        bool Closing;
        bool Single = false;
    };
    std::vector<PendingBookmark> pendingBookmarks_;
    std::unordered_map<std::string, int32_t> bookmarkNumbers_;  // open bookmarks by name
    // Objects opened by a "wpfopen" tag and not yet closed, by tag (the newest last).
    struct OpenObject {
        int32_t Number;
        uint8_t Type;
        std::string Name;
    };
    std::unordered_map<int32_t, std::vector<OpenObject>> openObjects_;
    TWPTextObj* bareMerge_ = nullptr;  // the last merge field read without a result group
    // Form field name, default text (and whether one was read) and format.
    std::u16string ffName_, ffDefault_, ffFormat_;
    bool ffDefaultRead_ = false;
    int32_t ffMaxLength_ = -1;  // "ffmaxlen", -1 none
    // "wpiparam", "wpframeparam" and "wpmodeparam" for the next field or shape object.
    bool hasIParam_ = false;
    int32_t iParam_ = 0;
    uint32_t frameParam_ = 0, modeParam_ = 0;
    // Horizontal line options, colour and width for the next "wphzline".
    int32_t hzOptions_ = 0, hzColor_ = 0, hzWidth_ = 0;
    std::u16string tableName_;  // "wptable": the name of the next table
    std::u16string binName_, binData_;  // of a binary document variable
    // The picture being read and the shape around it.
    TWPReadPictData pict_;
    int32_t pictKind_ = 0;  // 2 BMP, 3 EMF, 4 PNG, 5 JPEG, 6 PICT, 7 WMF, 8 OS/2 metafile, 9 DIB, 10 DDB
    bool pictBinary_ = false;
    int32_t hexHigh_ = -1;
    int32_t pictPosMode_ = 0, pictRelX_ = 0, pictRelY_ = 0, pictWrap_ = -1;
    uint32_t pictMode_ = 0, pictFrame_ = 0;
    int32_t pictTag_ = 0;  // "wpobjtag" or "bliptag"
    bool pictHasTag_ = false;
    std::u16string picName_, picSource_;
    bool noObject_ = false;  // the last shape picture made no object: "nonshppict" is read
    bool enginePicture_ = false;  // an engine object that is a picture: its fallback picture is dropped
    bool shapeActive_ = false;
    int32_t shpLeft_ = 0, shpTop_ = 0, shpRight_ = 0, shpBottom_ = 0, shpWr_ = 0, shpWrk_ = 0;
    bool shpByPara_ = false, shpByPage_ = false, shpBelow_ = false, shpFromColumn_ = false;
    int32_t shpPos_ = 0, shpFlags_ = 0;  // "wpshppos", "wpshpflg"
    int32_t marginLeft_ = 1800;  // the reader's copy of the left margin
    // Page setup: the reader's copies and the section being read (0: the document's).
    int32_t paperW_ = 12240, paperH_ = 15840;
    bool landscape_ = false;
    // Left, right, top, bottom, header and footer margins and the default tab.
    int32_t margins_[7] = {1800, 1800, 1440, 1440, 720, 720, 720};
    bool facingPages_ = false;
    bool titlePage_ = false;  // of the current section
    int32_t sectionId_ = 0;
    TWPRTFSectionProps* section_ = nullptr;
    int32_t pendingSection_ = 0;  // the section the next paragraph with text starts (-1: none, a restart)
    bool pgnRestartPending_ = false;  // the next paragraph restarts page numbering
    int32_t breakKind_ = 0;
    // Header and footer blocks made for the current section: the unnamed ones (nearly all) by
    // kind and range, the named ones by a key of kind, range and name.
    TWPRTFDataBlock* sectionUnnamedBlocks_[2][wpraNotOnFirstPage + 1] = {};
    std::unordered_map<std::string, TWPRTFDataBlock*> sectionBlocks_;
    std::u16string elementName_;
    struct SavedBlock {
        TWPRTFDataBlock* Block;
        TParagraph* Par;
        std::vector<std::unique_ptr<TWPRTFTableStack>> Tables;
        int32_t Level;
        bool PageBreakPending;
    };
    std::vector<SavedBlock> savedBlocks_;  // one per header or footer being read
    // Every header and footer block of the document's own read into, once.
    std::vector<TWPRTFDataBlock*> readBlocks_;
    // The sections' blocks are all made during the read and follow one another in the
    // document from this index on (-1: none made): a file of many sections makes one for each,
    // and needs no list of them beside the document's.
    int32_t firstSectionBlock_ = -1;
    std::unordered_set<const TWPRTFDataBlock*> readBlockSet_;
    // Document information.
    std::u16string infoText_, propName_;
    std::string infoName_;
    int32_t propType_ = 0;
    std::string generator_;
    double compatVersion_ = 0;
};

const TWPReaderClass& RTFReaderClass();
// Registers the RTF reader with the environment (once).
void RegisterRTFReader(TVOZadezBasicEnviroment& environment);
// The RTF reader's start-up, after the text formats': registers it with the global environment
// and gives every reader the installed-font lookup (the program passes the platform's).
void WPRTFReaderStartup(TWPRTFReader::TFontInstalledTest fontInstalled);

}  // namespace ov
