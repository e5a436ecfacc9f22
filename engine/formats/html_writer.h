// TWPHTMLWriter: a document written as HTML with inline CSS that the HTML reader and browsers
// read back: paragraphs by their tag names and styles, lists, character formatting, links,
// bookmarks, spans, merge fields, images and lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/formats/text_writer.h"
#include "engine/model/char_attr_record.h"

namespace ov {

class TWPHTMLWriter : public TWPCustomTextWriter {
public:
    TWPHTMLWriter(TWPRTFDataCollection* collection, TWPRTFProps* props);

    bool WriteHeader() override;
    bool CharAttrChange(uint32_t attrIndex) override;
    bool ParagraphStart(TParagraph& par, uint8_t type, TWPTextStyle& style) override;
    bool ParagraphEnd(TParagraph& par, uint8_t type, bool complete) override;
    bool WriteChar(char16_t c) override;
    bool WriteFooter() override;
    bool WriteTextObject(TWPTextObjBase& object, TParagraph& par, int32_t position) override;

    // Save flags.
    static constexpr uint16_t kReopenAllStyles = 1, kNoNbspInEmpty = 2, kNoHeadAndBody = 4, kNoStyleSheet = 8,
                              kBaseFont = 16, kSpanForFonts = 64;

private:
    // Text of the model (UTF-8) as escaped characters, quotes included.
    bool WriteModelText(std::string_view utf8);
    bool WriteQuoted(std::string_view utf8);
    bool WriteCharacter(char32_t c);
    bool WriteClassAttribute(const std::string& styleName);
    // Opens a list for a numbering at a level (1-9), numbered from start.
    void OpenList(const TWPTextStyle& numbering, int32_t level, int32_t start);
    bool CloseLists(size_t keep);
    // The lists a paragraph of a numbering at a level needs open, opened and closed.
    void EnterList(TParagraph& par, const TWPTextStyle& numbering, int32_t level);
    int32_t HeadingLevel(TParagraph& par);
    std::string ParagraphCSS(TParagraph& par, bool withBorders);
    bool TableStart(TParagraph& table, const std::string& styleName);
    bool RowStart(TParagraph& row, const std::string& styleName);
    bool CellStart(TParagraph& cell, const std::string& styleName);
    bool WriteNameAttribute(TParagraph& par);
    // Whether the paragraph lies in a table's cell; remembered per paragraph, so that a deep
    // tree costs no walk over every paragraph's ancestors.
    bool InTableCell(const TParagraph& par);

    // One open table.
    struct TableRecord {
        int32_t columns = 0;  // the most columns of a row
        int32_t cellsWritten = 0;  // columns of the current row written so far, spans included
        // The right edges of the columns in twips, from left to right, when every cell has a
        // width in twips: a cell spans the columns between its edges. Empty otherwise.
        std::vector<int32_t> edges;
        int32_t rowLeft = 0;  // twips from the row's left edge to the right edge of placed
        TParagraph* placed = nullptr;  // the last cell of the row whose edges are counted
        bool headOpen = false;  // "<thead>" written and not yet closed
        bool uniformBorders = false;  // written as the table's "border" attribute
        // Cells sized some in twips, some in percentages are written in one unit (a reader
        // that gives the table another width places the two apart): in points where the table
        // has a width in twips, else in percentages. This is the table's width in twips that
        // one unit is turned into the other by; 0 when the cells share one unit.
        int32_t mixedWidthTwips = 0;
        bool mixedInPoints = false;
        size_t listDepth = 0;  // lists open when the table started
    };
    std::vector<TableRecord> tables_;
    // A cell that continues a merge, with everything in it, is not written; nil otherwise.
    TParagraph* skipping_ = nullptr;

    bool head_ = false;  // a head with its charset was written: bytes 128-255 stand as they are
    char16_t lastChar_ = 0;
    char16_t highSurrogate_ = 0;
    std::string customTag_;
    std::vector<std::string> closingLists_;
    // The numbering and level of each open list, in step with closingLists_.
    struct OpenListRecord {
        const TWPTextStyle* numbering = nullptr;
        int32_t level = 0;
    };
    std::vector<OpenListRecord> openLists_;
    std::vector<std::string> closingTags_;  // per open paragraph, innermost last
    std::vector<uint32_t> styleTags_;  // the style bits whose tags are open, outermost first
    bool fontOpen_ = false;
    bool spanOpen_ = false;
    std::unordered_map<const TParagraph*, bool> inCell_;
};

const TWPWriterClass& HTMLWriterClass();

}  // namespace ov
