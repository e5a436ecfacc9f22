// TWPHTMLReader: HTML with CSS (and optionally text with BB codes) read into a text block:
// character set, the byte loop with references and white space, the open elements with their
// implicit closing, the document-level elements and the body elements other than tables.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/formats/css_style_wp.h"
#include "engine/formats/html_tag.h"
#include "engine/formats/text_reader.h"
#include "engine/model/char_attr_record.h"
#include "platform/core/large_buffer.h"

namespace ov {

class TWPTextObj;
class TWPTextStyle;
// An element the HTML reader tells apart by its name.
enum class THTMLElement : uint8_t;

// Each side, in twips, of a picture the page names without a size when no file gave its own:
// the reader shows it so, and the writer leaves such a side out, so that the page keeps
// showing the picture in its own size once its file is there.
inline constexpr int32_t kPictureStandInTwips = 180;

// Whether a sample of the input (its first bytes) looks like HTML: a short tag of letters.
bool CanReadHTML(std::string_view sample);

// The encoding of HTML bytes: a byte-order mark decides first, then text that is well-formed
// UTF-8, then a "charset" of a meta element naming utf-8, windows-125x or iso-8859-x;
// otherwise 1250. The result is a code page (65001 for UTF-8, 1200/1201 for UTF-16).
uint32_t DetectHTMLCodePage(std::string_view bytes);

class TWPHTMLReader : public TWPCustomTextReader {
public:
    TWPHTMLReader(TWPRTFDataCollection* collection, TWPRTFProps* props);
    ~TWPHTMLReader() override;

    void SetOptions(std::string_view text) override;
    TWPRTFDataBlock* Parse(TStream& stream) override;

    // A BB code (the text between "[" and "]"): True when recognised; a tag it stands for in
    // tag (else nothing).
    bool HandleBBCode(std::string_view code, std::optional<TWPCustomHTMLTag>& tag);

    // Options of the format string.
    bool UseBBCodes = false;
    bool UseCR = false;
    bool IgnoreHTML = false;
    bool NoSpanObjects = false;

    // The encoding the last Parse read the input in.
    uint32_t InputCodePage() const { return inputCodePage_; }

    // Open elements nest at most this deep; deeper opening tags are ignored.
    static constexpr int32_t kMaxOpenElements = 1000;
    // Spans larger than these are read as these: a table cell covers at most 1000 columns
    // and 65534 rows.
    static constexpr int32_t kMaxColSpan = 1000;
    static constexpr int32_t kMaxRowSpan = 65534;
    // The most cells one load makes to fill column and row spans: within the clamps above, a
    // small page of empty rows under a wide row span would otherwise make hundreds of millions.
    static constexpr int64_t kMaxSpanCellsPerLoad = 250000;
    // No known character name is longer.
    static constexpr size_t kMaxEntityName = 8;

private:
    struct OpenElement;
    struct ListEntry;
    // One open table: its paragraph and the spans of the row being read.
    struct TableDef {
        TParagraph* table = nullptr;
        // Per column of the current row: rows that still receive a continuation cell; grows
        // with the widest row.
        std::vector<int32_t> rowSpans;
        int32_t column = 0;  // of the next cell in the current row
        int32_t colSpan = 0;  // continuation cells still to add after the last cell
        bool border = false;  // the cells get all four borders
        // The last row of the table and the last cell appended to a row: appending after
        // them costs no walk over long tables and rows.
        TParagraph* lastRow = nullptr;
        TParagraph* lastCell = nullptr;
        // Text between the table's tags outside its cells: shown before the table.
        std::u16string foster;
        TParagraph* caption = nullptr;  // the paragraph of the table's caption, before it
        int32_t& RowSpan(int32_t col);
    };

    // --- the byte loop ---
    void Run();
    // Each is True when the character went into the paragraph.
    bool TextByte(uint8_t c);
    bool TextChar(char16_t c);
    // The characters that follow one TextChar put into the paragraph, up to the next markup.
    void TextRun();
    bool IsPlainTextByte(uint8_t c) const;
    void ReadReference();
    int32_t EntityCode(const std::string& name);
    // The known name a run of letters and digits starts with (the shortest): its length and
    // code, length 0 for none.
    struct NamedReference {
        size_t length = 0;
        int32_t code = 0;
    };
    NamedReference FindNamedReference(std::string_view run);
    void RawByte();
    bool ReadBBCode();
    void ProcessTag(TWPCustomHTMLTag&& tag);

