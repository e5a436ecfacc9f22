// TWPCustomTextWriter: the base of every format writer - the buffered output and the walk over
// a text block (or a part of it) that calls the per-paragraph, per-character and per-table
// operations each format overrides.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/formats/reader_writer.h"
#include "engine/formats/writer_output.h"
#include "engine/model/text_style.h"
#include "engine/model/wp_object.h"

namespace ov {

class TParagraph;
class TStream;
class TWPRTFDataBlock;
class TWPTextObjBase;

// Whether a cell's own text is a line of the cell: it is when the cell holds text or nothing
// else. A cell made in the editor holds its first line itself and the lines that Enter or
// merging added as paragraphs after it; a cell from a file holds only paragraphs.
bool CellHasOwnLine(const TParagraph& cell);

// Embedded objects write their RTF through it (IWPRTFOutput).
class TWPCustomTextWriter : public TVOZadezReaderWriter, public IWPRTFOutput {
public:
    TWPCustomTextWriter(TWPRTFDataCollection* collection, TWPRTFProps* props);
    ~TWPCustomTextWriter() override;

    // --- output (False when the stream refused bytes) ---
    bool WriteByte(uint8_t b) { return out_.WriteByte(b); }
    bool WriteString(std::string_view text) override { return out_.WriteString(text); }
    bool WriteInteger(int32_t value) override { return out_.WriteInteger(value); }
    bool WriteBinaryBytes(std::string_view bytes, bool asHex) override;
    bool EmbedsLinkedImages() const override { return AlwaysEmbed; }
    bool WriteUnicodeChar(char16_t c) { return out_.WriteUnicodeChar(c); }
    bool WriteEscapedChar(char16_t c) { return out_.WriteEscapedChar(c); }
    bool WriteEscapedByte(uint8_t b) { return out_.WriteEscapedByte(b); }
    bool WriteEscapedString(std::string_view text) { return out_.WriteEscapedString(text); }
    bool WriteBase64(const TMemoryStream& data) { return out_.WriteBase64(data); }
    bool WriteHexData(const TMemoryStream& data, int64_t offset) { return out_.WriteHexData(data, offset); }
    bool WriteBinaryData(const TMemoryStream& data, bool asHex, int64_t offset)
    {
        return out_.WriteBinaryData(data, asHex, offset);
    }
    bool Flush() { return out_.Flush(); }
    int64_t GetPosition() { return out_.GetPosition(); }
    void SetPosition(int64_t position) { out_.SetPosition(position); }
    void SetTableLevel(int32_t level) { tableLevel_ = level; }
    int32_t TableLevel() const { return tableLevel_; }
    TWPWriterOutput& Output() { return out_; }

    // --- the format's operations; the base answers True unless said otherwise ---
    virtual bool WriteElements(int32_t sectionFilter);
    virtual bool WriteBody();
    virtual bool WriteHeader() { return true; }
    // False: the base writes no block but the one given to WriteText.
    virtual bool ElementStart(TWPRTFDataBlock& /*block*/) { return false; }
    virtual bool ElementEnd(TWPRTFDataBlock& /*block*/) { return true; }
    virtual bool WriteParagraphs();
    virtual bool CharAttrChange(uint32_t /*attrIndex*/) { return true; }
    virtual bool ParagraphStart(TParagraph& /*par*/, uint8_t /*type*/, TWPTextStyle& /*style*/) { return true; }
    virtual bool ParagraphEnd(TParagraph& /*par*/, uint8_t /*type*/, bool /*complete*/) { return true; }
    virtual bool ContainerEnd(TParagraph& /*par*/) { return true; }
    virtual bool SoftHyphen() { return true; }
    // One character of a paragraph. Every format writes characters its own way (a code page,
    // 16-bit units, escapes), so there is no default that could lose text. False stops the
    // paragraph.
    virtual bool WriteChar(char16_t c) = 0;
    // A run of characters of one attribute word without objects, soft-hyphen points or zeros.
    // The base writes them one by one; a format may write the run at once.
    virtual bool WriteChars(std::u16string_view text)
    {
        for (char16_t c : text)
            if (!WriteChar(c)) return false;
        return true;
    }
    virtual bool WriteFooter() { return true; }
    virtual bool WriteTextObject(TWPTextObjBase& /*object*/, TParagraph& /*par*/, int32_t /*position*/) { return true; }
    virtual bool WriteTable(TParagraph& /*table*/, TWPTextStyle& /*style*/, bool /*start*/) { return true; }
    virtual bool WriteRow(TParagraph& /*row*/, TWPTextStyle& /*style*/, bool /*start*/, bool /*partial*/)
    {
        return true;
    }
    virtual bool WriteCell(TParagraph& /*cell*/, TWPTextStyle& /*style*/, bool /*start*/) { return true; }
    virtual void Prepare() { }

