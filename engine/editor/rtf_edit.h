// TWPCustomRtfEdit: the visible rich-text editor - a scroll area that owns a layout and paint
// engine (its Memo) with the engine's document (or a borrowed one), paints the pages, keeps a
// caret, turns the engine's notifications into deferred change notifications, scrolls and
// zooms, loads and saves, and offers queries and document operations to the application.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/editor/caret.h"
#include "engine/editor/draw_frame.h"
#include "engine/editor/editor_options.h"
#include "engine/editor/paper_definitions.h"
#include "engine/editor/print_job.h"
#include "engine/layout/engine_paint.h"
#include "engine/model/data_collection.h"
#include "platform/qt/cursor_table.h"
#include "platform/qt/key_translation.h"

class QMenu;

namespace ov {

class IWPEmbeddedObject;
struct TPrintQuestion;
class TGraphic;
class TStream;
class TTextHeader;
class TWPEditBoxLinkCollection;
class TWPRTFExtraDataCollection;
class TWPMMInsertTextContents;
class TWPObject;
class TWPTextStyle;
class TPrinterService;
struct TPrinterSettings;
struct TWPDisplayedPage;

class TWPCustomRtfEdit : public QAbstractScrollArea, public TWPCustomRTFControl {
public:
    using TNotifyEvent = std::function<void(TWPCustomRtfEdit& sender)>;

    // The kinds of change notifications that the editor carries out itself.
    static constexpr int32_t kAutoScrollUp = 201, kAutoScrollDown = 202, kAutoScrollLeft = 203,
                             kAutoScrollRight = 204;
    // Wheel notch and arrow line steps, in window pixels.
    static constexpr int32_t kLineStep = 18, kHorzLineStep = 72;
    // The scroll bars run over at most this many steps (the thumb's old 16-bit range).
    static constexpr int32_t kScrollSteps = 20000;
    // The page-hint timer, in milliseconds.
    static constexpr int32_t kPageHintDelay = 800;
    // The process-wide page hint: the page number and the page count fill the two %d.
    static inline std::string PageHintFormat = " %d / %d ";

    explicit TWPCustomRtfEdit(QWidget* parent = nullptr);
    // An editor used only as a document container: notifications are carried out at once.
    static std::unique_ptr<TWPCustomRtfEdit> CreateWindowless();
    ~TWPCustomRtfEdit() override;

    // --- the engine and the document ---
    TWPRTFDataCollection* GetRTFData() override { return memo_->RTFData(); }
    TWPRTFEngineBasis* GetMemo() override { return memo_.get(); }
    // Tells every link collection that names this editor (0/1 clear, 2/3 load, 4/5 save, 6 activate).
    void NotifyLinked(int32_t code) override;
    TWPRTFEnginePaint& Memo() const { return *memo_; }
    TWPRTFDataCollection* RTFData() { return memo_->RTFData(); }
    TWPRTFDataCursor& TextCursor() { return memo_->BoundCursor(); }
    bool HasSelection();
    // Exception "The text has no body yet" without a body block.
    TWPRTFDataBlock* BodyText();
    TWPRTFDataBlock* FindActiveText();
    TWPRTFDataBlock* ActiveTextBlock() const { return memo_->ActiveText(); }
    // Makes the engine show another document (not freed by this editor).
    virtual void AssignRTFData(TWPRTFDataCollection* collection);
    virtual void ReleaseRTFData();
    void AddLinkCollection(TWPEditBoxLinkCollection* collection);
    void RemoveLinkCollection(TWPEditBoxLinkCollection* collection);
    // Whether the editor has its window (created at the first show; never for a window-less one).
    bool HasWindow() const { return windowCreated_ && !windowless_; }
    bool IsWindowless() const { return windowless_; }
    // The editor that last received the focus (nil when none or freed).
    static TWPCustomRtfEdit* CurrentEditor();
    // The form loading is over (a Qt window is not streamed: its creator calls this).
    void Loaded();

    // --- read-only and modified ---
    void SetReadonly(bool value) { readonly_ = value; }
    bool GetReadonly() const { return readonly_ && memo_->ProtectionDisableCount == 0; }
    bool IsWritable() const { return !readonly_; }
    void SetModified(bool value);
    bool GetModified();
    bool MarkModified();
    void DoChange();

    // --- painting ---
    // One paint pass on a canvas of the client's size: pages, then caret and frame.
    void PaintPass(TCanvas& canvas);
    void PaintPageHint(TCanvas& canvas);
    void StartPageHintTimer();
    // The page-hint timer's identifier among the editor's window timers.
    static constexpr int32_t kPageHintTimerId = 17;
    bool PageHintTimerActive() const { return pageHintTimer_.isActive(); }
    int32_t PageHintTimerInterval() const { return pageHintTimer_.interval(); }
    // A window timer ran out: the page-hint timer stops, hides the page hint and repaints.
    void TimerExpired(int32_t id);
    // The preview control that shows this editor's pages (not owned). Linking one unlinks the
    // preview linked before and the source the new preview showed; the link is cleared on both
    // sides when either editor is destroyed.
    void SetLinkedPreview(TWPCustomRtfEdit* preview);
    TWPCustomRtfEdit* LinkedPreview() const { return linkedPreview_; }
    // The editor whose pages this one shows as its preview (nil when none).
    TWPCustomRtfEdit* PreviewSource() const { return previewSource_; }
    // The linked preview (unless it is being destroyed) restarts its page-hint timer.
    void StartPreviewPageHintTimer();
    bool Destroying() const { return destroying_; }
    // Paints one displayed page on another canvas; Exception "Canvas may not be nil!".
    bool PaintPageOnCanvas(int32_t pageIndex, int32_t x, int32_t y, int32_t width, int32_t height, TCanvas* canvas,
                           uint32_t paintModes, int32_t xRes, int32_t yRes, int32_t clipTop, int32_t clipHeight,
                           uint16_t options);
    void DelayedReformat();
    // Lays out now what DelayedReformat left for the posted notification (nothing when no
    // reformat waits, during an update or without a window).
    void ReformatWaiting();
    void RefreshDisplay();
    // Codes -20..-10 choose a view, -4..0 set the preferences, others are a zoom percentage.
    void SetViewPreset(int32_t code);
    void LockViewPosition();
    void UnlockViewPosition(bool restore);
    int32_t LockViewCount() const { return lockView_.count; }
    void Resize();
    bool ShowPageHint = false;
    bool NoFocusDisplay = false;

    // --- notifications ---
    void ChangeNotification(int32_t kind, int32_t param);
    bool IsNotificationPending(int32_t kind) const;
    virtual void HandleNotification(int32_t kind, int32_t param);
    void NotifySelection() { ChangeNotification(6, 0); }
    // Carries out the posted notifications now (the event loop does it otherwise).
    static void ProcessPostedNotifications();
    // The type of the event that carries a posted notification, for those who watch the editors.
    static QEvent::Type NotificationEventType();
    bool NotifyAtOnce = false;
    bool AutoScroll = false;

