// TWPRTFWriter: a document written as RTF that our RTF reader reads back to the same document -
// the header (fonts, colours, page setup, document information, lists, style sheet), the
// paragraphs with their properties, header and footer blocks, character formatting and the
// characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/formats/text_writer.h"
#include "engine/model/attr_cache.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/font_charset_index.h"

namespace ov {

class TVOZadezBasicEnviroment;
class TWPRTFNumberingStyle;
class TWPRTFStyleElement;
class TWPTextObj;

// Text from the document as RTF text: "\", "{" and "}" escaped, control characters as
// "\'hh", printable ASCII as it stands and every other character as "\uN?" (N signed 16-bit,
// each half of a surrogate pair on its own). ASCII reads back the same under every code page,
// so the text never depends on the font's character set. In a name (a font or style table
// entry, which ";" ends) a ";" is written as "\u59?".
void AppendRTFText(std::string& out, std::u16string_view text, bool name = false);
// The same for a UTF-8 string of the model.
void AppendRTFTextUtf8(std::string& out, std::string_view utf8, bool name = false);

class TWPRTFWriter : public TWPCustomTextWriter {
public:
    // Bits of the save options the writer consults.
    static constexpr uint32_t kNoListText = 1u << 0, kNoLists = 1u << 1, kOldNumbering = 1u << 2,
                              kNoStyleRefs = 1u << 3, kAllStyles = 1u << 4, kStdHeadFoot = 1u << 7,
                              kNoHeaders = 1u << 8, kNoFooters = 1u << 9, kSelectionMarks = 1u << 10,
                              kAlwaysBorderWidth = 1u << 11, kNoCharFormat = 1u << 13, kNoEnvelope = 1u << 14,
                              kUnicodeOnly = 1u << 15, kNoFontTable = 1u << 16, kNoColorTable = 1u << 17,
                              kNoPageSetup = 1u << 18, kNoSectionBreaks = 1u << 19, kNoInfo = 1u << 22,
                              kBinaryData = 1u << 5;

    TWPRTFWriter(TWPRTFDataCollection* collection, TWPRTFProps* props);

    void SetOptions(std::string_view text) override;
    void Prepare() override;
    bool WriteHeader() override;
    bool WriteFooter() override;
    bool ElementStart(TWPRTFDataBlock& block) override;
    bool ElementEnd(TWPRTFDataBlock& block) override;
    bool ParagraphStart(TParagraph& par, uint8_t type, TWPTextStyle& style) override;
    bool ParagraphEnd(TParagraph& par, uint8_t type, bool complete) override;
    bool ContainerEnd(TParagraph& par) override;
    bool CharAttrChange(uint32_t attrIndex) override;
    bool SoftHyphen() override;
    bool WriteChar(char16_t c) override;
    bool WriteTextObject(TWPTextObjBase& object, TParagraph& par, int32_t position) override;
    bool WriteTable(TParagraph& table, TWPTextStyle& style, bool start) override;
    bool WriteRow(TParagraph& row, TWPTextStyle& style, bool start, bool partial) override;
    bool WriteCell(TParagraph& cell, TWPTextStyle& style, bool start) override;

    bool NoNumberProps = false;
    bool CellMaxWidth = false;
    bool OnlyStandardHeadFoot = false;
    bool NoCharStyles = false;
    bool NoSpanStyles = false;
    bool IgnoreTableSETags = false;

    // The output number of a style in the style sheet (0: not written), for tests.
    int32_t StyleOutputNumber(const TWPRTFStyleElement* element) const;

private:
    // --- output ---
    void Control(std::string_view word, int32_t value);  // word, number, delimiter pending
    void Word(std::string_view word);  // a word without number, delimiter pending
    void Raw(std::string_view text) { WriteString(text); }
    void Text(std::u16string_view text);  // document text, escaped
    void TextUtf8(std::string_view utf8);
    // "\\plain", after the end of a raised or lowered run.
    void Plain();

