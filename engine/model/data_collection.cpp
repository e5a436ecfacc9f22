// TWPRTFDataCollection: a whole document - its text blocks, page setup and sections,
// variables, custom tag names and the engines that show it - with its load, save and clear.
#include "engine/model/data_collection.h"
#include "engine/model/undo_stack.h"

#include <algorithm>
#include <filesystem>

#include "engine/model/data_cursor.h"
#include "engine/model/owned_char_attr.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_finder.h"
#include "engine/model/text_obj.h"
#include "engine/model/wp_object.h"
#include "platform/core/atomic_file.h"
#include "platform/core/exception.h"
#include "platform/core/file_stream.h"
#include "platform/core/unicode.h"

namespace ov {

namespace {
IWPFormatFilters* gFormatFilters = nullptr;
// Stands in for a registry when the document was given none: no class is known.
class TNoObjectRegistry : public IWPObjectRegistry {
public:
    std::shared_ptr<IWPEmbeddedObject> CreateObject(const std::string&, TWPRTFDataCollection*) override
    {
        return nullptr;
    }
};
}  // namespace

// The document as its object operations see it. The caret and the laid-out pages belong to
// the cursor and the layout that plug into the document: without them there is no insertion
// point and no page position.
class TWPRTFDataCollection::ObjectHost : public IWPObjectEnvHost {
public:
    explicit ObjectHost(TWPRTFDataCollection& doc) : doc_(doc) { }
    TWPRTFProps& Props() override { return *doc_.Props(); }
    TWPRTFDataCollection* Document() override { return &doc_; }
    void ForEachParagraph(const std::function<void(TParagraph&)>& visit) override { doc_.ForEachParagraph(visit); }
    bool PrepareInsertion(TParagraph*& par, int32_t& position) override
    {
        par = nullptr;
        position = 0;
        return doc_.objectCursor_ && doc_.objectCursor_->PrepareInsertion(par, position);
    }
    void SetCursor(TParagraph& par, int32_t position) override
    {
        if (doc_.objectCursor_) doc_.objectCursor_->SetCursor(par, position);
    }
    uint32_t WritingAttrWord() override
    {
        return doc_.objectCursor_ ? doc_.objectCursor_->WritingAttrWord() : doc_.WritingAttrWord();
    }
    TWPTextObj* CursorObject() override { return doc_.objectCursor_ ? doc_.objectCursor_->CursorObject() : nullptr; }
    void Notify(TWPNotifyCode code) override { doc_.Notify(code); }
    TParagraph* ParagraphAtPageY(int32_t pageIndex, int32_t y, int32_t& parTop) override
    {
        parTop = 0;
        return doc_.objectLayout_ ? doc_.objectLayout_->ParagraphAtPageY(pageIndex, y, parTop) : nullptr;
    }
    int32_t ParagraphTopOnPage(const TParagraph& par, int32_t pageIndex) override
    {
        return doc_.objectLayout_ ? doc_.objectLayout_->ParagraphTopOnPage(par, pageIndex) : 0;
    }
    int32_t ScreenResolution() const override { return doc_.ScreenPixelsPerInch; }
    IWPObjectRegistry& Registry() override
    {
        static TNoObjectRegistry none;
        return doc_.objectRegistry_ ? *doc_.objectRegistry_ : none;
    }
    // The deletion of the selection and the insertion after it are one step.
    void BeginUndoGroup() override { doc_.BeginUndoGroup(); }
    void EndUndoGroup() override { doc_.EndUndoGroup(); }

private:
    TWPRTFDataCollection& doc_;
};

void SetFormatFilters(IWPFormatFilters* filters)
{
    gFormatFilters = filters;
}
IWPFormatFilters* FormatFilters()
{
    return gFormatFilters;
}

TWPRTFDataCollection::TWPRTFDataCollection(TWPRTFProps* props)
    : ownProps_(props ? nullptr : std::make_unique<TWPRTFProps>()),
      rtfProps_(props ? props : ownProps_.get()),
      header_(std::make_unique<TTextHeader>(this)),
      variables_(std::make_unique<TWPRTFExtraDataCollection>(this)),
      objectHost_(std::make_unique<ObjectHost>(*this)),
      objectEnv_(std::make_unique<TWPObjectEnv>(*objectHost_))
{
    // An empty caret paragraph shows the new attributes on its paragraph mark.
    auto markEmptyCaretPar = [this](TWPOwnedCharAttrInterface& sender, TWPCharAttrRecord&) {
        TParagraph* par = cursor_ ? cursor_->CaretPar() : nullptr;
        if (par == nullptr || par->CharCount() > 0) return;
        const uint32_t word = sender.GetCharAttrIndex();
        if (word == par->MarkAttr) return;
        par->MarkAttr = word;
        par->SetOwnState(wpps::NeedsReformat, true);
    };
    defaultAttr_ = std::make_unique<TWPOwnedCharAttrInterface>(this, markEmptyCaretPar);
    writingAttr_ = std::make_unique<TWPOwnedCharAttrInterface>(this, markEmptyCaretPar);
    cursor_ = std::make_unique<TWPRTFDataCursor>(*this);
    objectCursor_ = cursor_.get();
    tableCursor_ = cursor_.get();
    specialAttr_ = MakeDefaultCharacterAttrs(this);
    for (auto& attr : specialAttr_)
        attr->OnChange = [this](TCharacterAttr&, uint8_t, bool) {
            NeedReformat = true;
            Notify(wpnReformat);
        };
    rtfProps_->RegisterDataCollection(this);
    if (!rtfProps_->UndoOwner()) rtfProps_->SetUndoOwner(this);
}

TWPRTFDataCollection::~TWPRTFDataCollection()
{
    // The engines are told about the clearing while the tag names still exist; the cursor's
    // engine may be gone already, so the emptied undo stack is no news for it.
    recordingSuppressed_ = true;
    Clear(false, false);
    engines_.clear();
    if (rtfProps_->UndoOwner() == this) rtfProps_->SetUndoOwner(nullptr);
    rtfProps_->UnregisterDataCollection(this);
}

bool TWPRTFDataCollection::DefaultCharAttr(TWPCharAttrRecord& record) const
{
    if (defaultAttr_->Record.Mask == 0) return false;
    record = defaultAttr_->Record;
    return true;
}

std::vector<TWPPositionMarker>* TWPRTFDataCollection::PositionMarkers()
{
    return &cursor_->Markers();
}

void TWPRTFDataCollection::ForgetParagraph(TParagraph& par)
{
    ++treeGeneration_;
    cursor_->ForgetParagraph(par);
    ForgetUndoParagraph(par);
}

void TWPRTFDataCollection::BlockCleared(TWPRTFDataBlock& block)
{
    if (cursor_->CaretPar() == nullptr && cursor_->GetActiveBlock() == &block && block.PeekFirstPar() != nullptr)
        cursor_->SetCursor(*block.PeekFirstPar(), 0);
}

uint32_t TWPRTFDataCollection::WritingAttrWord() const
{
    return writingAttr_->GetCharAttrIndex();
}

uint32_t TWPRTFDataCollection::DefaultAttrWord() const
{
    return defaultAttr_->GetCharAttrIndex();
}

void TWPRTFDataCollection::RequestReformat()
{
    NeedReformat = true;
    Notify(wpnReformat);
}

int32_t TWPRTFDataCollection::AvailablePageWidth() const
{
    return header_->PageWidth() - header_->LeftMargin() - header_->RightMargin();
}

TCharacterAttr& TWPRTFDataCollection::SpecialAttr(uint8_t index) const
{
    if (index >= wpsca::Count) throw Exception("Special text index out of range: " + std::to_string(index));
    return *specialAttr_[index];
}

void TWPRTFDataCollection::ForEachParagraph(const std::function<void(TParagraph&)>& visit)
{
    for (const auto& block : blocks_)
        for (TParagraph* p = block->PeekFirstPar(); p; p = p->NextInTree()) visit(*p);
}

void TWPRTFDataCollection::TextObjectDetaching(TWPTextObjBase& object, bool announced)
{
    if (announced) NotifyEngines(wpnTextObjectChanged, TWPNotifyParam(&object));
    // The cursor forgets an object it had selected as a whole.
    if (cursor_ && cursor_->SelectedObject == &object) cursor_->SelectedObject = nullptr;
}

// --- blocks ---

std::vector<TWPRTFDataBlock*> TWPRTFDataCollection::Blocks() const
{
    std::vector<TWPRTFDataBlock*> result;
    result.reserve(blocks_.size());
    for (const auto& b : blocks_) result.push_back(b.get());
    return result;
}

TWPRTFDataBlock* TWPRTFDataCollection::BlockAfter(const TWPRTFDataBlock& block) const
{
    size_t at = blockAfterHint_;
    if (at >= blocks_.size() || blocks_[at].get() != &block) {
        if (at + 1 < blocks_.size() && blocks_[at + 1].get() == &block) {
            ++at;
        } else {
            auto it = std::find_if(blocks_.begin(), blocks_.end(), [&](const auto& b) { return b.get() == &block; });
            if (it == blocks_.end()) return nullptr;
            at = size_t(it - blocks_.begin());
        }
    }
    blockAfterHint_ = at;
    return at + 1 < blocks_.size() ? blocks_[at + 1].get() : nullptr;
}

void TWPRTFDataCollection::ThrowBlockIndex(int32_t index)
{
    throw Exception("Block index out of range: " + std::to_string(index));
}

bool TWPRTFDataCollection::HasBlock(const TWPRTFDataBlock* block) const
{
    return std::any_of(blocks_.begin(), blocks_.end(), [&](const auto& b) { return b.get() == block; });
}

void TWPRTFDataCollection::DeleteBlock(TWPRTFDataBlock& block)
{
    // Searched from the end: clearing the document deletes the last block each time, which
    // stays linear however many header and footer blocks the sections made.
    auto found = std::find_if(blocks_.rbegin(), blocks_.rend(), [&](const auto& b) { return b.get() == &block; });
    if (found == blocks_.rend()) return;
    auto it = std::next(found).base();
    ++treeGeneration_;
    if (defaultBody_ == &block) defaultBody_ = nullptr;
    if (cursor_->GetActiveBlock() == &block) {
        cursor_->HideSelection();
        cursor_->SetActiveBlock(nullptr);
    }
    ForgetUndoBlock(block);
    // Taken out of the list first, so that the block's destructor sees a consistent document.
    std::unique_ptr<TWPRTFDataBlock> owned = std::move(*it);
    blocks_.erase(it);
    owned.reset();
}

TWPRTFDataBlock* TWPRTFDataCollection::AddBlock(TWPPagePropertyKind kind, TWPPagePropertyRange range,
                                                const std::string& name)
{
    blocks_.push_back(std::make_unique<TWPRTFDataBlock>(this));
    TWPRTFDataBlock* block = blocks_.back().get();
    block->SetKind(kind);  // a new body replaces the old one
    block->Range = range;
    block->SetName(name);
    NotifyEngines(wpnBlockAddedOrCleared, TWPNotifyParam(block));
    return block;
}

TWPRTFDataBlock* TWPRTFDataCollection::FindBlock(TWPPagePropertyKind kind, TWPPagePropertyRange range,
                                                 const std::string& name, int32_t sectionID) const
{
    return ov::FindBlock(Blocks(), kind, range, name, sectionID);
}

TWPRTFDataBlock* TWPRTFDataCollection::GetOrAddBlock(TWPPagePropertyKind kind, TWPPagePropertyRange range,
                                                     const std::string& name)
{
    TWPRTFDataBlock* block = FindBlock(kind, range, name, 0);
    if (block == nullptr) {
        block = AddBlock(kind, range, name);
        ReformatAll(false);
    } else if (blockLoading_) {
        // A load that reads into a block it found is the block's load as much as one that made
        // it: the end of the load keeps it and removes only the blocks it did not read.
        block->LoadGeneration = loadGeneration_;
    }
    if (kind == wpIsBody && range == wpraOnAllPages && name.empty()) defaultBody_ = block;
    return block;
}

TWPRTFDataBlock* TWPRTFDataCollection::FindBlockByName(const std::string& name) const
{
    for (const auto& b : blocks_)
        if (SameTextUtf8(b->Name(), name)) return b.get();
    return nullptr;
}

TParagraph* TWPRTFDataCollection::FirstParagraph() const
{
    for (const auto& b : blocks_)
        if (b->FirstPar() != nullptr) return b->FirstPar();
    return nullptr;
}

TWPRTFDataBlock* TWPRTFDataCollection::BodyBlock()
{
    if (defaultBody_ != nullptr && HasBlock(defaultBody_)) return defaultBody_;
    return GetOrAddBlock(wpIsBody, wpraOnAllPages, "");
}

void TWPRTFDataCollection::BeginBlockLoad()
{
    blockLoading_ = true;
    ++loadGeneration_;
}

void TWPRTFDataCollection::EndBlockLoad(bool removeReplaced, bool removeNew)
{
    if (!blockLoading_) return;
    // Every block the load made or read loses its mark. The walk that removes blocks unmarks
    // those it keeps, so that a file of many sections, with a block for each, is walked once;
    // after any other ending every block is looked at again.
    struct Done {
        TWPRTFDataCollection* self;
        bool unmarked = false;
        ~Done()
        {
            if (!unmarked)
                for (const auto& b : self->blocks_)
                    if (b->LoadGeneration == self->loadGeneration_) b->LoadGeneration = 0;
            self->blockLoading_ = false;
        }
    } done {this};
    if (!removeReplaced) return;
    bool walkedAll = true;
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (i >= Count()) continue;
        TWPRTFDataBlock* b = blocks_[size_t(i)].get();
        const bool loaded = b->LoadGeneration == loadGeneration_;
        if ((b->Kind() == wpIsHeader || b->Kind() == wpIsFooter) && b->Name().empty() && (!loaded || removeNew)) {
            const int32_t before = Count();
            DeleteBlock(*b);
            if (Count() != before - 1) walkedAll = false;  // others went too: the indexes moved
        } else if (loaded) {
            b->LoadGeneration = 0;
        }
    }
    done.unmarked = walkedAll;
}