    // --- scroll bars ---
    void UpdateScrollBar(bool horizontal);
    void UpdateScrollBars(bool horizontal) { UpdateScrollBar(horizontal); }
    // The SB_ codes of a scroll-bar message on the vertical or horizontal bar.
    enum TScrollCode : int32_t {
        SB_LINEUP = 0,
        SB_LINEDOWN,
        SB_PAGEUP,
        SB_PAGEDOWN,
        SB_THUMBPOSITION,
        SB_THUMBTRACK,
        SB_TOP,
        SB_BOTTOM,
        SB_ENDSCROLL
    };
    virtual void VScroll(int32_t code, int32_t thumbPosition);
    void HScroll(int32_t code, int32_t thumbPosition);
    // One wheel notch (down: towards the end of the text).
    void WheelStep(bool down);
    float VertScrollFactor = 1.0f, HorzScrollFactor = 1.0f;
    TScrollStyle ScrollBars = ssBoth;

    // --- view properties ---
    int32_t Zooming() const { return memo_->Zooming; }
    void SetZooming(int32_t value);
    int32_t CurrentZoom() const;
    int32_t LayoutMode() const { return memo_->LayoutMode; }
    void SetLayoutMode(int32_t value);
    TWPAutoZoom AutoZoom() const { return memo_->AutoZoom; }
    void SetAutoZoom(TWPAutoZoom value);
    bool WordWrap() const { return memo_->WordWrap(); }
    void SetWordWrap(bool value);
    int32_t PageColumns() const { return memo_->PageColumns; }
    void SetPageColumns(int32_t value);
    void SetOffsets(int32_t xOffset, int32_t yOffset, int32_t xBetween, int32_t yBetween);
    uint32_t ViewOptions() const { return memo_->ViewOptions(); }
    void SetViewOptions(uint32_t value);
    uint8_t EditBoxModes() const { return memo_->EditBoxModes; }
    void SetEditBoxModes(uint8_t value);
    void SetPaperColor(TColor value);
    void SetColorDesktop(TColor value);
    int32_t TopOffset() const { return memo_->TopOffset; }
    void SetTopOffset(int32_t value);
    int32_t LeftOffset() const { return memo_->LeftOffset; }
    void SetLeftOffset(int32_t value);
    // A long document is laid out in steps after its first screen: the count waits for the rest.
    int32_t PageCount() const
    {
        // A preview showing one page at a time counts the pages of the editor it shows.
        const TWPCustomRtfEdit* shown = memo_->SinglePageMode && previewSource_ ? previewSource_ : this;
        shown->memo_->FinishLayout();
        return shown->memo_->DisplayedPageCount();
    }
    int32_t PageNumber() const { return memo_->CurrentPage(); }
    void SetPageNumber(int32_t value);
    bool Transparent() const { return memo_->Transparent; }
    void SetTransparent(bool value);
    uint32_t FormatOptions();
    void SetFormatOptions(uint32_t value);

    // --- queries ---
    TParagraph* ActiveParagraph();
    // Exception "The ActiveParagraph has not been set. Please use CPPosition".
    void CheckActiveParagraph();
    int32_t CPPosition();
    void SetCPPosition(int32_t value);
    int32_t PosInPar();
    void SetPosInPar(int32_t value);
    int32_t SelStart();
    int32_t SelLength();
    char16_t CPChar();
    char16_t CPPrevChar();
    int32_t CPPageIndex();
    // The word at the insertion point; WordStart, WordLength and WordAfterDelimiter tell where.
    std::u16string GetWordAtCursor();
    int32_t WordStart = 0, WordLength = 0;
    bool WordAfterDelimiter = false;
    // Selects the first word after the selection (or the insertion point), across paragraphs.
    // False, with the insertion point at the end of the text, when no word follows.
    bool SelectNextWord();
    bool HideSelection();
    void SelectRange(int32_t start, int32_t length, bool repaint);
    void SelectAll() { SelectRange(0, INT32_MAX, false); }
    // Toggles or selects a table cell (nil: the cell of the cursor); nothing outside a table.
    void SelectCell(TParagraph* cell, bool extend);
    // The selected text as stored (UTF-16): no character is lost to a code page.
    std::u16string SelText();
    // Replaces the selection (or inserts at the cursor) with the text and selects it; a
    // protected selection stays as it is.
    void ReplaceSelection(const std::u16string& text);
    int32_t CountParagraphs();
    int32_t CountLines();
    int32_t CountWords();
    int32_t CountPages();

    // --- document operations ---
    bool CheckHasBody();
    // Types UTF-8 text at the cursor as the keyboard would.
    void InputString(const std::string& text);
    // Nested; only the outermost pair switches protection and the engine's update state, and
    // an EndUpdate without its BeginUpdate changes nothing.
    void BeginUpdate();
    void EndUpdate();
    int32_t UpdateCount() const { return updateCount_; }
    void ReformatAll(bool reformat, bool repaintCaret);
    void ClearDocument(bool keepStyles, bool keepPageSetup, bool setDefaultAttr);
    void Clear() { ClearDocument(false, false, false); }
    void ClearBody();
    bool Undo();
    bool Redo();
    bool CanUndo();
    // Deletes the selection unless protected text is in it; True when it went.
    bool DeleteSelection(bool keepUndo = false);
    // An edit field (a merge-field pair) at the cursor with the text inside; the opening object.
    // Protection and undo come back on every path.
    TWPTextObj* InsertEditField(const std::string& name, const std::u16string& text = u"",
                                const std::string& command = "");
    TWPTextObj* CurrentEditField();
    // Moves into the next (previous) edit field; name empty when there is none (the cursor stays).
    void NextEditField(bool fromStart, std::string& name);
    void PrevEditField(bool fromEnd, std::string& name);
    void MergeText(const std::string& namePattern, bool allBlocks = false)
    {
        MergeTextEx(namePattern, "", allBlocks);
    }
    // Fills matching merge fields through OnMailMergeGetText; undo and protection come back
    // on every path, and the caret and the selection stay where the user had them.
    void MergeTextEx(const std::string& namePattern, const std::string& sourcePattern, bool allBlocks);
    void DoMailMergeGetText(const std::string& fieldName, TWPMMInsertTextContents& contents);

