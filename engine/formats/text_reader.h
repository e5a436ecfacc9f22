// TWPCustomTextReader: the base of every format reader - the byte source, the building of the
// paragraph tree in a text block, characters with code-page conversion, and block choice.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/reader_input.h"
#include "engine/formats/reader_writer.h"
#include "engine/model/attr_cache.h"
#include "engine/model/text_block.h"
#include "engine/model/text_file_form.h"

namespace ov {

class IWPEmbeddedObject;
class TParagraph;
class TStream;
class TWPCustomHTMLTag;
class TWPRTFSectionProps;
class TWPTextObj;

class TWPCustomTextReader : public TVOZadezReaderWriter {
public:
    TWPCustomTextReader(TWPRTFDataCollection* collection, TWPRTFProps* props);
    ~TWPCustomTextReader() override;

    // --- input ---
    int32_t ReadChar() { return input_.ReadChar(); }
    void UnreadChars(int32_t count) { input_.UnreadChars(count); }
    int64_t ReadPosition() const { return input_.ReadPosition(); }
    int32_t ReadWord() { return input_.ReadWord(); }
    int32_t ReadInteger() { return input_.ReadInteger(); }
    void ReadUntilChar(uint8_t delimiter, std::string& text) { input_.ReadUntilChar(delimiter, text); }
    bool ReadHexByte(int32_t& value) { return input_.ReadHexByte(value); }
    bool CopyToStream(TStream& target, int64_t count, bool skip) { return input_.CopyToStream(target, count, skip); }
    void SyncStreamPosition()
    {
        FlushChars();
        input_.Sync();
    }
    TWPReaderInput& Input() { return input_; }

    // --- output into the document ---
    // Appends a paragraph after the current one (or at the end of the block) and makes it
    // current; nil without a current block.
    virtual TParagraph* NewParagraph(int32_t capacity);
    // Appends a child to the current paragraph and makes it current. Input nesting deeper
    // than the model allows (kMaxParagraphDepth) fails the read with EParagraphTooDeep.
    TParagraph* NewChildParagraph(int32_t capacity);
    bool GoToParent();
    // Makes a paragraph of the current block current again (a table or row that reading
    // returns to); its nesting level is counted from the tree.
    void SetCurrentParagraph(TParagraph* par);
    virtual TParagraph* CurrentParagraph();
    // Whether there is a current paragraph; unlike the peek it leaves collected characters be.
    bool HasCurrentParagraph() const { return currentPar_ != nullptr; }
    // The current paragraph without moving collected characters into it: for identity only.
    TParagraph* UnflushedParagraph() const { return currentPar_; }
    TParagraph* PeekCurrentParagraph()
    {
        FlushChars();
        return currentPar_;
    }
    // Moves the characters collected for the current paragraph into it. Everything that
    // reads or changes the current paragraph calls it first, mostly with nothing collected:
    // that case stays inline.
    void FlushChars()
    {
        if (!run_.empty()) FlushRun();
    }
    // Appends one character with the current attributes; 0 only flushes a pending character.
    void AddChar(char16_t c)
    {
        // The common case - a plain character with the attributes of the run - stays inline.
        if (currentPar_ != nullptr && c != 0 && !CollapseWhiteSpace && PendingChar == 0 && !SoftHyphenMark &&
            (CurrentAttrIndex & kCharIndexMask) == runWord_) {
            run_.push_back(c);
            return;
        }
        AddCharSlow(c);
    }
    // Appends characters, none of them 0, as AddChar would one by one.
    void AddChars(std::u16string_view text)
    {
        if (currentPar_ != nullptr && !CollapseWhiteSpace && PendingChar == 0 && !SoftHyphenMark &&
            (CurrentAttrIndex & kCharIndexMask) == runWord_) {
            run_.append(text);
            return;
        }
        for (char16_t c : text) AddChar(c);
    }
    // One byte of 8-bit text in a code page (0 and 1252: the byte's own number).
    void AddCodePageChar(uint8_t b, int32_t codePage)
    {
        if (codePage == 1252 || codePage == 0)
            AddChar(char16_t(b));
        else if (codePage == tableCodePage_ && !PairMode)
            AddChar(table_[b]);
        else
            AddCodePageCharSlow(b, codePage);
    }
    // Bytes of 8-bit text, none of them below 32, as AddCodePageChar would add them one by one
    // (codePage below 0: a symbol font's bytes, each its own character).
    void AddCodePageBytes(std::span<const uint8_t> bytes, int32_t codePage);
    void AddAnsiString(std::string_view text);
    // Appends an inline text object of the kind at the end of the current paragraph: not
    // paired (placeholder 1), the opening (2) or the closing (3) object of a pair. The
    // paragraph owns it. Nil without a current block or paragraph.
    TWPTextObj* AddTextObject(uint8_t kind, const std::string& name, const std::string& source, bool paired,
                              bool closing);
    // The opening or closing object of a pair (a span, link or bookmark mark) at the end of the
    // current paragraph, as AddTextObject, but kept with the collected characters until they
    // move into the paragraph: a mark then costs the paragraph no extra growth of its text. Until
    // then the object has no paragraph: the caller only sets its number, names and class.
    TWPTextObj* AddPairMark(uint8_t kind, const std::string& name, const std::string& source, bool closing);
    // Chooses the block from an element tag's "range", "name" and "readonly" attributes (or
    // the given name, range Named); False when the range word is unknown.
    bool SelectBlockFromTag(const TWPCustomHTMLTag& tag, TWPPagePropertyKind kind, const std::string& name,
                            bool alwaysNew);
    // Chooses the block that receives text: kind 0 the default block; other kinds the
    // document's block of that kind, range and name, emptied (none in only-body mode).
    bool SelectBlock(TWPPagePropertyKind kind, TWPPagePropertyRange range, const std::string& name);
    bool SetCurrentBlock(TWPRTFDataBlock* block);
    TWPRTFDataBlock* CurrentBlock() const { return currentBlock_; }
    TWPRTFDataBlock* DefaultBlock() const { return defaultBlock_; }
    TParagraph* FirstParagraph() const { return firstPar_; }
    // Fixes the load options so that the loader keeps them.
    void SetLoadOptions(uint16_t options);