void TWPRTFDataCollection::CancelBlockLoad()
{
    if (!blockLoading_) return;
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (i < Count() && blocks_[size_t(i)]->LoadGeneration == loadGeneration_) DeleteBlock(*blocks_[size_t(i)]);
    blockLoading_ = false;
}

// --- engines ---

void TWPRTFDataCollection::AttachEngine(IWPDocumentEngine* engine, bool attach)
{
    auto it = std::find(engines_.begin(), engines_.end(), engine);
    if (attach && it == engines_.end() && engine != nullptr) engines_.push_back(engine);
    if (!attach && it != engines_.end()) engines_.erase(it);
}

void TWPRTFDataCollection::TellEngines(TWPNotifyCode code, const TWPNotifyParam& param, IWPDocumentEngine* except)
{
    // A copy: an engine may detach itself while it is told.
    const std::vector<IWPDocumentEngine*> engines = engines_;
    for (IWPDocumentEngine* e : engines)
        if (e != except) e->RTFDataNotify(code, param);
}

void TWPRTFDataCollection::ReformatAll(bool full)
{
    NeedReformat = true;
    Notify(full ? wpnReformatAll : wpnReformat);
    Notify(wpnRepaint);
}

void TWPRTFDataCollection::PageSetupChanged()
{
    NeedReformat = true;
    Notify(wpnReformat);
    Notify(wpnRepaint);
}