    // --- loading and saving ---
    bool SaveToStream(TStream& stream, const std::string& format);
    bool SaveSelectionToStream(TStream& stream, const std::string& format);
    // A format holding ':' or '/' is a path: its extension is the format.
    bool LoadFromStream(TStream& stream, const std::string& format, bool clear);
    bool InsertFromStream(TStream& stream, const std::string& format);
    // Writes through a temporary file: on failure or abort the old file and LastFileName stay.
    // A file that cannot be made, or a write the file system refuses, raises with the reason
    // (EFOpenError, EWriteError); False when the writer itself gave up.
    bool SaveToFile(const std::string& fileName, bool onlySelection = false, const std::string& format = "");
    bool LoadFromFile(const std::string& fileName, bool clear = true, const std::string& format = "");
    std::string SaveToString(const std::string& format, bool onlySelection = false, bool extraOption = false);
    bool LoadFromString(const std::string& bytes, const std::string& format, bool clear = true);
    void Assign(TWPCustomRtfEdit& source);
    const std::string& LastFileName() const { return lastFileName_; }
    void SetLastFileName(const std::string& name);
    std::string TextLoadFormat() const { return memo_->TextLoadFormat; }
    void SetTextLoadFormat(const std::string& f) { memo_->TextLoadFormat = f; }
    std::string TextSaveFormat() const { return memo_->TextSaveFormat; }
    void SetTextSaveFormat(const std::string& f) { memo_->TextSaveFormat = f; }
    std::function<void(TWPCustomRtfEdit& sender, const std::string& fileName, const std::string& format,
                       TWPSaveToFileState state, bool& abort)>
        BeforeOverwriteFile;

    // --- caret and frame ---
    TWPCaret& Caret() { return caret_; }
    TWPDrawFrameVar& Frame() { return frame_; }
    // A ruler's dotted guide line over the pages, in viewport pixels; a change repaints the
    // strips of the old and the new line.
    void SetGuideLine(bool visible, TPoint from, TPoint to);
    bool GuideLineShown() const { return guideShown_; }
    void SetCaretDisabled(bool disabled);
    bool IsCaretDisabled() const { return memo_->EditOptionsEx & OptionBit(wpDisableCaret); }
    bool CaretBlinkOn() const { return blinkOn_; }

    // --- options and events ---
    uint32_t ClipboardOptions = 0;
    bool WantTabs = true, WantReturns = true, AllowMultiView = false;
    int32_t NumberingIndent = 360;
    uint32_t DialogSet = OptionBit(wpStartPrint);
    TNotifyEvent OnChange, OnChangeLastFileName, OnResize, OnChangeZooming, OnChangeViewMode, OnChangeSelection,
        OnUndoStateChanged, OnClear, AfterLoadText, OnWorkOnTextChanged, OnChangeCursorPos, OnPaint, OnEnter;
    std::function<void(TWPCustomRtfEdit& sender, TWPRTFDataCollection*& doc, TWPRTFProps*& props)>
        OnInitializeRTFDataObject;
    std::function<void(TWPCustomRtfEdit& sender, TWPRTFDataCollection& doc, TWPRTFProps& props)> OnInitializedRTFData;
    std::function<void(TWPCustomRtfEdit& sender, TWPRTFDataBlock* from, TWPRTFDataBlock* to, bool& allowed)>
        OnLeaveRTFDataBlock;
    std::function<void(TWPCustomRtfEdit& sender, TWPRTFDataBlock* block)> OnNewRTFDataBlock;
    std::function<void(TWPCustomRtfEdit& sender, TCanvas& canvas, TPoint topRight, int32_t pageNr, int32_t pageCount,
                       std::string& text, bool& ignore)>
        OnPaintPageHint;
    std::function<void(TWPCustomRtfEdit& sender, TScrollStyle bar, int32_t range, int32_t page, int32_t pos)>
        OnUpdateExternScrollbar;
    std::function<void(TWPCustomRtfEdit& sender, int32_t& kind, int32_t param)> OnDelayedUpdate, AfterDelayedUpdate;
    std::function<void(TWPCustomRtfEdit& sender, bool& abort)> BeforeEditBoxNeedFocus;
    std::function<void(TWPCustomRtfEdit& sender, const std::string& fieldName, TWPMMInsertTextContents& contents)>
        OnMailMergeGetText;
    std::function<void(TWPCustomRtfEdit& sender, const std::string& name, bool enter, TWPTextObj* field, bool& abort)>
        OnEditFieldFocus;
    std::function<void(TWPCustomRtfEdit& sender, int32_t dialog, bool& result)> OnOpenDialog;
    virtual bool OpenDialog(int32_t dialog);

    // The engine's document notifications (var code: 0 marks one handled).
    void DoEngineNotify(TWPNotifyCode& code, const TWPNotifyParam& param);
    void DoEnterEditor();
    void DoExitEditor();
    virtual void ActivateEditor(bool active);
    void DoChangeCursorPos()
    {
        if (OnChangeCursorPos) OnChangeCursorPos(*this);
    }
    void DoChangeSelection()
    {
        if (OnChangeSelection) OnChangeSelection(*this);
    }

    // --- strings, styles, page positions, spelling, stored document settings, auto-size ---
    // (rtf_edit_strings.cpp, rtf_edit_styles.cpp, rtf_edit_pages.cpp)
    bool LoadFromBuffer(const void* buffer, int64_t size, const std::string& format, bool clear);
    // The whole text in TextSaveFormat; SetAsString replaces it from TextLoadFormat.
    std::string GetAsString();
    void SetAsString(const std::string& text);
    bool InsertFromString(const std::string& text);
    // Saves and gives back the writing attributes (a symbol's insertion brackets them).
    void PushWritingAttr();
    void PopWritingAttr();
    // The paragraph style of the selected paragraphs (or the current one and the typing),
    // found or made by name; an empty name removes it.
    void ApplyParStyle(const std::string& styleName);
    std::string CurrentStyleName();
    std::string GetStyleName(int32_t number);
    // Scrolls the displayed page to the window top and puts the cursor on its first line.
    void GotoPage(int32_t index);
    // The insertion point in twips (x from the text area, y from the page); -1 without a page.
    int32_t CPXPosition();
    int32_t CPYPosition();
    // The line number of the insertion point in the text, and within its page.
    int32_t GetCPOffset();
    int32_t GetCPOffsetInPage();
    // Modes: 0 check from the word start, 1 thesaurus, 2 spell as you go on, 3 off (marks
    // removed), 4 setup. True when a handler (the editor's, else the environment's) ran.
    bool StartSpellCheck(int32_t mode);
    bool SpellAsYouGo() const { return spellAsYouGo_; }
    std::function<void(TWPCustomRtfEdit& sender, int32_t mode)> OnStartSpellCheck;
    // A merge field replacing the selection; the pair is marked as an edit field.
    TWPTextObj* InsertMergeField(const std::string& name, const std::u16string& text, bool noAdvance,
                                 const std::string& command = "");
    // A merge of the mail-merge provider: the view is not reformatted after it.
    void MergeTextFlagged(const std::string& namePattern, bool allBlocks);
    bool MergeFlagged() const { return mergeFlagged_; }
    // Page setup and variables: the editor's own until the document exists, then the document's.
    TTextHeader& Header();
    TWPRTFExtraDataCollection& RTFVariables();
    TWPPrintParameter& PrintParameter() { return memo_->PrintParameter; }
    // Asked by printing before the job starts and before each page: the handler may change the
    // printer's settings for the page and marks the fields it changed (wpPageSize ..., bits 0-3).
    enum : uint32_t { wpPageSize = 1u << 0, wpOrientation = 1u << 1, wpPaperTay = 1u << 2, wpDuplexMode = 1u << 3 };
    std::function<void(TWPCustomRtfEdit& sender, TWPPrintParameter& printParameter, TPrinterService& printer,
                       bool beforeStartDoc, TPrinterSettings& deviceMode, int32_t paintPageNumber,
                       TParagraph* startPar, int32_t startPosInPar, const TWPDisplayedPage& paintPage,
                       TWPVirtPage* rtfPage, uint32_t& changeFields)>
        OnSetupPrinterEvent;
    // Printing sets the printer up for every page when a handler wants to, or when the print
    // options do not keep the printer's own defaults.
    bool SetsUpPrinterPerPage(uint16_t printOptions) const;
    // Painted tiled behind the pages (the desk is then left unpainted); nil: none.
    std::shared_ptr<const TGraphic> BackgroundGraphic;
    // Fits the window to the text in the normal layouts when EditBoxModes ask for it.
    void AutoSizeEditBox();
    std::function<void(TWPCustomRtfEdit& sender, int32_t& width, int32_t& height, bool& change)>
        OnEditBoxChangeWidth, OnEditBoxChangeHeight;
    // The document's readers and writers reach these through it (wired when it is made).
    std::function<void(TWPCustomRtfEdit& sender, TWPTextObj& object, bool& dontSave)> OnPrepareImageForSaving;
    std::function<void(TWPCustomRtfEdit& sender, TWPCustomTextWriter* writer, TWPTextObj& object)> AfterImageSaving;
    // Events the engine or the document keeps: the editor hands them on. Without a document an
    // empty handler for the document changes nothing (no document is made for it).
    void SetBeforeDestroyPaintPage(decltype(TWPRTFEnginePaint::BeforeDestroyPaintPage) handler);
    void SetOnPaintExternPage(decltype(TWPRTFEnginePaint::OnPaintExternPage) handler);
    void SetOnGetSpecialText(TWPRTFDataCollection::TGetSpecialTextEvent handler);
    std::function<void(TWPCustomRtfEdit& sender, const std::string& loadPath, TWPTextObj& object,
                       const std::string& url, bool& ok)>
        OnRequestHTTPImage;
    std::function<void(TWPCustomRtfEdit& sender, const std::string& loadPath, const std::string& url,
                       std::string& loaded, bool& ok)>
        OnRequestHTTPString;

