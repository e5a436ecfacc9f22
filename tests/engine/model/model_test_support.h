// Test helpers of the model: a stand-in paragraph owner and undo stack, a real document set up
// for tests, writing attributes, and an engine that records what a document tells it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/model/char_attr_record.h"
#include "engine/model/data_collection.h"
#include "engine/model/model_hooks.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_data_notify.h"
#include "engine/model/rtf_props.h"
#include "engine/model/wp_font.h"

namespace ov::test {

// A text block that owns a chain of top-level paragraphs.
class TestBlock : public IWPParagraphOwner {
public:
    explicit TestBlock(TWPRTFProps* props) : props_(props) { SetParagraphProps(props); }
    ~TestBlock() override
    {
        while (first_) first_->DeleteParagraph();
    }
    TParagraph* FirstPar() const override { return first_; }
    void SetFirstPar(TParagraph* par) override { first_ = par; }
    int32_t DefaultParStyle() const override { return defaultStyle; }
    int32_t AvailablePageWidth(const TParagraph&) const override { return pageWidth; }
    TWPRTFDataCollection* DataCollection() const override { return collection; }
    int32_t DefaultTabStop() const override { return defaultTab; }
    bool DontInheritCellAttr() const override { return dontInheritCellAttr; }
    void ParagraphUnlinking(TParagraph& par) override { unlinked.push_back(&par); }
    void ReformatBlock() override { ++reformatRequests; }
    // No document: no sections and no options.
    TWPRTFSectionProps* GetSectionProps(int32_t) override { return nullptr; }
    int32_t NewSection() override { return 0; }
    bool HasFormatOptionEx(TWPFormatOptionEx) const override { return false; }
    bool DefaultCharAttr(TWPCharAttrRecord& record) const override
    {
        record = defaultCharAttr;
        return defaultCharAttr.Mask != 0;
    }
    int32_t HTMLTagIndex(const std::string& tag) override
    {
        for (size_t i = 0; i < tags.size(); ++i)
            if (tags[i] == tag) return int32_t(i) + 1;
        tags.push_back(tag);
        return int32_t(tags.size());
    }
    std::string HTMLTagName(int32_t index) const override
    {
        return index >= 1 && index <= int32_t(tags.size()) ? tags[size_t(index - 1)] : std::string();
    }

    // Appends a new top-level paragraph.
    TParagraph* Add()
    {
        auto* par = new TParagraph(this, props_);
        if (!first_)
            first_ = par;
        else
            first_->LastSibling()->InsertNextPar(par);
        return par;
    }
    void ForEach(const std::function<void(TParagraph&)>& visit)
    {
        for (TParagraph* p = first_; p; p = p->NextInTree()) visit(*p);
    }

    // The document the block reports as its own (nil: none).
    TWPRTFDataCollection* collection = nullptr;
    int32_t defaultStyle = 0;
    int32_t pageWidth = 9000;
    int32_t defaultTab = 720;
    bool dontInheritCellAttr = false;
    TWPCharAttrRecord defaultCharAttr;
    std::vector<std::string> tags;
    int32_t reformatRequests = 0;
    std::vector<TParagraph*> unlinked;

private:
    TWPRTFProps* props_;
    TParagraph* first_ = nullptr;
};

// A real document on borrowed properties (which must outlive it): a page of 9000 twips
// between the margins, a body block to append paragraphs to, and a count of the reformat
// requests that reach its engines.
class TestCollection : public IWPDocumentEngine {
public:
    explicit TestCollection(TWPRTFProps& props) : doc(&props), block(*doc.BodyBlock())
    {
        doc.Header().SetPageWidth(12000);
        doc.Header().SetLeftMargin(1500);
        doc.Header().SetRightMargin(1500);
        doc.AttachEngine(this, true);
    }
    ~TestCollection() override { doc.AttachEngine(this, false); }
    void RTFDataNotify(TWPNotifyCode code, const TWPNotifyParam&) override
    {
        if (code == wpnReformat) ++reformatRequests;
    }
    // Appends a new top-level paragraph to the body.
    TParagraph* Add() { return block.PeekFirstPar() ? block.AppendPar(true) : block.GetFirstPar(); }

    TWPRTFDataCollection doc;
    TWPRTFDataBlock& block;
    int32_t reformatRequests = 0;
};

// Writing attributes that answer with their fields, or with nothing while answers is off.
struct WritingAttr : IWPWritingAttr {
    std::string name = "Verdana";
    float size = 12;
    uint32_t colour = 0x0000FF, bk = 0x00FF00, style = 5;
    int32_t charset = -1;  // none
    bool answers = true;
    void SetFontName(const std::string& n) override { name = n; }
    void SetFontSize(float p) override { size = p; }
    void SetColor(uint32_t c) override { colour = c; }
    void SetBKColor(uint32_t c) override { bk = c; }
    void SetStyle(uint32_t s) override { style = s; }
    bool GetFontName(std::string& n) override { return answers && (n = name, true); }
    bool GetFontSize(float& p) override { return answers && (p = size, true); }
    bool GetColor(uint32_t& c) override { return answers && (c = colour, true); }
    bool GetBKColor(uint32_t& c) override { return answers && (c = bk, true); }
    bool GetStyle(uint32_t& s) override { return answers && (s = style, true); }
    bool GetCharset(int32_t& c) override { return answers && charset >= 0 && (c = charset, true); }
};

// Counts undo snapshots.
class UndoSpy : public IWPUndoRecorder {
public:
    using IWPUndoRecorder::RecordUndo;
    void RecordUndo(TWPTextStyle* object, int32_t action, int32_t undoName, int32_t, bool) override
    {
        calls.push_back({object, action, undoName});
    }
    struct Call {
        TWPTextStyle* object;
        int32_t action;
        int32_t undoName;
    };
    std::vector<Call> calls;
};

// An engine that keeps every notification it is sent, in order.
struct RecordingEngine : IWPDocumentEngine {
    struct Call {
        int32_t code;
        TWPNotifyParam param;
    };
    void RTFDataNotify(TWPNotifyCode code, const TWPNotifyParam& param) override { calls.push_back({code, param}); }
    int32_t Count(int32_t code) const
    {
        int32_t n = 0;
        for (const Call& c : calls) n += c.code == code;
        return n;
    }
    std::vector<int32_t> Codes() const
    {
        std::vector<int32_t> codes;
        for (const Call& c : calls) codes.push_back(c.code);
        return codes;
    }
    bool Told(int32_t code) const { return Count(code) > 0; }
    std::vector<Call> calls;
};

}  // namespace ov::test