int32_t TWPRTFDataCollection::BodyPagesOfSection(int32_t sectionId) const
{
    TWPRTFDataBlock* body = FindBlock(wpIsBody, wpraOnAllPages, "*", 0);
    if (body == nullptr) return kNoBodyBlock;
    if (body->LaidOutPages() < 0) return kNotLaidOut;
    (void)sectionId;  // pages are not yet kept per section
    return body->LaidOutPages();
}

// --- sections ---

TWPRTFSectionProps* TWPRTFDataCollection::FindSectionProps(int32_t sectionID) const
{
    if (sectionsById_.empty()) {
        // A new section takes the number after the highest: no search for that.
        if (sections_.empty() || sectionID > sections_.back()->SectionID) return nullptr;
        auto it = std::lower_bound(sections_.begin(), sections_.end(), sectionID,
                                   [](const auto& props, int32_t id) { return props->SectionID < id; });
        return it != sections_.end() && (*it)->SectionID == sectionID ? it->get() : nullptr;
    }
    auto it = sectionsById_.find(sectionID);
    return it != sectionsById_.end() ? it->second : nullptr;
}

TWPRTFSectionProps* TWPRTFDataCollection::GetSectionProps(int32_t sectionID)
{
    if (sectionID <= 0) return header_.get();
    if (TWPRTFSectionProps* known = FindSectionProps(sectionID)) return known;
    return MakeSectionProps(sectionID);
}