    // --- further published properties (rtf_edit_published.cpp) ---
    // Kept by the engine: page offsets and gaps (twips), the resize percentage, colours, the
    // edit options, what counts as protected and the spelling settings.
    int32_t XOffset() const { return memo_->XOffset; }
    int32_t YOffset() const { return memo_->YOffset; }
    int32_t XBetween() const { return memo_->XBetween; }
    int32_t YBetween() const { return memo_->YBetween; }
    int32_t Resizing() const { return memo_->Resizing; }
    void SetResizing(int32_t percent);
    TColor PaperColor() const { return memo_->PaperColor; }
    TColor ColorDesktop() const { return memo_->DeskColor; }
    uint32_t EditOptions() const { return memo_->EditOptions; }
    void SetEditOptions(uint32_t value) { memo_->EditOptions = value; }
    uint32_t EditOptionsEx() const { return memo_->EditOptionsEx; }
    void SetEditOptionsEx(uint32_t value) { memo_->EditOptionsEx = value; }
    TProtectProp ProtectedProp() const { return memo_->ProtectedProp; }
    void SetProtectedProp(TProtectProp value) { memo_->ProtectedProp = value; }
    TWPSpellCheckStrategie SpellCheckStrategie() const { return memo_->SpellCheckStrategie; }
    void SetSpellCheckStrategie(TWPSpellCheckStrategie value) { memo_->SpellCheckStrategie = value; }
    uint16_t SpellIgnoredForObj() const { return memo_->SpellIgnoredForObj; }
    void SetSpellIgnoredForObj(uint16_t types) { memo_->SpellIgnoredForObj = types; }
    // The editor's own until the document exists, then the document's.
    uint32_t FormatOptionsEx();
    void SetFormatOptionsEx(uint32_t value);
    TWPObjectWriteRTFModeGlobal WriteObjectMode();
    void SetWriteObjectMode(TWPObjectWriteRTFModeGlobal value);
    // How special text shows, kept by the document (made when first asked for).
    TCharacterAttrTags& InsertPointAttr() { return SpecialTags(wpsca::InsertPoint); }
    TCharacterAttrTags& HyperlinkTextAttr() { return SpecialTags(wpsca::Hyperlink); }
    TCharacterAttrTags& BookmarkTextAttr() { return SpecialTags(wpsca::Bookmark); }
    TCharacterAttrTags& SPANObjectTextAttr() { return SpecialTags(wpsca::SPANObject); }
    TCharacterAttr& HiddenTextAttr() { return RTFData()->SpecialAttr(wpsca::HiddenText); }
    TCharacterAttr& AutomaticTextAttr() { return RTFData()->SpecialAttr(wpsca::AutomaticText); }
    TCharacterAttr& ProtectedTextAttr() { return RTFData()->SpecialAttr(wpsca::ProtectedText); }
    TCharacterAttr& FieldObjectTextAttr() { return RTFData()->SpecialAttr(wpsca::FieldObject); }
    // A thin frame around the editor (bsSingle) or none.
    enum TBorderStyle : uint8_t { bsNone = 0, bsSingle };
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    // The editor lost the focus.
    TNotifyEvent OnExit;