    // --- header ---
    // The numbering of a paragraph or style, as the numbering styles give it.
    TWPRTFNumberingStyle* NumberingFor(TWPTextStyle& style, int32_t& level, bool& outline);
    void NoteList(TWPTextStyle& style);
    void NoteNumbering(TWPRTFNumberingStyle* n);
    // Notes the outline level a paragraph's or style's list reference names (see listShift_).
    void NoteListLevel(TWPTextStyle& x);
    // How many levels an outline group's list is written shifted down (0: as it is).
    int32_t ListShift(int32_t group);
    // The file's level (0 the first) of a level of the list being written.
    int32_t FileLevel(int32_t level) const;
    // The numbering style a paragraph or style names itself (nullptr: none).
    TWPRTFNumberingStyle* OwnNumbering(const TWPTextStyle& style) const;
    // Whether a numbering style is written as an old-style "pn" group in the text: the
    // numberings with a text before and after the number, which the list table cannot hold.
    bool AsPnGroup(const TWPRTFNumberingStyle& n) const;
    // The words of a "pn" group after its level word.
    std::string PnWords(TWPRTFNumberingStyle& n);
    // The number text of a numbered paragraph, counted as the text is written: the numbers the
    // layout gives paragraphs are not there when saving.
    std::u16string CountedListText(const TParagraph& par, TWPRTFNumberingStyle& n, int32_t level);
    // The reference to a paragraph's or style's own numbering.
    void WriteListReference(TWPTextStyle& x, TWPRTFNumberingStyle& n);
    // The section's outline numbering ("pnseclvl"), which no paragraph needs to name.
    void WritePnSectionLevels();
    void MarkStyles();
    void WriteFontTable();
    // The look's context or the current paragraph's style gives a size.
    bool HasInheritedSize(TWPTextStyle* context);
    void NoteDefaultFontRows();
    void WriteColorTable();
    void WritePageSetup();
    void WriteHeadFootSwitches();
    void WriteInfo();
    void WriteListTable();
    void WriteListLevel(TWPRTFNumberingStyle& style, int32_t level);
    void WriteStyleSheet();
    // The font table row of a font in a charset; -1 when the table has none.
    int32_t FindFontIndex(const std::string& name, int32_t charset) const;
    int32_t MapColor(int32_t index) const;

    // --- paragraphs ---
    void WritePard();
    // What precedes a paragraph's text: its "\pard", style and properties. A cell's own line
    // (its first, or its only one) comes here from the cell's start, a paragraph from
    // ParagraphStart: both the same way, less what belongs to the cell's frame.
    void StartParagraph(TParagraph& par, uint8_t type);
    void WriteSectionBreak(TParagraph& par, bool pageBreak);
    // style: the paragraph's style, whose own indents, spacing and alignment are written where
    // the paragraph has none of its own (nullptr: the paragraph's values only).
    void WriteParProps(TWPTextStyle& x, bool compare, bool cell, bool inherited, TWPTextStyle* style = nullptr);
    void WriteBorderSide(TWPTextStyle& x, std::string_view word, bool force, bool compare, int32_t paddingId,
                         int32_t typeId, int32_t widthId, int32_t colorId, int32_t sideBit, int32_t flags);
    void WriteShading(TWPTextStyle& x, bool compare, bool inherited, bool cell);
    // The grey a paragraph's shading percentage paints where it has no pattern colours of its
    // own (black shaded to the percentage); kUndefinedColor for any other paragraph.
    static uint32_t PaintedShade(TWPTextStyle& x);
    // Comparison rule: writes the word with the value unless compare finds it remembered.
    void CompareControl(std::string_view word, int32_t slotId, bool has, int32_t value, bool compare);

    // Whether the paragraph starts a section that is written with a section break.
    bool BreaksSection(const TParagraph& par) const;
    // Closes a list's group when one is open; no list is current after it.
    void CloseListGroup();

    // --- tables ---
    // Row height and row flags, shared by a row's definition before and after its cells.
    void WriteRowStart(TParagraph& row);
    // The row definition from padding to the last "\cellx".
    void WriteRowProps(TParagraph& row, bool selectedOnly);

    // --- objects ---
    void WriteMissingLinkedPicture(const TWPTextObj& o);
    // The result written for one of the engine's fields: what the layout gave it, but for a
    // page number in a header or footer the first page's.
    std::string ShownFieldResult(const TWPTextObj& o) const;
    void WriteImage(TWPTextObj& object);
    // Closes the innermost open field group of the kind (and the groups opened after it);
    // False when none is open in the current cell or block.
    bool CloseField(uint8_t kind);
    // Closes the open field groups down to keep of them.
    void CloseFieldGroups(size_t keep);
    // A cell or block keeps the field groups opened in it to itself.
    void EnterFieldScope();
    void LeaveFieldScope();
    // After a group that may have changed the formatting: the next character states its look.
    void AfterGroup();

    // --- characters ---
    void WriteCharAttrs(TWPTextStyle* context, TWPCharAttrRecord r, bool noDefaultSize, bool explicitOff, bool force,
                        int32_t index, TWPCharAttrRecord& prev);
    // alsoAs: a second word written with the same value, for readers that know the value by it.
    void WriteCharAttrOrReset(std::string_view word, int32_t id, int32_t def, bool mapped, TWPTextStyle* context,
                              const TWPCharAttrRecord& r, bool force, int32_t index, TWPCharAttrRecord& prev,
                              std::string_view alsoAs = {});

