// TWPRTFDataCollection: a whole document - its text blocks, page setup and sections,
// variables, custom tag names and the engines that show it - with its load, save and clear.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/model/char_attr_record.h"
#include "engine/model/format_filters.h"
#include "engine/model/merge_contexts.h"
#include "engine/model/model_hooks.h"
#include "engine/model/object_env.h"
#include "engine/model/rtf_data_notify.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/section_props.h"
#include "engine/model/special_char_attr.h"
#include "engine/model/text_block.h"
#include "engine/model/text_file_form.h"
#include "engine/model/text_header.h"
#include "engine/model/text_style.h"

namespace ov {

// How a document writes embedded objects to RTF: its own object block, an RTF picture, both,
// no images at all, or the first two without binary data.
enum TWPObjectWriteRTFModeGlobal : uint8_t {
    wobStandard = 0,
    wobRTF,
    wobStandardAndRTF,
    wobDontSaveImages,
    wobStandardNoBinary,
    wobRTFNoBinary,
};

class TWPRTFProps;
class TWPCustomTextReader;  // engine/formats: only handed through to the handlers
class TWPCustomTextWriter;
class TWPTextObj;
class TWPObject;
class TWPRTFDataCursor;
class TWPOwnedCharAttrInterface;
class TWPUndoStack;
class TCanvas;
struct TRect;
struct TWPUndoManagerLink;

class TWPRTFDataCollection : public IWPBlockDocument,
                             public IWPSectionOwner,
                             public IWPCharacterAttrOwner,
                             public IWPDataCollectionUser,
                             public IWPUndoRecorder {
public:
    // Borrows the properties; without them the document makes and owns its own. The document
    // registers with its properties while it lives, so that style and page changes of the
    // properties reach its paragraphs.
    explicit TWPRTFDataCollection(TWPRTFProps* props = nullptr);
    ~TWPRTFDataCollection() override;
    TWPRTFDataCollection(const TWPRTFDataCollection&) = delete;
    TWPRTFDataCollection& operator=(const TWPRTFDataCollection&) = delete;

    // --- IWPBlockDocument ---
    TWPRTFProps* Props() const override { return rtfProps_; }
    std::vector<TWPRTFDataBlock*> Blocks() const override;
    // Constant time for a walk from block to block (the place of the last one asked is kept).
    TWPRTFDataBlock* BlockAfter(const TWPRTFDataBlock& block) const override;
    // Removes a block of this document and frees it; a block of another document is ignored.
    void DeleteBlock(TWPRTFDataBlock& block) override;
    void NotifyEngines(TWPNotifyCode code, TWPRTFDataBlock* block) override
    {
        NotifyEngines(code, TWPNotifyParam(block));
    }
    int32_t BlockLoadGeneration() const override { return blockLoading_ ? loadGeneration_ : 0; }
    // An announced text object leaving its paragraph is news for the engines (1016).
    void TextObjectDetaching(TWPTextObjBase& object, bool announced) override;
    int32_t NewSection() override { return AddSectionProps()->SectionID; }
    bool HasFormatOptionEx(TWPFormatOptionEx option) const override { return (FormatOptionsEx >> option) & 1u; }
    bool DefaultCharAttr(TWPCharAttrRecord& record) const override;
    // The attribute word of DefaultAttr in the properties' cache (0 while it is empty).
    uint32_t DefaultAttrWord() const override;

    // The cursor's position markers; a freed paragraph leaves no reference in the cursor.
    std::vector<TWPPositionMarker>* PositionMarkers() override;
    void ForgetParagraph(TParagraph& par) override;
    void BlockCleared(TWPRTFDataBlock& block) override;
    // Grows whenever a paragraph leaves the tree or a block is deleted. A paragraph's address
    // alone cannot tell whether something read from it is still good: a new paragraph may be
    // made at the address of one that went.
    uint64_t TreeGeneration() const { return treeGeneration_; }
    uint32_t WritingAttrWord() const override;

    // --- the cursor ---
    TWPRTFDataCursor& Cursor() const { return *cursor_; }
    // Asked before the cursor's active block changes (from may be nil); clearing allowed
    // keeps the cursor where it is.
    std::function<void(TWPRTFDataBlock* from, TWPRTFDataBlock* to, bool& allowed)> OnChangeActiveBlock;
    // Asked before typing deletes a paragraph or joins it to the one before; type is its
    // paragraph type. False refuses.
    std::function<bool(TParagraph& par, uint8_t type)> OnAskParagraph;
    bool AskParagraphEvent(TParagraph& par, uint8_t type) { return !OnAskParagraph || OnAskParagraph(par, type); }
    // Hiding the selection leaves the selection marks on the paragraphs.
    bool KeepSelectionMarks = false;

    // --- IWPDataCollectionUser ---
    void RequestReformat() override;
    // Page width minus left and right margin of the document's page setup, in twips.
    int32_t AvailablePageWidth() const override;

    // The further formatting options, bit n = TWPFormatOptionEx n; empty after creation.
    uint32_t FormatOptionsEx = 0;
    // How embedded objects are written to RTF (the editor hands its choice over).
    TWPObjectWriteRTFModeGlobal WriteObjectMode = wobRTF;
    // The default character attributes of the document, and the writing attributes that
    // the next typed character receives. A change to either reaches an empty caret paragraph.
    TWPOwnedCharAttrInterface& DefaultAttr() const { return *defaultAttr_; }
    TWPOwnedCharAttrInterface& WritingAttr() const { return *writingAttr_; }

    // --- IWPSectionOwner ---
    TWPRTFProps* SectionRTFProps() const override { return rtfProps_; }
    void PageSetupChanged() override;
    int32_t BodyPagesOfSection(int32_t sectionId) const override;

    // --- blocks ---
    int32_t Count() const { return int32_t(blocks_.size()); }
    // Inline: walks over every block of a document of many sections call it once a block.
    TWPRTFDataBlock* GetItem(int32_t index) const
    {
        if (index < 0 || index >= Count()) ThrowBlockIndex(index);
        return blocks_[size_t(index)].get();
    }
    TWPRTFDataBlock* AddBlock(TWPPagePropertyKind kind, TWPPagePropertyRange range, const std::string& name);
    TWPRTFDataBlock* GetOrAddBlock(TWPPagePropertyKind kind, TWPPagePropertyRange range, const std::string& name);
    TWPRTFDataBlock* FindBlock(TWPPagePropertyKind kind, TWPPagePropertyRange range, const std::string& name,
                               int32_t sectionID) const;
    TWPRTFDataBlock* FindBlockByName(const std::string& name) const;
    bool HasBlock(const TWPRTFDataBlock* block) const;
    TParagraph* FirstParagraph() const;
    // The body of section 0 (unnamed), made when missing.
    TWPRTFDataBlock* BodyBlock();

    // A block load: blocks made meanwhile carry its generation.
    void BeginBlockLoad();
    void EndBlockLoad(bool removeReplaced, bool removeNew);
    void CancelBlockLoad();
    bool BlockLoading() const { return blockLoading_; }

    // --- engines ---
    void AttachEngine(IWPDocumentEngine* engine, bool attach);
    // A document being loaded with no window yet is told of every block and section it reads:
    // without engines the notice costs no call.
    void NotifyEngines(TWPNotifyCode code, const TWPNotifyParam& param, IWPDocumentEngine* except = nullptr)
    {
        if (!engines_.empty()) TellEngines(code, param, except);
    }
    void Notify(TWPNotifyCode code) { NotifyEngines(code, TWPNotifyParam()); }
    void ReformatAll(bool full) override;
    bool NeedReformat = false;
    // How the text file that a plain or Unicode text load put in place of the body was written
    // (no code page for any other load): a text save that names no code page writes it so again.
    TTextFileForm LoadedText;
    // The engine that lays the document out: the first attached one (nil when none).
    IWPDocumentEngine* GetActiveEngine() const { return engines_.empty() ? nullptr : engines_.front(); }
    // Format options (FormatOptions) and the other settings and run state of the layout.
    TWPDocumentLayout Layout;

    // --- sections and page setup ---
    TTextHeader& Header() { return *header_; }
    TWPRTFSectionProps* GetSectionProps(int32_t sectionID) override;
    TWPRTFSectionProps* AddSectionProps();
    TWPRTFSectionProps* GetSectionProperty(int32_t index) const;
    int32_t SectionPropertyCount() const { return int32_t(sections_.size()); }
    int32_t SectionCounter() const { return sectionCounter_; }

    // --- text objects ---
    // The editing operations on the document's text objects. Until the document has a cursor
    // and a layout, operations at the cursor or at a page position insert and find nothing.
    TWPObjectEnv& GetObjectEnv() { return *objectEnv_; }
    // The registry of embedded-object classes that the object operations use (borrowed; nil:
    // none, so no embedded object can be made).
    void SetObjectRegistry(IWPObjectRegistry* registry) { objectRegistry_ = registry; }
    IWPObjectRegistry* ObjectRegistry() const { return objectRegistry_; }
    // The cursor and the layout that the object operations use (borrowed; nil: none, so there
    // is no insertion point and no page position).
    void SetObjectCursor(IWPObjectCursor* cursor) { objectCursor_ = cursor; }
    IWPObjectCursor* ObjectCursor() const { return objectCursor_; }
    void SetObjectLayout(IWPObjectLayout* layout) { objectLayout_ = layout; }
    // The cursor that table edits tell of split cells and ask about undo (borrowed; nil: none).
    void SetTableCursor(IWPTableCursor* cursor) { tableCursor_ = cursor; }
    IWPTableCursor* TableCursor() const override { return tableCursor_; }
    TWPRTFDataCollection* DataCollection() const override { return const_cast<TWPRTFDataCollection*>(this); }
    IWPObjectLayout* ObjectLayout() const { return objectLayout_; }
    // Pixels per inch of the display, set by the engine that shows the document.
    int32_t ScreenPixelsPerInch = 96;

    // --- embedded objects ---
    // Asked for the data of an object that names it by StreamName and was stored without it;
    // sets loaded when it supplied the data.
    std::function<void(TWPObject& object, const std::string& streamName, bool& loaded)> OnRequestObjectData;
    // Objects that link to their data by name are stored with the data all the same.
    bool EmbedLinkedObjects = false;
    // The last number given to an automatic object name ("_AUTO_" and the number).
    int32_t ObjectNameCounter = 0;
    // The PDF export running and the last number under which it received a picture.
    int32_t PDFExportNumber = 0;
    int32_t PDFImageNumber = 0;
    // Visits every paragraph of every block in collection order, each block in tree order.
    void ForEachParagraph(const std::function<void(TParagraph&)>& visit) override;

    // --- special text: hidden text, links, spans, bookmarks... (wpsca indexes) ---
    TCharacterAttr& SpecialAttr(uint8_t index) const;
    uint32_t HiddenMask() const override { return hiddenMask_; }
    void SetHiddenMask(uint32_t mask) override { hiddenMask_ = mask; }

    // --- variables and tag names ---
    TWPRTFExtraDataCollection& RTFVariables() { return *variables_; }
    // Locks the variables against Clear with reset properties.
    bool LockVariables = false;
    int32_t GetTagIndex(const std::string& tag) override;
    std::string GetTagName(int32_t index) const override;

    // --- load, save, clear (through the format filters) ---
    // Empties the document (see the body). newProps needs both resets: Exception otherwise.
    void Clear(bool resetProps, bool resetPageSetup, TWPRTFProps* newProps = nullptr);
    const TWPReaderClass* GetReaderClass(TStream* stream, const std::string& format, const std::string& extension);
    const TWPWriterClass* GetWriterClass(const std::string& format, const std::string& extension);
    bool LoadFromStream(const TWPLoadRequest& request);
    bool SaveToStream(const TWPSaveRequest& request);
    bool SaveSelectionToStream(const TWPSaveRequest& request, const TWPSaveRange& selection);
    // Saves the cursor's selection (only the selected cells when cells are selected); False
    // without a selection. The block is the cursor's when the request names none.
    bool SaveSelectionToStream(const TWPSaveRequest& request);
    // Loads a whole file into the body; the extension is the format hint.
    bool LoadFromFile(const std::string& pathUtf8, const std::string& format = "AUTO");
    // Saves the body into a temporary file beside the target and renames it over the target
    // only when every byte was written: a failed save leaves the old file as it was.
    bool SaveToFile(const std::string& pathUtf8, const std::string& format = "AUTO");

    // --- services of the editor ---
    // The page setup at the cursor: the laid-out body page of the caret taken back to twips
    // into CursorPageProps; Header when the caret's page is not laid out.
    TWPRTFSectionProps& GetCursorPageProps();
    TWPRTFSectionProps& CursorPageProps();
    void SetNeedReformat(bool value) { NeedReformat = value; }
    // Clears the properties' font cache, measures again at the resolution the format
    // options ask for and reformats every document that shares the properties.
    void ResetFontCacheAndReformat();
    // Calls visit for every text object of every block (last block first; only block when
    // given), paragraphs in tree order; a visit that sets StopEnum ends the walk. The number
    // of visits.
    using TEnumTextObjectsEvent = std::function<void(TWPRTFDataCollection& doc, TWPRTFDataBlock& block,
                                                     TParagraph& par, TWPTextObj& object, void* param)>;
    int32_t EnumTextObjects(void* param, const TEnumTextObjectsEvent& visit, TWPRTFDataBlock* onlyBlock = nullptr);
    bool StopEnum = false;
    // The section the layout run is in (Layout.CurrentSectionID).
    void SetCurrentSectionID(int32_t id) { Layout.CurrentSectionID = id; }
    // The text was changed since it was loaded or saved (the editor sets and clears it).
    bool Modified = false;
    // An optional object of the document: there is none in this system.
    void* GetExtraObject() const { return nullptr; }

    // Optional handlers around loads and saves. BeforeLoadEvent may read the stream itself
    // and set handled; AfterLoadEvent sees, and may replace, the block that was read.
    std::function<void(TStream& stream, TWPCustomTextReader& reader, bool onlyBody, bool& handled)> BeforeLoadEvent;
    std::function<void(TStream& stream, TWPCustomTextReader& reader, bool onlyBody, TWPRTFDataBlock*& block)>
        AfterLoadEvent;
    std::function<void(TWPCustomTextWriter& writer, TStream& stream, TWPRTFDataBlock& block, TParagraph* startPar,
                       TParagraph* endPar, int32_t startPos, int32_t endPos)>
        BeforeSaveEvent;

    // A new style (owned by the caller) with the default attributes of an HTML element: "p",
    // "h1".."h6", "ul", "ol"; other tags an empty style. OnRequestStyle may then change it.
    std::unique_ptr<TWPTextStyle> CreateHTMLTagStyle(const std::string& tagName, int32_t numberLevel);
    std::function<void(TWPRTFProps& props, const std::string& styleName, int32_t numberLevel, TWPTextStyle& style)>
        OnRequestStyle;

    // A linked text (a style sheet, say) that a reader asks for by URL: the first, then the
    // second request handler may supply it; otherwise the format filters read the file when
    // their rules for files named by a document allow it. False (and loaded empty) when
    // nothing was found.
    using TRequestStringEvent = std::function<void(TWPCustomTextReader* reader, const std::string& loadPath,
                                                   const std::string& url, std::string& loaded, bool& ok)>;
    TRequestStringEvent OnRequestString[2];
    bool LoadLinkedText(TWPCustomTextReader* reader, const std::string& loadPath, std::string& loaded,
                        const std::string& url);

    // The picture of an image text object that a reader names by URL: the first, then the
    // second request handler may load it; otherwise the format filters read the file when
    // their rules for files named by a document allow it, and the object that holds it (the
    // text object's own, else a new one of the class for the file's extension, made through
    // the document's object registry) takes its graphic. True when a picture was loaded; a
    // picture not loaded leaves the text object with its name, source, size and object.
    using TRequestImageEvent = std::function<void(TWPCustomTextReader* reader, const std::string& loadPath,
                                                  TWPTextObj& object, const std::string& url, bool& ok)>;
    TRequestImageEvent OnRequestImage[2];
    bool LoadTextObjectImage(TWPCustomTextReader* reader, const std::string& loadPath, TWPTextObj& object,
                             const std::string& url);

    // Lets the two image-saving handlers prepare an image before a writer writes it; when the
    // first sets dontSave, the second is not asked.
    using TPrepareImageForSavingEvent =
        std::function<void(TWPCustomTextWriter* writer, TWPTextObj& object, bool& dontSave)>;
    TPrepareImageForSavingEvent OnPrepareImageForSaving[2];
    void FireWriteTextObject(TWPCustomTextWriter* writer, TWPTextObj& object, bool& dontSave)
    {
        if (OnPrepareImageForSaving[0]) OnPrepareImageForSaving[0](writer, object, dontSave);
        if (!dontSave && OnPrepareImageForSaving[1]) OnPrepareImageForSaving[1](writer, object, dontSave);
    }
    // Tells the two image-saving handlers that a writer has written an image (one that was
    // not saved is not reported).
    using TAfterImageSavingEvent = std::function<void(TWPCustomTextWriter* writer, TWPTextObj& object)>;
    TAfterImageSavingEvent OnAfterImageSaving[2];
    void FireAfterImageSaving(TWPCustomTextWriter* writer, TWPTextObj& object)
    {
        for (const TAfterImageSavingEvent& handler : OnAfterImageSaving)
            if (handler) handler(writer, object);
    }
    // Lets the host choose the header or footer of a page: kind is wpIsHeader or wpIsFooter,
    // block the one the document's own rules chose (nil when none); with useThis set, block
    // is taken instead (nil: none on this page). par is nil while the page has no text yet.
    using TGetSpecialTextEvent = std::function<void(TParagraph* par, int32_t posInPar, int32_t pageNr,
                                                    TWPPagePropertyKind kind, bool& isLastPage, bool& useThis,
                                                    TWPRTFDataBlock*& block)>;
    TGetSpecialTextEvent OnGetSpecialText;

    // The text event: the host paints report bands itself. r is the band's rectangle in the
    // page's layout pixels; kind 1 for the strip of a group, 2 for a collapsed group band, else
    // 0; modes are the paint modes.
    using TTextEvent = std::function<void(IWPDocumentEngine* engine, TCanvas& canvas, TParagraph& par, const TRect& r,
                                          int32_t kind, uint32_t modes)>;
    TTextEvent OnTextEvent;
    bool HasTextEvent() const { return bool(OnTextEvent); }
    void FireTextEvent(IWPDocumentEngine* engine, TCanvas& canvas, TParagraph& par, const TRect& r, int32_t kind,
                       uint32_t modes)
    {
        if (OnTextEvent) OnTextEvent(engine, canvas, par, r, kind, modes);
    }

    // Progress of a load ("Loaded", "inserting..."); fired when assigned.
    std::function<void(int32_t value, const std::string& text)> OnProgress;
    void FireProgress(int32_t value, const std::string& text)
    {
        if (OnProgress) OnProgress(value, text);
    }

    // --- undo ---
    // Records one snapshot step of a paragraph (object nil only for the caret checkpoint,
    // action 1); the actions are those of IWPUndoRecorder. Only paragraphs are recorded.
    using IWPUndoRecorder::RecordUndo;
    void RecordUndo(TWPTextStyle* object, int32_t action, int32_t undoName, int32_t position, bool toRedo) override;
    // The external stack when one is set, else the own stack, made on first use.
    TWPUndoStack& GetUndoStack();
    // A stack shared with other documents (borrowed; nil: the own stack again).
    void SetExternalUndoStack(TWPUndoStack* stack);
    // Whether a step was undone; the flags of a running undo are reset on every path.
    bool Undo();
    // Whether redo steps remain.
    bool Redo();
    bool CanUndo();
    bool CanRedo();
    void DisableUndo();
    void EnableUndo();
    void BeginParagraphUndo(int32_t undoName);
    void EndParagraphUndo();
    void SaveCursorParUndo();
    void BeginUndoGroup() override;
    bool EndUndoGroup() override;
    void StartNewUndoStep();
    // Records the page of a section (0: the page setup) as it is now - paper, margins, header
    // and footer distances, default tab stop - before it changes: a step of its own, or a part
    // of the open undo group.
    void RecordMarginsUndo(int32_t sectionID);
    // Records the paragraph and numbering styles as they are now, before they change: a part
    // of the open undo group, else a step of its own.
    void RecordStyleSheetUndo();
    // Typing, recorded as the characters alone: text typed at pos of par, or the character at
    // pos that Backspace (backward) or Delete takes out, told before the change. Keys at one
    // place join one step, and a new word begins a new one. False when nothing was recorded
    // (recording is off, or the character is an object): the edit records its own snapshot.
    bool RecordTypedInsert(TParagraph& par, int32_t pos, std::u16string_view text, uint32_t word);
    bool RecordTypedDelete(TParagraph& par, int32_t pos, bool backward);
    void DetachLastUndoParagraph();
    void ClearUndo();
    void UndoChanged();
    // Whether recording is off now (a merge then records no step: see MergedUnrecorded).
    bool UndoRecordingSuppressed() const { return recordingSuppressed_; }
    // The context of the merges the fields are in now (TWPMergeContexts): a step made now is
    // applied in it.
    int32_t MergeContext() const;
    // A merge that recorded no step changed the characters of these fields. exact: they are all
    // it changed; else (markers or paragraphs taken out, characters over two paragraphs) the
    // steps made before can no longer be applied, and the history goes.
    void MergedUnrecorded(std::vector<TWPMergedField> fields, bool exact);
    bool UndoInProgress() const { return undoInProgress_; }
    bool RedoInProgress() const { return redoInProgress_; }
    // Undo records the state it replaces, so that it can be redone.
    bool RedoOption = true;
    std::function<void(TWPRTFDataCollection& document, TWPUndoStack& stack)> OnUndoChange;

    // --- bulk changes ---
    // Nested; the outermost EndUpdate asks for a reformat (1006).
    void BeginUpdate() { ++updateLevel_; }
    void EndUpdate();
    int32_t UpdateLevel() const { return updateLevel_; }
    // The document-wide character limit of a line (0: none); a paragraph's own value wins.
    int32_t CharLimit = 0;
    // The pages of the active text that the editor lays out again after typing (-1: none).
    int32_t ReformatStartPage = -1, ReformatStopPage = -1;
    // Set by a mail-merge callback: the merge ends after the current field.
    bool StopMerge = false;

private:
    friend class TVOZadezUndoObject;
    friend class TWPMarginsUndoObject;
    friend class TWPStyleSheetUndoObject;
    friend class TWPTypedUndoObject;
    // The block of par when typing there is recorded, else nil; starts a new step after an undo.
    TWPRTFDataBlock* TypedUndoBlock(TParagraph& par);
    IWPFormatFilters& RequireFilters() const;
    bool UndoLocked();
    void LinkOwnStack();
    void ForgetUndoParagraph(TParagraph& par);
    void ForgetUndoBlock(TWPRTFDataBlock& block);
    // The fields show what they showed in that context (a step's, or after an undo or a redo
    // the latest).
    void EnterMergeContext(int32_t context);
    void EnterLatestMergeContext();

    // First: the page setup made below already notifies the engines.
    std::vector<IWPDocumentEngine*> engines_;
    uint32_t hiddenMask_ = 0;
    TCharacterAttrSet specialAttr_;
    std::unique_ptr<TWPRTFProps> ownProps_;
    TWPRTFProps* rtfProps_;
    // A deque: a file of many sections adds a header block for each, and the loaded body takes
    // the place of the first block at the end of the load; neither copies the list.
    std::deque<std::unique_ptr<TWPRTFDataBlock>> blocks_;
    std::unique_ptr<TWPOwnedCharAttrInterface> defaultAttr_;
    std::unique_ptr<TWPOwnedCharAttrInterface> writingAttr_;
    std::unique_ptr<TWPRTFDataCursor> cursor_;
    std::unique_ptr<TTextHeader> header_;
    std::unique_ptr<TWPRTFSectionProps> cursorPageProps_;
    // In the order made. A double-ended queue, not a vector: a file of many sections grows it
    // without copying it over and over into fresh memory.
    std::deque<std::unique_ptr<TWPRTFSectionProps>> sections_;
    // The sections by their ID (set when made, never changed), found at once. While they were
    // made in rising order of ID (nearly all documents: a new section takes the number after the
    // highest) the list above is sorted by ID and searched; the first made out of order puts
    // every section into this map, which serves from then on.
    std::unordered_map<int32_t, TWPRTFSectionProps*> sectionsById_;
    TWPRTFSectionProps* FindSectionProps(int32_t sectionID) const;
    [[noreturn]] static void ThrowBlockIndex(int32_t index);
    void TellEngines(TWPNotifyCode code, const TWPNotifyParam& param, IWPDocumentEngine* except);
    // A new section of a number no section has.
    TWPRTFSectionProps* MakeSectionProps(int32_t sectionID);
    int32_t sectionCounter_ = 0;
    std::unique_ptr<TWPRTFExtraDataCollection> variables_;
    class ObjectHost;  // the document as the object operations see it
    std::unique_ptr<ObjectHost> objectHost_;
    std::unique_ptr<TWPObjectEnv> objectEnv_;
    IWPObjectRegistry* objectRegistry_ = nullptr;
    IWPObjectCursor* objectCursor_ = nullptr;
    IWPObjectLayout* objectLayout_ = nullptr;
    IWPTableCursor* tableCursor_ = nullptr;
    std::vector<std::string> tagNames_;
    TWPRTFDataBlock* defaultBody_ = nullptr;
    mutable size_t blockAfterHint_ = 0;  // where BlockAfter last found its block
    bool blockLoading_ = false;
    int32_t loadGeneration_ = 0;
    uint64_t treeGeneration_ = 0;
    int32_t updateLevel_ = 0;
    // Undo state; the stack goes first when the document is freed.
    bool undoInProgress_ = false;
    bool redoInProgress_ = false;
    bool justUndone_ = false;
    bool redoRecording_ = false;
    bool stopRedo_ = false;
    bool recordingSuppressed_ = false;
    bool applyingUndo_ = false;
    int32_t undoLock_ = 0;
    // Per open undo group, whether it opened a group on the stack (not while recording was
    // off): its end closes that group and no other.
    std::vector<bool> undoGroupsBegun_;
    TWPUndoStack* externalUndoStack_ = nullptr;
    std::unique_ptr<TWPUndoStack> ownUndoStack_;
    std::unique_ptr<TWPMergeContexts> mergeContexts_;
};

}  // namespace ov