TWPRTFSectionProps* TWPRTFDataCollection::MakeSectionProps(int32_t sectionID)
{
    auto props = std::make_unique<TWPRTFSectionProps>(this);
    props->SetParent(header_.get());
    props->SectionID = sectionID;
    // Keeps later AddSectionProps from handing out a number already in use.
    sectionCounter_ = std::max(sectionCounter_, sectionID);
    TWPRTFSectionProps* made = props.get();
    const bool inOrder = sectionsById_.empty() && (sections_.empty() || sections_.back()->SectionID < sectionID);
    if (!inOrder && sectionsById_.empty())
        for (const auto& known : sections_) sectionsById_.emplace(known->SectionID, known.get());
    sections_.push_back(std::move(props));
    if (!inOrder) sectionsById_.emplace(sectionID, made);
    return made;
}

TWPRTFSectionProps* TWPRTFDataCollection::AddSectionProps()
{
    int32_t id = sectionCounter_ + 1;
    while (FindSectionProps(id) != nullptr) ++id;
    return MakeSectionProps(id);
}

TWPRTFSectionProps* TWPRTFDataCollection::GetSectionProperty(int32_t index) const
{
    if (index < 0 || index >= SectionPropertyCount())
        throw Exception("Wrong index in GetSectionProperty!\r(Hint: Use GetSectionProps() with par.SectionID)");
    return sections_[size_t(index)].get();
}