    // Prepares reading the stream into a new loaded-body block of the document and returns
    // it. Formats override it, call it first and return the block they filled.
    virtual TWPRTFDataBlock* Parse(TStream& stream);
    // Only the RTF reader calls it, at the end of each header or footer group.
    virtual void ReservedHook() { }

    // Set by the loader.
    int64_t StartPosition = 0;
    bool OnlyBody = false;
    TWPRTFSectionProps* SectionProps = nullptr;
    TParagraph* InsertParagraph = nullptr;
    uint32_t FormatOptions = 0;
    uint16_t LoadOptions = 0;
    // How a text reader found its file written (no code page for the other readers). The
    // loader keeps it on the document for the save.
    TTextFileForm DetectedText;
    uint32_t ExtraOptions = 0;
    // A picture that came with the input (a paste hands over the clipboard's): the first image
    // whose own file is not read takes it.
    std::shared_ptr<IWPEmbeddedObject> SparePicture;
    bool LoadOptionsFixed() const { return loadOptionsFixed_; }
    bool FormatOptionsFixed = false;
    std::string LoadPath, LoadName;
    int64_t StreamSize() const { return input_.StreamSize(); }

    // Reading state the formats use.
    bool PairMode = false;
    bool PageBreakPending = false;
    bool SoftHyphenMark = false;
    char16_t PendingChar = 0;
    bool CollapseWhiteSpace = false;
    // Attribute-cache index of the current character attributes (low 24 bits of each
    // appended character's attribute word).
    uint32_t CurrentAttrIndex = 0;
    // Characters appended from now on carry the attribute interface's attributes.
    void TakeCurrentAttr();
    // Parse locks the font (IgnoreFonts, format option bit 7) and the font size
    // (IgnoreFontSize, bit 8) of the attribute interface: the text read keeps those it
    // started with.
    void LockIgnoredAttrs();
    int32_t NestingLevel() const { return nestingLevel_; }

private:
    void FlushRun();
    void LinkNew(TParagraph* par);
    // Moves the collected characters into the current paragraph and gives back its unused room.
    void LeaveParagraph();
    void AddCharSlow(char16_t c);
    void AddCodePageCharSlow(uint8_t b, int32_t codePage);
    void Append(char16_t c, uint32_t word)
    {
        if (word != runWord_ && !run_.empty()) runEnds_.push_back({int32_t(run_.size()), runWord_});
        runWord_ = word;
        run_.push_back(c);
    }
    char16_t SingleByteChar(uint8_t b, int32_t codePage);
    char16_t ConvertPair(uint8_t lead, uint8_t trail, int32_t codePage);

    TWPReaderInput input_;
    bool loadOptionsFixed_ = false;
    int32_t nestingLevel_ = 0;
    TWPRTFDataBlock* defaultBlock_ = nullptr;
    TWPRTFDataBlock* currentBlock_ = nullptr;
    TParagraph* currentPar_ = nullptr;
    TParagraph* firstPar_ = nullptr;
    TParagraph* newestPar_ = nullptr;  // the paragraph made last, until reading leaves it
    // Characters appended to the current paragraph but not yet moved into it: appending them
    // at once costs far less than one at a time, and the paragraph's text then takes its room
    // once instead of growing by doubling. The last run's attribute word is runWord_; each run
    // before it ends where runEnds_ says. The buffer keeps its room from paragraph to paragraph.
    struct RunEnd {
        int32_t end;
        uint32_t word;
    };
    struct PendingMark {
        int32_t at;
        std::unique_ptr<TWPTextObj> object;
    };
    std::u16string run_;
    uint32_t runWord_ = 0;
    std::vector<RunEnd> runEnds_;
    std::vector<PendingMark> marks_;
    uint8_t pendingLead_ = 0;
    bool leadPending_ = false;
    // Characters of the 256 bytes of the last single-byte code page used.
    int32_t tableCodePage_ = -1;
    std::array<char16_t, 256> table_ {};
};

}  // namespace ov