    // --- printing on the environment's printer (rtf_edit_print.cpp) ---
    // Opens the job, or joins the open one (False then). False without a printer.
    bool BeginPrint(const std::string& title = "", int32_t pageIndex = 0);
    // True when the job closed (or none was open).
    bool EndPrint();
    // Pages from 1, in either direction, inside the open job or one of its own; True when
    // every page asked for was printed. Exception on a nested call.
    bool PrintPages(int32_t fromPage, int32_t toPage);
    bool PrintPage(int32_t pageNo, int32_t x, int32_t y, uint16_t options);
    // Paper, orientation, duplex and tray of the printer for displayed page pageIndex
    // (from 0); width and height in twips, 0 to take them from the page.
    void SetupPrinterForPage(TPrinterService& printer, int32_t pageIndex, int32_t width, int32_t height);
    // A page list ("3,1-2,7-5") in one job, else the pages PrintParameter's PageSides ask for.
    bool Print(const std::string& pageList = "");
    // Prints what the print dialog's answer asks for: all pages or a range, of the document or
    // of the selection, with copies collated or not; the document first takes the printer's
    // paper when it nearly matches.
    bool PrintAnswer(const TPrintQuestion& answer);
    // The target takes the printer's paper and orientation when its page is within 1 twip of
    // the paper in either side or lies the other way round; True when it changed.
    bool AdoptPrinterPaper();
    TWPPrintJob& PrintJob() { return printJob_; }
    TWPPaperDefinitionCollection& PaperList() { return paperList_; }

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    // This editor became the preview of another editor, or stopped being one (PreviewSource
    // tells which); a preview borrows its source's document only while it is linked.
    virtual void PreviewSourceChanged() { }

private:
    // After an undo or redo that moved the caret to another text (a header, the body) than
    // before: the view and the window follow it.
    void FollowActiveBlock(const TWPRTFDataBlock* before);
    // The merge fields of the document, by their block and pair number (none without a merge
    // callback); an undo or a redo that brings one back fills it as a merge fills it now: it
    // was away while the records changed.
    using TMergeFieldKeys = std::vector<std::pair<const void*, int32_t>>;
    TMergeFieldKeys MergeFieldKeys();
    void RefillReturnedMergeFields(const TMergeFieldKeys& before);
    bool BeginPrintJob(const std::string& title, int32_t pageIndex, bool fromPrintPages);
    TWPPrintJob printJob_;
    TWPPaperDefinitionCollection paperList_ {this};
    struct Windowless { };
    TWPCustomRtfEdit(QWidget* parent, Windowless);
    void WireEngine();
    void InitializeDocument();
    void HandleScrollAction(bool horizontal, int action);
    void PaintNow();
    void AutoScrollStep(int32_t kind);
    void AfterScroll();
    // A selection is saved from, and inserted text goes into, the block the cursor is in: in
    // page layout that may be a header or footer while the engine shows the body.
    bool SaveThrough(TStream& stream, const std::string& format, bool selection);
    bool LoadAtCursor(TStream& stream, bool insert, const std::string& format,
                      const TWPRTFEngineBasis::TWPLoadCallback& callback = nullptr);
    void UpdateCaret();
    bool CaretMustHide();
    void ScrollBarsBoth()
    {
        UpdateScrollBar(true);
        UpdateScrollBar(false);
    }

    std::unique_ptr<TWPRTFEnginePaint> memo_;
    TWPCaret caret_;
    TWPDrawFrameVar frame_;
    TPoint guideFrom_, guideTo_;
    bool guideShown_ = false;
    std::vector<TWPEditBoxLinkCollection*> linkCollections_;
    bool destroying_ = false;
    bool painted_ = false;
    bool windowless_ = false;
    bool windowCreated_ = false;
    bool dataInitialized_ = false;
    bool readonly_ = false;
    bool inResize_ = false;
    bool inReformatNotification_ = false;
    bool caretUpdatePostponed_ = false;
    TWPTextObj* openingHyperlink_ = nullptr;
    bool updatingScrollBars_ = false;
    bool blinkOn_ = true;
    int32_t updateCount_ = 0;
    int32_t autoZoomPreference_ = 3;
    int32_t pageLayoutPreference_ = wplayFullLayout;
    int32_t autoScrollSteps_ = 0;
    TCanvas* paintBuffer_ = nullptr;
    TParagraph* rememberedPar_ = nullptr;
    uint64_t rememberedGeneration_ = 0;  // of the document's tree when rememberedPar_ was taken
    std::array<bool, 201> pending_ {};
    struct {
        int32_t count = 0;
        int32_t top = 0;
        int32_t unzoomedTop = 0;
        int32_t left = 0;
        double zoom = 1.0;
    } lockView_;
    uint32_t formatOptions_ = 0;
    std::string lastFileName_;
    QTimer pageHintTimer_;
    QTimer blinkTimer_;
    TWPCustomRtfEdit* linkedPreview_ = nullptr;
    TWPCustomRtfEdit* previewSource_ = nullptr;

    // ===== Editing operations: paired objects, fields, links, paragraph attributes and pictures
    // (rtf_edit_objects.cpp), tables (rtf_edit_tables.cpp) =====
public:
    // Mode bits of InsertTextObjectPair: enclose the selection (it stays selected), replace
    // it, leave the cursor after the opening marker, add cursor markers at both markers, add
    // cursor markers at both ends of the enclosed text.
    static constexpr uint32_t kPairEnclose = 1, kPairReplace = 2, kPairCursorInside = 4, kPairMarkObjects = 8,
                              kPairMarkText = 16;
    // Nil without a body. Protection is off and one undo group is open for the duration.
    TWPTextObj* InsertTextObjectPair(TWPTextObjType type, const std::string& name, uint32_t mode,
                                     const std::string& source);
    TWPTextObj* InsertBookmark(const std::string& name, bool cursorInside);
    // Kinds 0..6: "PAGE", "NEXTPAGE", "PRIORPAGE", "NUMPAGES", "DATE", "TIME", "SECTIONPAGES".
    TWPTextObj* InsertStandardField(int32_t kind, const std::string& params);
    TWPTextObj* InsertTextField(const std::string& name, const std::string& params);
    TWPTextObj* InsertHyperlink(const std::u16string& text, const std::string& url);
    // A selection that is exactly one link gets the new target; any other becomes a link.
    TWPTextObj* MakeHyperlink(const std::string& url);
    // The link of the opening marker goes to the address from now on, as one undo step; a link
    // whose text was its address keeps its text. Nothing changes for the address it has.
    void SetHyperlinkAddress(TWPTextObj& open, const std::string& url);
    void RemoveHyperlink(bool withText);
    TWPTextObj* CurrentHyperlink();
    // The opening marker of the innermost pair of the kind around the position; nil when none.
    TWPTextObj* FindEnclosingObject(TParagraph* par, int32_t pos, TWPTextObjType type);
    TWPTextObj* EnclosingObjectAtCursor(TWPTextObjType type);
    TWPTextObj* ObjectAtPoint(int32_t x, int32_t y, TWPTextObjType type, TParagraph*& par, int32_t& pos);
    // Types: bit n = kind n; maxCount <= 0 collects every enclosing pair. The innermost one.
    TWPTextObj* FindEnclosingObjects(TParagraph* par, int32_t pos, std::vector<TWPTextObj*>& list, uint16_t types,
                                     int32_t maxCount);
    bool ObjectCharAt(int32_t x, int32_t y, TWPTextObj*& object);
    // Paragraph attributes of the selection, else of the current paragraph and the typing.
    bool GetParAttr(int32_t id, int32_t& value);
    void SetParAttr(int32_t id, int32_t value);
    void SetParAttrBits(int32_t id, uint32_t bits);
    void ClearParAttrBits(int32_t id, uint32_t bits);
    void DeleteParAttr(int32_t id);
    void AddTabStop(int32_t position, TTabKind kind, int32_t fill, int32_t fillColor);
    void DeleteTabStop(int32_t position);
    // A picture object of the class registered for the file's extension, sized from the file
    // unless linked; nil when no class takes the extension.
    std::shared_ptr<TWPObject> CreateImageObjectFromFile(const std::string& fileName, bool linked);
    // Inserts the object at the cursor (a selection goes) at its size, as one undo step; nil
    // when nothing went in.
    TWPTextObj* InsertImageObject(std::shared_ptr<TWPObject> object);
    // A picture file at the cursor: nil (nothing inserted) when it holds no readable picture.
    TWPTextObj* InsertImageFromFile(const std::string& fileName, bool linked = false);
    // A picture of the body with text flowing round it beside its paragraph (around), or back
    // in its line (not around), as one undo step; it stays where it stands on its page.
    // False when nothing changed.
    bool WrapTextAroundPicture(TWPTextObj& picture, bool around);
    bool IsAtEndOfText();
    bool IsEmpty();
    // Exception "Undefined ActiveText - please use CheckHasBody()" when there is none.
    TWPRTFDataBlock* ActiveText();