// --- tag names ---

int32_t TWPRTFDataCollection::GetTagIndex(const std::string& tag)
{
    if (tag.empty()) return 0;
    const std::string lower = ToLowerUtf8(tag);
    auto it = std::find(tagNames_.begin(), tagNames_.end(), lower);
    if (it != tagNames_.end()) return int32_t(it - tagNames_.begin()) + 1;
    tagNames_.push_back(lower);
    return int32_t(tagNames_.size());
}

std::string TWPRTFDataCollection::GetTagName(int32_t index) const
{
    if (index < 1 || index > int32_t(tagNames_.size())) return std::string();
    return tagNames_[size_t(index - 1)];
}

// --- clear, load, save ---

void TWPRTFDataCollection::Clear(bool resetProps, bool resetPageSetup, TWPRTFProps* newProps)
{
    if (newProps != nullptr && !(resetProps && resetPageSetup))
        throw Exception("When a new RTFProp object should be set all data must be deleted");
    Notify(wpnBeforeClear);
    while (!blocks_.empty()) DeleteBlock(*blocks_.back());
    cursor_->HideSelection();  // no block is active now: the ends and the cell count go
    cursor_->Finder().Reset();
    defaultBody_ = nullptr;
    sectionCounter_ = 0;
    if (resetProps && !LockVariables) {
        for (int32_t i = variables_->Count() - 1; i >= 0; --i) {
            TWPRTFExtraDataItem* item = variables_->GetItem(i);
            if (item->Options & wpxDoNotRemoveOnClear) {
                if (!(item->Options & wpxDoNotClear)) item->Clear();
            } else {
                variables_->Delete(i);
            }
        }
    }
    // The writing and default attributes outlive new or reset props: their fonts and colours
    // are carried by name and value.
    const bool propsChange = resetProps || (newProps != nullptr && newProps != rtfProps_);
    TWPCharAttrPortable writing, defaults;
    if (propsChange) {
        writingAttr_->SaveToPortable(writing);
        defaultAttr_->SaveToPortable(defaults);
    }
    if (newProps != nullptr && newProps != rtfProps_) {
        if (rtfProps_->UndoOwner() == this) rtfProps_->SetUndoOwner(nullptr);
        rtfProps_->UnregisterDataCollection(this);
        rtfProps_ = newProps;
        ownProps_.reset();
        rtfProps_->RegisterDataCollection(this);
        if (!rtfProps_->UndoOwner()) rtfProps_->SetUndoOwner(this);
    } else if (resetProps) {
        rtfProps_->Reset();
    }
    if (propsChange) {
        writingAttr_->LoadFromPortable(writing);
        defaultAttr_->LoadFromPortable(defaults);
    }
    if (resetPageSetup) header_->ResetToDefaults();
    sections_.clear();
    sectionsById_.clear();
    ClearUndo();
    Notify(wpnAfterClear);
}

IWPFormatFilters& TWPRTFDataCollection::RequireFilters() const
{
    if (gFormatFilters == nullptr) throw Exception("No format filters are installed");
    return *gFormatFilters;
}