    // Writes the block (from startPar at startPos to endPar at endPos; without startPar the
    // whole block) to the stream. True when nothing failed, every byte written included.
    virtual bool WriteText(TStream& stream, TWPRTFDataBlock& block, TParagraph* startPar, TParagraph* endPar,
                           int32_t startPos, int32_t endPos);

    // Set by the format.
    bool EndBeforeChildren = false;
    bool Flat = false;
    // Set by the saver.
    bool SelectionOnly = false;
    bool CellsSelected = false;
    int32_t SectionFilter = -1;
    uint32_t SaveOptions = 0;
    uint16_t SaveFlags = 0;
    std::string SavePath, SaveName;

    bool AfterBody() const { return afterBody_; }
    bool Failed() const { return failed_; }
    TWPRTFDataBlock* CurrentBlock() const { return currentBlock_; }
    TParagraph* CurrentParagraph() const { return currentPar_; }
    bool FirstRun = false;

protected:
    // The next character reports its attributes to CharAttrChange whatever they are.
    void ResetCurrentAttr() { currentAttr_ = 0xFFFFFFFF; }
    // Writes one paragraph from a position; noChildren and plain as the traversal needs them.
    bool WriteParagraph(TParagraph& par, int32_t startPos, bool noChildren, bool plain);
    // Whether another paragraph follows in tree order (in the range being written).
    static bool HasFollowing(const TParagraph& par);
    // A selection's last paragraph is being ended: the selection stops at its text's end, so
    // the paragraph mark itself was not selected.
    bool EndingSelection() const { return SelectionOnly && endPar_ != nullptr && endReached_; }

private:
    struct Frame;
    // Writes what comes of par before its children; pushes par's frame when its children or
    // its end are still to be written.
    void EnterParagraph(TParagraph& par, int32_t startPos, bool noChildren, bool plain, std::vector<Frame>& stack);
    // Writes what comes of a paragraph after its children.
    void LeaveParagraph(const Frame& frame);
    bool OpenAncestor(TParagraph& par);
    void CloseAncestor(TParagraph& par);
    void SetRange(TWPRTFDataBlock& block, TParagraph* startPar, TParagraph* endPar, int32_t startPos, int32_t endPos);

    TWPWriterOutput out_;
    TWPTextStyle workStyle_;
    // Looked up once for each block written: a file of many sections has many.
    std::unordered_set<const TWPRTFDataBlock*> writtenBlocks_;
    bool afterBody_ = false;
    int32_t tableLevel_ = 0;
    TParagraph* currentPar_ = nullptr;
    TWPRTFDataBlock* currentBlock_ = nullptr;
    TParagraph* startPar_ = nullptr;
    TParagraph* endPar_ = nullptr;
    int32_t startPos_ = 0;
    int32_t endPos_ = 0;
    uint32_t currentAttr_ = 0xFFFFFFFF;
    bool endReached_ = false;
    bool failed_ = false;
};

}  // namespace ov