    // --- the open elements ---
    void OpenTag(TWPCustomHTMLTag&& tag, THTMLElement element);
    void CloseTag(const TWPCustomHTMLTag& tag, THTMLElement element);
    void CloseDownTo(size_t index);
    int32_t OpenCount(std::string_view lowerName) const;
    // The index in open_ of the innermost open element of that name (npos: none).
    size_t InnermostOpen(std::string_view lowerName) const;
    // Where the open elements of that name stand, made empty when none has been open yet.
    std::vector<size_t>& OpenAt(std::string_view lowerName);
    // The same for the element of that name, without a look-up by name after the first.
    std::vector<size_t>& OpenAt(THTMLElement element, std::string_view lowerName);

    // --- element handlers ---
    void HandleEmpty(const TWPCustomHTMLTag& tag);
    void HandleOpen(OpenElement& element);
    void HandleClose(OpenElement& element);
    void HandleBlockStart(const TWPCustomHTMLTag& tag);
    void HandleBlockEnd();
    void HandleDivStart(const TWPCustomHTMLTag& tag);
    void HandleListStart(const TWPCustomHTMLTag& tag);
    void HandleFontStart(const TWPCustomHTMLTag& tag);
    void HandleAnchorStart(const TWPCustomHTMLTag& tag);
    void HandleSpanObjectStart(const TWPCustomHTMLTag& tag);
    void HandleImage(const TWPCustomHTMLTag& tag);
    void HandleHorizontalLine(const TWPCustomHTMLTag& tag);
    void HandleLineBreak();
    // The document's default font, size and colour from the page's body style (or the body
    // tag's base font); body is null for a page without a body tag.
    void TakePageLooks(const TWPCustomHTMLTag* body);
    void HandleLink(const TWPCustomHTMLTag& tag);

    // --- tables ---
    TableDef* CurrentTable() { return tables_.empty() ? nullptr : &tables_.back(); }
    void HandleCaptionStart();
    void HandleCaptionEnd();
    bool StartTable();
    void FillRowSpanCells();
    void FillColSpanCells();
    TParagraph* AppendCell(int state);
    TParagraph* AppendChildAfter(TParagraph* parent, TParagraph* last);
    TParagraph* AppendRow();
    void HandleTableStart(const TWPCustomHTMLTag& tag);
    void HandleRowStart(const TWPCustomHTMLTag& tag);
    void HandleCellStart(const TWPCustomHTMLTag& tag);
    void HandleCellEnd();
    void HandleRowEnd();
    void HandleTableEnd();
    static void MoveStrayTableContent(TWPRTFDataBlock& block);
    void TableMessage(const std::string& text);
    // Counts a cell made to fill a span; false once the load's budget is spent, when the spans
    // of the current table are dropped.
    bool SpanCellAllowed();
    void EndCollecting();
    void ApplyStyleSheet(std::string_view sheet);
    // The font sizes of the page's root (html) and text (body), which relative sizes of its
    // rules and style attributes are taken of; CSS's initial one until a sheet sets them.
    int32_t pageRootTwips_ = kCSSMediumTwips;
    int32_t pageFontTwips_ = kCSSMediumTwips;

    // --- helpers shared by the handlers ---
    bool CanHoldText();
    // Whether a paragraph, list item or heading is open round the element being opened.
    bool InsideBlock() const;
    void EnsureParagraph();
    void FlushPendingSpace();
    bool ParagraphEmptyForSpace();
    void ApplyElementStyle(TWPTextStyle& target, const std::string& tagName, const std::string& className,
                           const std::string& id);
    void ApplyElementAttributes(const TWPCustomHTMLTag& tag, TWPTextStyle* target, bool noAlign);
    // An attribute with its character references decoded; UrlAttr also decodes "%" escapes.
    std::string Attr(const TWPCustomHTMLTag& tag, std::string_view name) const;
    std::string UrlAttr(const TWPCustomHTMLTag& tag, std::string_view name) const;
    void SetObjectClass(TWPTextObj& object, const TWPCustomHTMLTag& tag) const;
    // The declarations of the tag's "style" attribute.
    const TWPCSSParserStyleWP* StyleRule(const TWPCustomHTMLTag& tag, bool characterRule);

    // --- writing attributes ---
    void ResetAttrs();
    void UpdateAttrs();
    void IncludeStyle(uint32_t bits);
    void ExcludeStyle(uint32_t bits);
    uint16_t ColourIndex(uint32_t colour);

    uint32_t inputCodePage_ = 1250;
    std::string_view text_;  // the input as UTF-8: the stream's bytes, readBytes_ or converted_
    TLargeVector<char> readBytes_;  // the input of a stream that is not in memory
    std::string converted_;  // the input converted to UTF-8
    size_t pos_ = 0;