const TWPReaderClass* TWPRTFDataCollection::GetReaderClass(TStream* stream, const std::string& format,
                                                           const std::string& extension)
{
    return gFormatFilters ? gFormatFilters->GetReaderClass(*this, stream, format, extension) : nullptr;
}

const TWPWriterClass* TWPRTFDataCollection::GetWriterClass(const std::string& format, const std::string& extension)
{
    return gFormatFilters ? gFormatFilters->GetWriterClass(*this, format, extension) : nullptr;
}

// An inserting load without its own insertion point inserts at the caret, into the caret's
// block; the cursor's loading flag is set for the load and cleared however it ends.
bool TWPRTFDataCollection::LoadFromStream(const TWPLoadRequest& request)
{
    IWPFormatFilters& filters = RequireFilters();
    TWPLoadRequest at = request;
    if (at.Insert && !at.InsertPoint.Par && cursor_->CaretPar() &&
        (!at.TargetBlock || at.TargetBlock == cursor_->GetActiveBlock())) {
        at.TargetBlock = cursor_->GetActiveBlock();
        at.InsertPoint.Par = cursor_->CaretPar();
        at.InsertPoint.Pos = cursor_->CaretPos();
    }
    struct LoadingFlag {
        explicit LoadingFlag(TWPRTFDataCursor& c) : cursor(c), was(c.Loading) { cursor.Loading = true; }
        ~LoadingFlag() { cursor.Loading = was; }
        TWPRTFDataCursor& cursor;
        bool was;
    } flag(*cursor_);
    // What a reader brings is no typing: measuring after it follows the settings for loaded text.
    Layout.Typing = false;
    return filters.LoadFromStream(*this, at);
}

bool TWPRTFDataCollection::SaveToStream(const TWPSaveRequest& request)
{
    return RequireFilters().SaveToStream(*this, request, nullptr);
}

bool TWPRTFDataCollection::SaveSelectionToStream(const TWPSaveRequest& request)
{
    TWPSaveRange range;
    range.StartPar = cursor_->GetSelStartPar(range.StartPos);
    range.EndPar = cursor_->GetSelEndPar(range.EndPos);
    if (!range.StartPar || !range.EndPar) return false;
    range.CellsSelected = cursor_->CellSelCount() > 0;
    TWPSaveRequest inBlock = request;
    if (!inBlock.Block) inBlock.Block = cursor_->GetActiveBlock();
    return RequireFilters().SaveToStream(*this, inBlock, &range);
}

bool TWPRTFDataCollection::SaveSelectionToStream(const TWPSaveRequest& request, const TWPSaveRange& selection)
{
    return RequireFilters().SaveToStream(*this, request, &selection);
}

std::unique_ptr<TWPTextStyle> TWPRTFDataCollection::CreateHTMLTagStyle(const std::string& tagName, int32_t numberLevel)
{
    // Attribute IDs: CharFontSize (points * 100), IndentLeft, IndentRight, SpaceBefore,
    // SpaceAfter (twips), NumberMode.
    enum : int32_t {
        kFontSize = 3,
        kIndentLeft = 17,
        kIndentRight = 18,
        kSpaceBefore = 20,
        kSpaceAfter = 21,
        kNumberMode = 33
    };
    struct TagDefaults {
        const char* tag;
        int32_t spaceBefore, indentLeft, spaceAfter, fontSize, numberMode;
        bool bold;
    };
    // A paragraph has no size of its own: it shows in the document's size, as a browser shows
    // it in the page's, and a page saved again carries no size on every paragraph.
    static constexpr TagDefaults kTable[] = {
        {"p", 0, 0, 150, -1, -1, false},  {"h1", 75, 0, 0, 2400, -1, true}, {"h2", 75, 0, 75, 1800, -1, true},
        {"h3", 75, 0, 75, 1800, -1, true}, {"h4", 75, 0, 0, 1200, -1, true}, {"h5", 75, 0, 0, 1000, -1, true},
        {"h6", 75, 0, 0, 1000, -1, true},  {"ul", 0, 495, 0, -1, 24, false}, {"ol", 0, 495, 0, -1, 1, false},
    };
    auto style = std::make_unique<TWPTextStyle>(rtfProps_);
    const std::string tag = ToLowerUtf8(tagName);
    for (const TagDefaults& d : kTable) {
        if (tag != d.tag) continue;
        style->SetAttr(kSpaceBefore, d.spaceBefore);
        style->SetAttr(kIndentLeft, d.indentLeft);
        style->SetAttr(kIndentRight, 0);
        style->SetAttr(kSpaceAfter, d.spaceAfter);
        if (d.fontSize >= 0) style->SetAttr(kFontSize, d.fontSize);
        if (d.numberMode >= 0) style->SetAttr(kNumberMode, d.numberMode);
        if (d.bold) style->IncludeCharStyles(1);
        break;
    }
    if (OnRequestStyle) OnRequestStyle(*rtfProps_, tagName, numberLevel, *style);
    return style;
}