    // Tables: the table, row and cell of the cursor (nil outside a table).
    TParagraph* ActiveTable();
    TParagraph* ActiveRow();
    TParagraph* ActiveCell();
    bool InTable() { return ActiveTable() != nullptr; }
    // The first table of the text with an empty name, else the table of that name.
    TParagraph* FindTable(const std::string& name);
    // Called for every new cell: row kind (-1 header, -2 footer, else from 1), column from 1.
    using TCellCallback = std::function<void(int32_t rowKind, int32_t column, TParagraph& cell)>;
    // Options of InsertTable: borders, a header row, a footer row, always a new table, the
    // cursor into the last new cell, a new table at the end of the text (the result is then
    // the table), cells without the writing attributes.
    static constexpr uint8_t kTableBorders = 1, kTableHeader = 2, kTableFooter = 4, kTableAlwaysNew = 8,
                             kTableCursorToLast = 16, kTableAtEnd = 32, kTableNoCharAttr = 64;
    TParagraph* InsertTable(int32_t columns, int32_t rows, const TCellCallback& cellCallback = nullptr,
                            const TWPTextStyle* rowStyle = nullptr, uint8_t options = 0);
    void InsertTableAtCursor(int32_t columns, int32_t rows, bool setBorders);
    bool InsertRowAfter() { return InsertRow(false); }
    bool InsertRowBefore() { return InsertRow(true); }
    bool DeleteRow();
    bool DeleteColumn();
    bool SplitColumn();
    bool SplitCells();
    bool CombineCells();
    // Width < 0 keeps the widths.
    void SetOuterBorder(bool on, int32_t width);
    void ConvertTableWidthsToPercent(bool convert);

private:
    bool InsertRow(bool before);
    // The cells carrying the table-selection mark, in text order.
    std::vector<TParagraph*> SelectedCells();

    // ===== Input: typed text and keys (rtf_edit_keyboard.cpp), the mouse (rtf_edit_mouse.cpp),
    // the clipboard (rtf_edit_clipboard.cpp) and input methods (rtf_edit_input_method.cpp) =====
public:
    // Types text at the cursor as the keyboard does: 8 deletes before the cursor, 127 after
    // it, 13 starts a paragraph, 12 a page, 10 a line; every other character goes in as it is.
    void InputText(const std::u16string& text);
    // At most this many typed characters wait to go in together; a zero-delay flush is posted
    // for them and every other input handler flushes first.
    static constexpr size_t kMaxPendingInput = 10;
    void FlushPendingInput();
    // The keyboard handlers as a key press reaches them: the virtual key (set to 0 when
    // handled) and then each typed character.
    void KeyDown(uint16_t& key, TShiftState shift);
    // The modifiers a typed character is read with: the key event's, or those held now.
    TShiftState HeldForTyping() const;
    void KeyPress(char16_t& key);
    void DoCompleteWord(char16_t& lastChar);
    // Refreshes what depends on the selection and the clipboard (the cut, copy and paste
    // commands of a full editor); nothing here.
    virtual void UpdateClipboardState() { }
    // The command state a full editor shows; nothing here but the undo event.
    virtual void UpdateParagraphState() { }
    virtual void UpdateCharacterState() { }
    virtual void UpdateUndoState()
    {
        if (OnUndoStateChanged) OnUndoStateChanged(*this);
    }
    // A combo box of a tool bar chose a font, size, colour, alignment or style (Kind 1-12).
    // This editor has no tool bars: the full editor applies the choice.
    virtual void ExecuteComboCommand(QObject* sender, uint8_t& kind, const std::string& text,
                                     int32_t value)
    {
        (void)sender, (void)kind, (void)text, (void)value;
    }
    bool CompletingWord() const { return completingWord_; }
    bool TypingHyperlink() const { return typingHyperlink_; }
    // The last count typed characters in typing order, back to the last navigation.
    std::u16string LastTypedChars(int32_t count) const;
    std::function<void(TWPCustomRtfEdit& sender, uint16_t& key, TShiftState shift)> OnKeyDown;
    std::function<void(TWPCustomRtfEdit& sender, char16_t& key)> OnKeyPress;
    std::function<void(TWPCustomRtfEdit& sender, char16_t& lastChar)> AfterCompleteWordEvent;

