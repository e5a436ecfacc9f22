// A document stand-in that owns text blocks, for the text block and strings view tests.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"

namespace ov::test {

// Owns text blocks for tests and answers the calls the model makes back to its document. Tests
// create blocks through AddBlock and fill them with Par. The blocks reach shared properties and
// position markers through the pointers handed out here, while notifications and reformat requests
// are only recorded for tests to check. Most other answers are fixed neutral values.
class BlockDocument : public IWPBlockDocument {
public:
    // Blocks go newest first, while the members their destructors may call back for still exist.
    ~BlockDocument() override
    {
        while (!blocks_.empty()) blocks_.pop_back();
    }
    TWPRTFProps* Props() const override { return &props; }
    std::vector<TWPRTFDataBlock*> Blocks() const override
    {
        std::vector<TWPRTFDataBlock*> out;
        for (const auto& b : blocks_) out.push_back(b.get());
        return out;
    }
    void DeleteBlock(TWPRTFDataBlock& block) override
    {
        // Frees the block, so pointers to it dangle afterwards; a block not owned here changes
        // nothing.
        std::erase_if(blocks_, [&](const auto& b) { return b.get() == &block; });
    }
    void NotifyEngines(TWPNotifyCode code, TWPRTFDataBlock*) override { notifications.push_back(code); }
    uint32_t DefaultAttrWord() const override { return 0; }
    uint32_t WritingAttrWord() const override { return writingAttr; }
    bool DefaultCharAttr(TWPCharAttrRecord&) const override { return false; }
    bool HasFormatOptionEx(TWPFormatOptionEx) const override { return false; }
    int32_t GetTagIndex(const std::string&) override { return 0; }
    std::string GetTagName(int32_t) const override { return std::string(); }
    std::vector<TWPPositionMarker>* PositionMarkers() override { return &markers; }
    void ReformatAll(bool) override { ++reformats; }
    void TextObjectDetaching(TWPTextObjBase&, bool) override { }
    TWPRTFSectionProps* GetSectionProps(int32_t) override { return nullptr; }
    int32_t NewSection() override { return 0; }

    TWPRTFDataBlock* AddBlock(TWPPagePropertyKind kind, TWPPagePropertyRange range, int32_t section = 0)
    {
        blocks_.push_back(std::make_unique<TWPRTFDataBlock>(this));
        TWPRTFDataBlock* b = blocks_.back().get();
        // The kind comes first because setting a body kind can overwrite Range and delete another
        // block; b stays valid, as the vector holds only pointers.
        b->SetKind(kind);
        b->Range = range;
        b->UsedForSectionID = section;
        return b;
    }
    // Appends a top-level paragraph with the text.
    static TParagraph* Par(TWPRTFDataBlock& block, std::u16string_view text)
    {
        // An empty block gets its first paragraph from GetFirstPar, so texts a, b, c land at
        // positions 0, 1, 2.
        TParagraph* p = block.PeekFirstPar() ? block.AppendPar(true) : block.GetFirstPar();
        p->AppendText(text, 0);
        return p;
    }

    // Mutable because the const Props() hands out a non-const pointer.
    mutable TWPRTFProps props;
    std::vector<TWPPositionMarker> markers;
    std::vector<int32_t> notifications;
    uint32_t writingAttr = 0;
    int32_t reformats = 0;

private:
    std::vector<std::unique_ptr<TWPRTFDataBlock>> blocks_;
};

}  // namespace ov::test