bool TWPRTFDataCollection::LoadLinkedText(TWPCustomTextReader* reader, const std::string& loadPath, std::string& loaded,
                                          const std::string& url)
{
    loaded.clear();
    for (const TRequestStringEvent& handler : OnRequestString) {
        bool ok = false;
        if (handler) handler(reader, loadPath, url, loaded, ok);
        if (ok) return true;
    }
    // Whether the engine itself may open the file is the format filters' decision.
    if (url.empty() || gFormatFilters == nullptr) return false;
    return gFormatFilters->ReadLinkedFile(reader, url, wplfText, loaded);
}

namespace {
// The extension of the file a URL names, without its query or fragment and without the dot.
std::string UrlExtension(const std::string& url)
{
    const std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    return path.substr(dot + 1);
}
}  // namespace

bool TWPRTFDataCollection::LoadTextObjectImage(TWPCustomTextReader* reader, const std::string& loadPath,
                                               TWPTextObj& object, const std::string& url)
{
    for (const TRequestImageEvent& handler : OnRequestImage) {
        bool ok = false;
        if (handler) handler(reader, loadPath, object, url, ok);
        if (ok) return true;
    }
    // Whether the engine itself may open the file is the format filters' decision.
    if (url.empty() || gFormatFilters == nullptr) return false;
    std::string bytes;
    if (!gFormatFilters->ReadLinkedFile(reader, url, wplfPicture, bytes)) return false;
    const std::string extension = UrlExtension(url);
    std::shared_ptr<TWPObject> target = std::dynamic_pointer_cast<TWPObject>(object.GetEmbeddedObject());
    const bool own = target != nullptr;
    if (!own) {
        if (extension.empty()) return false;
        target = std::dynamic_pointer_cast<TWPObject>(objectHost_->Registry().CreateObject(extension, this));
        if (!target) return false;
    }
    const std::string oldFormat = target->FormatName;
    target->FormatName = extension;
    bool loaded = false;
    try {
        loaded = target->LoadGraphicFromStream(bytes);
    } catch (const Exception&) {
        // A damaged picture file is a picture not read: the text object stays as it was.
        loaded = false;
    }
    if (!loaded) {
        if (own) target->FormatName = oldFormat;
        return false;
    }
    if (target->WidthTW() == 0 || target->HeightTW() == 0)
        target->SetSizeTW(target->GraphicWidthTW(), target->GraphicHeightTW());
    if (!own) object.SetEmbeddedObject(target);
    return true;
}

namespace {
std::string ExtensionOf(const std::string& pathUtf8)
{
    return std::filesystem::path(pathUtf8).extension().string();
}
}  // namespace

bool TWPRTFDataCollection::LoadFromFile(const std::string& pathUtf8, const std::string& format)
{
    TFileStream file(pathUtf8, TFileMode::fmOpenRead);
    TWPLoadRequest request;
    request.Stream = &file;
    request.FormatString = format;
    request.FileName = pathUtf8;
    request.ExtensionHint = ExtensionOf(pathUtf8);
    return LoadFromStream(request);
}

bool TWPRTFDataCollection::SaveToFile(const std::string& pathUtf8, const std::string& format)
{
    TAtomicFileStream file(pathUtf8);
    TWPSaveRequest request;
    request.Stream = &file;
    request.FormatString = format;
    request.FileName = pathUtf8;
    request.ExtensionHint = ExtensionOf(pathUtf8);
    if (!SaveToStream(request)) return false;  // the temporary file goes, the old file stays
    file.Commit();
    return true;
}

}  // namespace ov
