// Stand-ins for the parts built on the model (text block, data collection, undo stack).
#pragma once

#include <functional>
#include <vector>

#include "engine/model/model_hooks.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"

namespace ov::test {

// A text block that owns a chain of top-level paragraphs.
class TestBlock : public IWPParagraphOwner {
public:
    explicit TestBlock(TWPRTFProps* props) : props_(props) { }
    ~TestBlock() override
    {
        while (first_) first_->DeleteParagraph();
    }
    TParagraph* FirstPar() const override { return first_; }
    void SetFirstPar(TParagraph* par) override { first_ = par; }
    int32_t DefaultParStyle() const override { return defaultStyle; }
    int32_t AvailablePageWidth(const TParagraph&) const override { return pageWidth; }
    int32_t DefaultTabStop() const override { return defaultTab; }
    bool DontInheritCellAttr() const override { return dontInheritCellAttr; }
    void ParagraphUnlinking(TParagraph& par) override { unlinked.push_back(&par); }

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

    int32_t defaultStyle = 0;
    int32_t pageWidth = 9000;
    int32_t defaultTab = 720;
    bool dontInheritCellAttr = false;
    std::vector<TParagraph*> unlinked;

private:
    TWPRTFProps* props_;
    TParagraph* first_ = nullptr;
};

// A data collection of one block, registered with its properties while it lives.
class TestCollection : public IWPDataCollectionUser {
public:
    explicit TestCollection(TWPRTFProps& props) : props_(props), block(&props) { props_.RegisterDataCollection(this); }
    ~TestCollection() override { props_.UnregisterDataCollection(this); }
    void RequestReformat() override { ++reformatRequests; }
    void ForEachParagraph(const std::function<void(TParagraph&)>& visit) override { block.ForEach(visit); }
    int32_t AvailablePageWidth() const override { return 9000; }

    int32_t reformatRequests = 0;

private:
    TWPRTFProps& props_;

public:
    TestBlock block;
};

// Counts undo snapshots.
class UndoSpy : public IWPUndoRecorder {
public:
    void RecordUndo(TWPTextStyle& object, int32_t action, int32_t undoName) override
    {
        calls.push_back({&object, action, undoName});
    }
    struct Call {
        TWPTextStyle* object;
        int32_t action;
        int32_t undoName;
    };
    std::vector<Call> calls;
};

}  // namespace ov::test