    // Style output numbers and list ids of this save.
    std::unordered_map<const TWPRTFStyleElement*, int32_t> styleNumbers_;
    std::unordered_map<const TWPRTFNumberingStyle*, int32_t> listIds_;
    // The numbering styles the list table holds.
    std::unordered_set<const TWPRTFNumberingStyle*> inListTable_;
    // The lowest level each outline group is referenced at (1 also where a reference cannot be
    // shifted), and the shift each numbering style's list is written with. Other readers lose
    // the level of a document's last paragraph: a list used only from level k on is written with
    // level k as the file's first, and a mark tells our reader to put its levels back.
    std::unordered_map<int32_t, int32_t> lowestLevel_;
    std::unordered_map<const TWPRTFNumberingStyle*, int32_t> listShift_;
    // The shift and level count of the list being written.
    int32_t levelShift_ = 0;
    int32_t levelCount_ = 0;
    std::vector<int32_t> fontMap_;
    std::vector<TWPFontCharset> fontTable_;
    // The rows of fontTable_, kept in step with it.
    TWPFontCharsetIndex fontRows_;
    std::vector<int32_t> colorMap_;
    std::vector<int32_t> outlineGroups_;
    // The last number given in each simple list and at each level (1-9) of each outline group.
    std::unordered_map<const TWPRTFNumberingStyle*, int32_t> listCounters_;
    std::unordered_map<int32_t, std::array<int32_t, 10>> outlineCounters_;
    int32_t simpleListCount_ = 0;
    // The size "plain" gives in other readers (points x 100).
    static constexpr int32_t kRTFPlainSize = 1200;
    // A size was written since the last "plain".
    bool sizeSincePlain_ = false;
    // The paragraph whose end mark's look is being written.
    TParagraph* markOf_ = nullptr;
    int32_t defaultFontSize_ = 1100;
    // The document's default font (-1: none) and the font-table row "deff" names.
    int32_t defaultFont_ = -1;
    int32_t defaultFontRow_ = -1;
    int32_t whiteIndex_ = 0;
    // The left margin the header wrote (0: none).
    int32_t pageLeftMargin_ = 0;
    int32_t sectionToWrite_ = 0;
    // The section whose header and footer blocks are written now.
    int32_t elementSection_ = 0;
    bool delimiterPending_ = false;
    bool listTableWritten_ = false;
    // Header and footer switches.
    uint8_t rightRange_ = 1, leftRange_ = 2;
    bool specialPages_ = false, titlePage_ = false, facingPages_ = false;

    // Paragraph state: the values written for the paragraphs since the last "\pard", by
    // attribute id, with the border flags under id 0. The current paragraph starts from the
    // previous one's values, so one set is all that is needed.
    std::vector<int32_t> remembered_;
    std::vector<uint8_t> rememberedHas_;
    bool needPard_ = true;
    bool resetPending_ = true;
    bool plainWritten_ = false;
    bool styleWritten_ = false;
    const TWPRTFStyleElement* lastStyle_ = nullptr;
    bool lastStyleSet_ = false;
    const TWPRTFNumberingStyle* currentList_ = nullptr;
    // The level written with the current list (0: none).
    int32_t currentLevel_ = 0;
    bool slmultActive_ = false;
    bool noWrapActive_ = false;
    bool rightToLeft_ = false;
    int32_t tocLevel_ = 0;

    // The kinds of the field groups open (merge fields, hyperlinks), innermost last; groups
    // below the floor belong to an enclosing cell or block.
    std::vector<uint8_t> openFields_;
    size_t fieldFloor_ = 0;
    std::vector<size_t> fieldFloors_;

    // Character state: the attribute word written last in this paragraph (-1: none).
    int64_t writtenAttr_ = -1;
    TWPCharAttrRecord current_, previous_;
    bool ulWritten_ = false;
    bool ulOff_ = false;
    // "\\super" or "\\sub" is in force.
    bool superActive_ = false;

    // A paragraph mark without any attribute after formatted text: in our reader only the end
    // of a group gives back "nothing set" ("\\plain" sets the default font's charset). With
    // such marks in the text, paragraphs that start while nothing is set are written in a group
    // of their own, and the marks without it.
    bool groupParagraphs_ = false;
    // Nothing is set in the reader's character state; the paragraph group is open.
    bool nothingSet_ = false;
    const TParagraph* groupedPar_ = nullptr;
    // The field groups open when the paragraph group opened, and the block it belongs to.
    size_t groupFields_ = 0;
    const TWPRTFDataBlock* groupBlock_ = nullptr;
    // nothingSet_ at the start of each open row group.
    std::vector<uint8_t> rowNothingSet_;
    bool HasBareMark(const TParagraph& par) const;
    void CloseParagraphGroup(const TParagraph& par);
};

const TWPWriterClass& RTFWriterClass();
// Registers the writer after the RTF reader; a second call does nothing.
void RegisterRTFWriter(TVOZadezBasicEnviroment& environment);
// The writer's start-up, after the RTF reader's: registers it with the global environment.
void WPRTFWriterStartup();

}  // namespace ov