    // The mouse: window points of the viewport.
    bool MoveCursorToPoint(int32_t x, int32_t y, bool extend);
    // hitFlags 2: any text block under the point, not only the one being edited.
    bool TextPositionAt(int32_t x, int32_t y, TParagraph*& par, int32_t& pos, int32_t hitFlags = 0);
    // Where a character stands on the window (caretMode: the caret's rectangle there).
    bool GetCharRect(TParagraph* par, int32_t pos, int32_t& x, int32_t& y, int32_t& w, int32_t& h, bool caretMode);
    // Whether a laid-out page lies under the point, and the point on it in twips from its corner.
    bool PointToPage(int32_t x, int32_t y, int32_t& pageX, int32_t& pageY);
    // The paragraph at the top of the window (beside a page: that page's), else the text's first.
    TParagraph* TopVisibleParagraph();
    // A click on a hyperlink: its text and its target.
    std::function<void(TWPCustomRtfEdit& sender, const std::u16string& text, const std::string& target, int32_t tag)>
        HyperLinkEvent;
    // The hyperlink whose HyperLinkEvent is running (none outside it).
    TWPTextObj* OpeningHyperlink() const { return openingHyperlink_; }
    // The second press counts as a double click within this time (ms) and 2 px of the first;
    // a third such press selects the paragraph.
    int32_t DoubleClickTime = 0;
    // After an object was selected or a selection extended, a press starts no new selection
    // for this long (ms, on the engine's clock).
    static constexpr uint32_t kSelectionLockOut = 300;
    // The next press, move and release do nothing (a dialog closed by a click).
    void BlockNextMouseClick();
    bool MouseBlocked() const { return mouseBlocked_; }
    // Whether a press in the selection followed by a move starts dragging the selection.
    void DoQueryDrag(bool& doIt, int32_t x, int32_t y);
    std::function<void(TWPCustomRtfEdit& sender, bool& doIt, int32_t x, int32_t y)> OnQueryDrag;
    // Object events; x, y relative to the object's corner when its rectangle is known.
    std::function<void(TWPCustomRtfEdit& sender, TWPTextObj* object, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers, int32_t x, int32_t y)>
        OnTextObjectMouseDown;
    std::function<void(TWPCustomRtfEdit& sender, TWPTextObj* object, bool& ignore)> OnTextObjectClick,
        OnTextObjectDblClick, BeforeObjectSelection;
    std::function<void(TWPCustomRtfEdit& sender, TWPTextObj* object)> AfterObjectSelection, OnTextObjectMove;
    // A double click in the top (bottom) margin of a page without a header (footer); a range
    // other than wpraIgnored afterwards creates it.
    std::function<void(TWPCustomRtfEdit& sender, TWPPagePropertyKind kind, TWPPagePropertyRange& range)>
        OnClickCreateHeaderFooter;
    // The context menu (keyboard request: the caret's point); handled stops it.
    std::function<void(TWPCustomRtfEdit& sender, QPoint point, bool& handled)> OnContextPopup;
    // The mouse rests on text with a hot style or hint: a link, protected or hidden text, a field.
    std::function<void(TWPCustomRtfEdit& sender, TWPTextObj* object, TParagraph* par, int32_t pos)> OnActivateHint;
    // Words the application calls links though no link marks them: it gets the word around
    // the mouse (bounded by spaces) and may move its start and length.
    std::function<void(TWPCustomRtfEdit& sender, TParagraph* par, int32_t& start, int32_t& length, bool& isLink)>
        OnTestForLinkEvent;
    // The text of such a link at the position; empty when there is none.
    std::u16string TestForLink(TParagraph* par, int32_t pos);
    TCursor HyperLinkCursor = crHandPoint;
    TCursor TextObjectCursor = crArrow;
    // A release on a text object (or inside a pair) of a kind in ClickableCodes (bit n: kind n).
    uint32_t ClickableCodes = 1u << wpobjHyperlink;
    std::function<void(TWPCustomRtfEdit& sender, TParagraph* par, int32_t pos, int32_t x, int32_t y,
                       Qt::MouseButton button, Qt::KeyboardModifiers modifiers, TWPTextObj* object)>
        OnClickHotText;
    // A left click in text (no drag): the text object there, or the field or link around the
    // place (nil when none), and the place.
    std::function<void(TWPCustomRtfEdit& sender, TWPTextObj* object, TParagraph* par, int32_t pos)> OnClickText;
    // The mouse moved over an object, or released while an object is selected (as the press).
    std::function<void(TWPCustomRtfEdit& sender, TWPTextObj* object, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers, int32_t x, int32_t y)>
        OnTextObjectMouseMove, OnTextObjectMouseUp;
    // The word under a press (the right button: for the application's own menu). The handler
    // may change its text or attribute word; abort ends the press there.
    std::function<void(TWPCustomRtfEdit& sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int32_t x,
                       int32_t y, TParagraph* par, int32_t start, int32_t offset, int32_t length, std::u16string& text,
                       uint32_t& charAttr, bool& abort)>
        OnMouseDownWord;
    bool DoMouseDownWord(TParagraph* par, int32_t pos, int32_t x, int32_t y, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button);
    // Opened by the right button on a picture (not owned).
    QMenu* GraphicPopupMenu = nullptr;
    // A click (page of the press, viewport point); ignore stops the link handling after it.
    std::function<void(TWPCustomRtfEdit& sender, int32_t page, int32_t x, int32_t y, bool& ignore)> OnClick, OnDblClick;
    // A single click opens a link (else a double click does).
    bool OneClickHyperlink = true;
    // The sizing handle (1 top-left, clockwise to 8 left) and its cursor.
    static TCursor SizingCursor(int32_t handle);
    // The outline a resting mouse shows on the selected object over a field (none: empty).
    // Ending it tells whether one was shown.
    QRect HoverFrameRect() const;
    bool EndHoverFrame();
    // Table borders and the object frame as the mouse left them (for the views and tests).
    int32_t TableBorderMode() const { return borderMode_; }
    bool BorderDragging() const { return borderDragging_; }
    // The auto-scroll timer's period while the mouse rests beyond the edge, in ms.
    int32_t AutoScrollInterval = 50;

    // The clipboard, through the shared adapter. Copy places the selection (or the whole
    // active text) in every format the options allow and tells whether any was placed; Cut
    // deletes only what was placed; Paste takes the best format there.
    bool Copy(bool allText = false);
    bool Cut();
    bool Paste();
    std::function<void(TWPCustomRtfEdit& sender, bool& doIt)> BeforeCopyText, BeforeCutText;
    std::function<void(TWPCustomRtfEdit& sender, bool inCut)> AfterCopyToClipboard;
    // Sees each pasted text once it is read and before it goes in: par is the first paragraph
    // of loadedText; clearing loadedText pastes nothing.
    std::function<void(TWPCustomRtfEdit& sender, TWPRTFDataCollection& data, TParagraph* par, TStream& stream,
                       TWPCustomTextReader& reader, bool onlyBodyText, TWPRTFDataBlock*& loadedText)>
        BeforePasteText;
    // May replace the picture about to be pasted, or clear it so that nothing is pasted.
    std::function<void(TWPCustomRtfEdit& sender, TWPRTFDataCollection& data,
                       std::shared_ptr<IWPEmbeddedObject>& picture)>
        BeforePasteImage;
    // A picture object of the document at the image's own size (nil without an object registry).
    std::shared_ptr<IWPEmbeddedObject> PictureObject(const QImage& image);