    bool bbBlockOpen_ = false;
    bool pendingSpace_ = false;
    bool suppressWhiteSpace_ = false;
    bool inHead_ = false;
    bool inBlockquote_ = false;
    bool pageLooksTaken_ = false;  // the page's body looks were given to the document
    // Inside <caption>: the paragraph reading returns to after it (the table or its row).
    TParagraph* captionReturn_ = nullptr;
    bool paragraphPending_ = false;
    bool fresh_ = false;
    bool skipText_ = false;
    bool preformatted_ = false;
    std::string skipElement_;
    bool collecting_ = false;
    std::string collectItem_;
    std::string collected_;
    std::string rawEndMarker_;
    TWPTextObj* openTextObject_ = nullptr;
    TWPTextObj* lastImage_ = nullptr;
    TParagraph* untouched_ = nullptr;
    TParagraph* listItem_ = nullptr;  // the paragraph of the last li element
    TParagraph* textPar_ = nullptr;  // the paragraph that text was last added to
    char16_t lastAdded_ = 0;  // and its last character
    static constexpr size_t kMaxRememberedEntities = 4096;
    std::unordered_map<std::string, int32_t> entityCodes_;
    // FindNamedReference's answers by run, the run's bytes packed into the key.
    std::unordered_map<uint64_t, NamedReference> namedReferences_;
    int32_t openMergeField_ = 0;

    std::vector<TableDef> tables_;
    bool tableClosed_ = false;  // a top-level table was just closed
    int64_t spanCells_ = 0;  // cells made to fill spans in this load

    TWPCharAttrRecord attrs_;
    std::vector<TWPCharAttrRecord> attrStack_;
    // The looks last written and their indices in the attribute cache: reading switches among
    // a few (plain, bold, italic) at every inline element.
    struct RememberedAttrs {
        TWPCharAttrRecord record;
        uint32_t index = 0;
    };
    static constexpr size_t kRememberedAttrs = 4;
    std::array<RememberedAttrs, kRememberedAttrs> recentAttrs_ {};
    size_t recentAttrCount_ = 0;
    size_t nextRecentAttr_ = 0;
    std::vector<OpenElement> open_;
    // Where the open elements of each name stand in open_, innermost last: an end tag finds
    // its element and the elements that stop its search without walking the open ones. Looked
    // up by the name as it stands in the tag, without a copy.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, std::vector<size_t>, NameHash, std::equal_to<>> openAt_;
    // The entries of the elements that stop an end tag's search (the map keeps its entries
    // in place until it is cleared at the end of a load).
    const std::vector<size_t>* openTables_ = nullptr;
    const std::vector<size_t>* openRows_ = nullptr;
    const std::vector<size_t>* openDivs_ = nullptr;
    // The entries of the elements told apart by number, by that number (nil: not looked up yet).
    std::vector<std::vector<size_t>*> knownOpenAt_;
    int32_t blocksOpen_ = 0;  // open p, li and heading elements
    // Indices in open_ of the open blocks and of the elements that hold blocks, innermost last:
    // the block a new block closes is found without passing the inline elements between.
    std::vector<size_t> structure_;
    std::vector<TWPTextObj*> openLinks_;
    std::vector<TWPTextObj*> openSpans_;
    std::vector<int32_t> lists_;
    // The number the first item of the ordered list opened last starts at (its "start", else 1);
    // 0 once an item took it. Every list counts from its own start, as a browser shows it.
    int32_t listStart_ = 0;
    int32_t orderedDepth_ = 0;
    int32_t bulletDepth_ = 0;
    std::vector<std::unique_ptr<TWPTextStyle>> divStyles_;
    // For each open block, its style merged over the styles of the blocks around it: a new
    // paragraph takes one merge however deep it stands.
    std::vector<std::unique_ptr<TWPTextStyle>> divCumulative_;
    std::unordered_map<std::string, std::unique_ptr<TWPTextStyle>> tagStyles_;
    // The declarations of the "style" attribute of the tag being handled, or nil.
    const TWPCSSParserStyleWP* tagRule_ = nullptr;
    // The declarations of the style attributes read so far, by rule kind (for characters or
    // for paragraphs) and text; past the limit a new text is parsed into scratchRule_.
    static constexpr size_t kMaxRememberedStyles = 1024;
    using StyleRules = std::unordered_map<std::string, std::unique_ptr<TWPCSSParserStyleWP>, NameHash, std::equal_to<>>;
    StyleRules charStyleRules_;
    StyleRules parStyleRules_;
    std::unique_ptr<TWPCSSParserStyleWP> scratchRule_;
};

const TWPReaderClass& HTMLReaderClass();

}  // namespace ov