    // Drag and drop (rtf_edit_drag_drop.cpp). With AcceptFiles a dropped local file is
    // inserted: RTF, HTML and text as text, any other file as a picture when it is one.
    bool AcceptFiles = false;
    uint32_t AcceptFilesOptions = 0;
    std::function<void(TWPCustomRtfEdit& sender, const std::string& fileName, bool& proceed)> OnDropFile;
    // Asked for a drag the editor would refuse; it may accept it.
    std::function<void(TWPCustomRtfEdit& sender, const QMimeData& data, int32_t x, int32_t y, bool& accept)> OnDragOver;
    bool StartTextDrag();
    // The drop handlers, at viewport points. source is the editor the drag started in (nil:
    // from outside any editor); the window's drag events take it from the drag. Text dragged
    // within an editor moves (copy: stays), from another editor it is copied, or moved when
    // that editor has wpcoAlwaysDeleteInDragSource.
    bool DragOver(TWPCustomRtfEdit* source, const QMimeData& data, int32_t x, int32_t y);
    bool DragDrop(TWPCustomRtfEdit* source, const QMimeData& data, int32_t x, int32_t y, bool copy = false);
    std::function<void(TWPCustomRtfEdit& destination, int32_t x, int32_t y, TParagraph* par, int32_t pos,
                       TWPCustomRtfEdit* source, bool& abort)>
        BeforeDropText;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;

public:
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    const QString& Preedit() const { return preedit_; }
    // The composed text's cursor position (characters into it) and its formats.
    int32_t PreeditCursor() const { return preeditCursor_; }
    // Where the composed text stands on the window while it is shown (empty otherwise).
    QRect PreeditRect() const;

private:
    void AddTyped(char16_t c);
    void Move(uint8_t code, bool selecting);
    void AfterInput();
    void PostFlush();
    void RecordLinkMarkersUndo(TParagraph& par);
    void StartTypedHyperlink(int32_t count);
    void FinishTypedHyperlink();
    int32_t CountWordEnd();
    void CtrlBackspace();
    void TabKey(TShiftState shift);
    void SelectWordAtPoint(int32_t x, int32_t y);
    // The hit test at a viewport point: flags 0x200 left of the line (the selection bar),
    // 0x1000 over a character, table border codes, sizer 1..8 on a selected object's handle.
    struct THit {
        int32_t page = -1, sizer = 0;
        uint16_t flags = 0;
        TWPTextObj* object = nullptr;
        TParagraph* par = nullptr;
        int32_t pos = 0;
    };
    THit HitTest(int32_t x, int32_t y);
    void ClickText(const THit& hit);
    uint32_t MouseNow() const;
    void HoverAt(int32_t x, int32_t y);
    // Extends the selection to the end (or start) of the paragraph beside the mouse in a margin.
    void ExtendToParagraphEdge(int32_t x, int32_t y);
    bool DoDblClick(int32_t x, int32_t y, const THit& hit);
    bool SelectObjectWithMouse(TWPTextObj* object);
    bool StartFrame(TWPTextObj* object, int32_t handle, int32_t x, int32_t y);
    // Where an object's frame starts on the window; false when it is not shown.
    bool ObjectFrameRect(TWPTextObj* object, int32_t& x, int32_t& y, int32_t& w, int32_t& h);
    void UpdateHoverFrame(const THit& hit);
    TWPTextObj* hoverFrameObject_ = nullptr;
    void FinishFrame();
    // A positioned object framed to a new place (and size) on its page.
    bool PlacePositionedObject(TWPTextObj& object, bool resizing, bool undo);
    void StartBorderDrag(int32_t x);
    void DropBorder(int32_t x, int32_t y, bool ctrl);
    void AutoScrollTick();
    bool ClickHyperlink(int32_t x, int32_t y);
    // Hot styles and hints of the text under the resting mouse (rtf_edit_hot_text.cpp).
    void HoverHotText(const THit& hit);
    bool ClickHotText(const THit& hit, int32_t x, int32_t y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    bool PopupGraphicMenu(const THit& hit, QPoint at);
    bool DoClick(int32_t page, int32_t x, int32_t y);
    bool OpenTestedLink(int32_t x, int32_t y);
    bool ToggleGroupAt(const THit& hit, int32_t x, int32_t y);
    bool PlaceOnClipboard(bool allText, bool inCut);
    // spare: a picture the reader may use for an image whose file it does not read.
    bool PasteText(const std::string& bytes, const std::string& format,
                   std::shared_ptr<IWPEmbeddedObject> spare = nullptr);
    void DoBeforePasteText(TStream& stream, TWPCustomTextReader& reader, bool onlyBody, TWPRTFDataBlock*& block);
    // fitTextArea: a picture larger than the page's text area is made smaller to fit it.
    bool PastePicture(const QImage& image, bool fitTextArea = true);
    static bool DeleteDraggedText(TWPCustomRtfEdit& editor);
    // Inserts at the cursor, into the block the cursor is in.
    bool InsertDropped(const std::string& bytes, const std::string& format);
    bool DropForeignText(const QMimeData& data, TParagraph* par, int32_t pos);
    bool DropFile(const QString& file, int32_t x, int32_t y);
    // The text position of a drop point: with wpAllowDrawDropBetweenTextBlocks in the header,
    // footer or body under it, else in the text being edited.
    bool DropPointAt(int32_t x, int32_t y, TParagraph*& par, int32_t& pos);
    bool TakesDropInto(TWPRTFDataBlock* block);
    // Scrolls when dragged text is held at the window's edge; true there.
    bool DragScroll(int32_t x, int32_t y);
    void StopDragScroll();
    int32_t dragScrollKind_ = 0;
    // A dropped picture file placed on its page or paragraph at the drop point.
    bool DropPositionedPicture(const std::string& fileName, int32_t x, int32_t y);

    std::array<char16_t, 41> typedRing_ {};
    int32_t typedIndex_ = 0;
    bool typingHyperlink_ = false;
    bool completingWord_ = false;
    bool flushPosted_ = false;
    // The modifiers of the key event being handled: what its characters mean is decided by the
    // keys held when it was pressed, not by those held when a busy window gets to it.
    std::optional<TShiftState> eventShift_;
    bool inMouseDown_ = false;
    bool mouseSelecting_ = false;
    bool mouseDragStarted_ = false;
    int32_t pressX_ = 0, pressY_ = 0;
    bool dragCandidate_ = false;
    TParagraph* dropPar_ = nullptr;
    int32_t dropPos_ = 0;
    bool mouseBlocked_ = false;
    bool clickConsumed_ = false;
    int32_t clickCount_ = 0;
    uint32_t lockOutUntil_ = 0;
    uint16_t pressFlags_ = 0;
    TWPTextObj* pressObject_ = nullptr;
    TWPTextObj* frameObject_ = nullptr;
    TWPTextObj* frameMovedObject_ = nullptr;
    int32_t frameHandle_ = 0;  // 0: the frame moves the object
    int32_t frameDX_ = 0, frameDY_ = 0, frameStartX_ = 0, frameStartY_ = 0, frameStartW_ = 0, frameStartH_ = 0;
    int32_t borderMode_ = 0;
    TParagraph* borderCell_ = nullptr;
    TParagraph* rowSelectCell_ = nullptr;
    bool borderDragging_ = false;
    int32_t borderOrigin_ = 0, borderMin_ = 0, borderMax_ = INT32_MAX;
    QPoint autoScrollPoint_;
    int32_t mouseScrollKind_ = kAutoScrollDown;
    QTimer autoScrollTimer_;
    QString preedit_;
    int32_t preeditCursor_ = 0;
    QList<QInputMethodEvent::Attribute> preeditFormats_;
    QFont PreeditFont() const;
    // Paints the window with the composed text at the caret, the rest of its line pushed right.
    void PaintWithPreedit(QPainter& painter);

    // Kept until the document exists (then handed to it), and the state of the members above.
    std::unique_ptr<TTextHeader> storedHeader_;
    std::unique_ptr<TWPRTFExtraDataCollection> storedVariables_;
    std::vector<uint32_t> writingAttrStack_;
    bool spellAsYouGo_ = false;
    bool mergeFlagged_ = false;
    bool inAutoSize_ = false;
    void HandStoredSettings(TWPRTFDataCollection& doc);
    TCharacterAttrTags& SpecialTags(uint8_t index);
    uint32_t formatOptionsEx_ = 0;
    TWPObjectWriteRTFModeGlobal writeObjectMode_ = wobRTF;
    TBorderStyle borderStyle_ = bsNone;
};

}  // namespace ov
