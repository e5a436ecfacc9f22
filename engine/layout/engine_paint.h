// TWPRTFEnginePaint: the layout and paint engine that an editor control or a rich-text label
// owns - its defaults, the handler of the document's notifications, paragraph measuring with
// the font cache, character appearance and the texts of fields and page numbers.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/layout/displayed_page.h"
#include "engine/layout/engine_basis.h"
#include "engine/layout/font_cache.h"
#include "engine/model/char_attr_record.h"
#include "engine/model/special_char_attr.h"
#include "engine/model/text_obj.h"
#include "engine/layout/virt_page.h"
#include "platform/gfx/canvas.h"

namespace ov {

class TCanvas;
class TWPBlockPages;
class TWPCharAttrStack;
class TWPVirtPage;
class TWPRTFDataCursor;
class IWPCursorEngine;

enum TWPAutoZoom : uint8_t {
    wpAutoZoomOff = 0,
    wpAutoZoomWidth,
    wpAutoZoomFullPage,
    wpAutoZoomAdjustColumnCount,
    wpAutoZoomAsManyAsPossibleInRow
};
inline constexpr int32_t wplayFullLayout = 7;

// The appearance of one character as the painters and field texts need it.
struct TWPCharPaintInfo {
    TCharacterAttr* AppliedAttr = nullptr;
    int32_t UnderlineMode = 0;
    uint32_t UnderlineColor = 0;
    int32_t StrikeMode = 0;
    bool UnderlineColorSet = false;
    bool Subscript = false;
    int32_t CapsMode = 0;
    // The missing symbol face whose codes are drawn as their characters (TWPFontKey::SymbolFace).
    uint8_t SymbolFace = 0;
    bool Hidden = false;
    bool Superscript = false;
    int32_t SpellMark = 0;
    uint8_t Effect = 0;
    uint32_t EffectColor = 0;
    uint32_t BackColor = 0x1FFFFFFF;
    bool HasBackColor = false;
    uint32_t TextColor = 0;
    int32_t FontSize = 0;
};

// Where GetPageNumberText and the "PAGE" field take their number in print mode.
struct TWPPrintPageInfo {
    bool UsePrintPageNumber = false;
    int32_t PageNumber = 0;  // 1-based
    int32_t PageCount = 0;
};

class TWPRTFEnginePaint;

// The laid-out body pages as the document's object operations see them (screen pixels).
class TWPEngineObjectLayout : public IWPObjectLayout {
public:
    explicit TWPEngineObjectLayout(TWPRTFEnginePaint& engine) : engine_(engine) { }
    TParagraph* ParagraphAtPageY(int32_t pageIndex, int32_t y, int32_t& parTop) override;
    int32_t ParagraphTopOnPage(const TParagraph& par, int32_t pageIndex) override;

private:
    TWPVirtPage* PageAt(int32_t pageIndex);
    TWPRTFEnginePaint& engine_;
};

class TWPRTFEnginePaint : public TWPRTFEngineBasis {
public:
    TWPRTFEnginePaint();
    ~TWPRTFEnginePaint() override;

    // --- the paint lock ---
    virtual void EnterPaintLock();
    virtual void LeavePaintLock();
    virtual void GetFontNameSubstitute(const std::string& name, std::string& result) const;

    // The document's cursor bound to this engine (protection, caret and page questions reach it).
    TWPRTFDataCursor& BoundCursor() { return Cur(); }

    // --- notifications ---
    void RTFDataNotify(TWPNotifyCode code, const TWPNotifyParam& param) override;
    bool IsBlockDisplayed(TWPRTFDataBlock* block) override;
    void ReleaseRTFData() override;
    void ReformatAll(bool initAll, bool recheckWords) override;
    void ClearPageBuffers();
    // A page record that carries the host's objects is about to be discarded.
    void DestroyPaintPage(TWPDisplayedPage& record);

    // --- layout in steps: a long body is shown before all of it is laid out ---
    // ReformatAll, but a body of at least StepLayoutFromChars characters is laid out only as
    // far as the pages that reach down to document pixel bottom of the arranged view; the
    // rest waits for ContinueLayout.
    void ReformatAllFirstPages(bool initAll, bool recheckWords, int32_t bottom);
    // Lays out pages more pages (-1: all the rest) and renews the page table; true when no
    // step is left to take now (the body is laid out to its end, or an update bracket holds it).
    bool ContinueLayout(int32_t pages);
    // The body's pages end before its text does: the page count, the document's height and
    // positions after the last page are not known yet.
    bool LayoutUnfinished() const;
    // Before a question that needs every page.
    void FinishLayout() { ContinueLayout(-1); }
    // Before a question about displayed page index or the position's page.
    void EnsurePageLaidOut(int32_t index);
    void EnsurePositionLaidOut(TParagraph* par, int32_t pos);
    // Before the view moves down to document pixel bottom of the arranged pages.
    void EnsureHeightLaidOut(int32_t bottom);
    // Typed text asked for the pages around it to be laid out again (the document's reformat
    // page range) and the host has not done it yet: a paint must not show the edited
    // paragraph's stale lines, so it does this first. Both the host and the painter call it;
    // only the first call lays out, and it renews the page table and the arranged pages.
    void ReformatTypedPages();
    bool TypedReformatPending = false;
    int32_t StepLayoutFromChars = 200000;
    // Pages each step lays out (a few milliseconds of work).
    int32_t StepLayoutPages = 8;

    // --- measuring ---
    void InitializePar(TWPRTFDataBlock& block, TParagraph& par, int32_t fromPos, int32_t toPos) override;
    void BuildFontKey(const TWPCharAttrRecord& record, uint16_t pairState, TWPFontKey& key);
    void SetupCanvasFont(const TWPFontKey& key, TCanvas& canvas);
    // Makes the metrics of the working key available in FontCache (see the cache rules).
    const TWPFontCacheObject& SelectFont(TCanvas& canvas);
    // The layout resolution: the engine's own when set, else the document's.
    int32_t GetResolutionX();
    int32_t GetResolutionY();
    void SetResizing(int32_t percent);
    // The ANSI code page of the keyboard's input language.
    void UpdateKeyboardCodePage();
    uint32_t KeyboardCodePage = 1252;
    // The charset of KeyboardCodePage.
    int32_t KeyboardCharset = 0;

    // --- character appearance ---
    void GetCharPaintInfo(TParagraph& par, int32_t pos, TCanvas* canvas, bool hot, bool printing,
                          TWPCharPaintInfo& info, TWPCharAttrStack* stack, bool skipObjectScan, bool wantObject);
    TCharacterAttr* ResolveSpecialAttr(TCharacterAttr* attr, bool printing, TParagraph* par, int32_t pos);
    // The pair state at a position: the paragraph's stored state brought up to pos by the
    // paired objects before it.
    uint16_t PairStateAt(const TParagraph& par, int32_t pos) const;

    // --- field texts ---
    // Width and height in layout pixels; paintObject comes back as the object when it is
    // drawn as a picture, nil when it is drawn as text. canvas nil: measuring.
    void GetTextObjectText(TParagraph& par, int32_t pos, int32_t pageIndex, TWPVirtPage* page, int32_t& width,
                           int32_t& height, TWPTextObj*& paintObject, TCanvas* canvas, int32_t sectionId, bool& handled,
                           std::u16string& text);
    virtual void GetPageNumberText(int32_t number, TWPTextObj* textObject, std::u16string& text, int32_t sectionId,
                                   TWPVirtPage* page);

    // --- caret position and hit testing (window pixels: scroll offsets subtracted) ---
    // The displayed page that shows a position (-1: none); for a header or footer paragraph
    // BlockOffsetX/Y get the block's placement on it.
    int32_t FindPageOfPosition(TParagraph* par, int32_t pos);
    // The window rectangle of a position: caret mode gives the character cell, line mode the
    // line box. pageIndex and lineIndex -1: found from the position.
    bool GetPositionRect(TParagraph* par, int32_t pos, bool atLineEnd, int32_t pageIndex, int32_t lineIndex,
                         bool caretMode, int32_t& height, int32_t& width, int32_t& y, int32_t& x);
    // A window point to twips relative to the corner of the displayed page under it (with
    // nearest: the nearest page); the page's index or -1.
    int32_t ScreenToPage(int32_t& x, int32_t& y, bool nearest);
    // 0 no page, 1 top, 2 bottom, 3 left, 4 right margin, 5 below the text, 6 text area; the
    // result is the displayed page (-1 none) and x, y come back in twips on it.
    int32_t GetPageAreaAt(int32_t& x, int32_t& y, int32_t& area);
    // The hit test on displayed page pageIndex (x, y page pixels, or twips with inTwips);
    // flags 1: hidden margins are not added back, 2: a header or footer under the point counts.
    bool GetPositionAtXY(int32_t pageIndex, int32_t x, uint8_t flags, bool inTwips, int32_t& sizerCode,
                         TWPTextObj*& object, uint16_t& area, int32_t& pos, TParagraph*& par, TWPRTFDataBlock*& block,
                         int32_t y);
    // The window rectangle of the displayed page that shows a position (pageIndex -1: found
    // from it); the page, nil when none.
    TWPVirtPage* GetPositionPageRect(TParagraph* par, int32_t pos, int32_t pageIndex, int32_t& bottom, int32_t& right,
                                     int32_t& top, int32_t& left);
    // The position's point in twips on its page: from the page's corner with pageRelative,
    // else from the corner of the text area.
    bool GetPositionInPage(TWPRTFDataBlock* block, TParagraph* par, bool pageRelative, int32_t& y, int32_t& x,
                           int32_t& pageIndex, int32_t pos);
    // The virtual page under a window point, x and y then in its layout pixels (hidden margins
    // added back); with includeGap the gap above a page counts as that page. Nil: none.
    TWPVirtPage* GetPageAtPoint(int32_t& x, int32_t& y, bool includeGap, int32_t& pageNumber, int32_t& pageIndex);
    // Kind 0: the text block of the page; 1 its header, 2 its footer. Nil when none.
    TWPRTFDataBlock* GetPageBlock(uint8_t kind, int32_t pageIndex);
    bool BlockPlacementPosition(int32_t pageIndex, TWPRTFDataBlock* block, int32_t& x, int32_t& y);
    // The window rectangle of a floating object's image on its displayed page (pageIndex is
    // used for an object of the header or footer the cursor is in, else the page is found);
    // False when the page shows no image of it.
    bool GetObjectRect(TWPTextObj* textObject, int32_t pageIndex, int32_t& height, int32_t& width, int32_t& y,
                       int32_t& x);
    // Where an object of the body stands on the laid-out page that shows it, in twips from the
    // page's corner: a floating object's image, an inline one's box on its line's baseline;
    // with the top of its paragraph on that page, which a paragraph's floating object is placed
    // below. False when no page shows it.
    bool GetObjectPlaceOnPage(const TWPTextObj& object, int32_t& x, int32_t& y, int32_t& parTop);
    bool GetPageStartPosition(int32_t pageIndex, TParagraph*& par, int32_t& pos);
    bool GetPageEndPosition(int32_t pageIndex, TParagraph*& par, int32_t& pos);
    // The document point (flag 2: window point) of a position; flag 1 adds the line's SpaceAbove.
    bool GetPositionInPageWindow(TWPRTFDataBlock* block, TParagraph* par, uint8_t flags, int32_t& y, int32_t& x,
                                 int32_t& pageIndex, int32_t pos);
    // x, y twips on displayed page pageIndex. altDown: the Alt key is held (no extension).
    virtual bool SetCursorByMouse(int32_t pageIndex, int32_t x, bool extend, int32_t y, bool altDown = false);
    bool MoveCursorToPoint(int32_t x, int32_t y, bool select);
    void GetCaretRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height);
    virtual void ShowCursor();
    bool ScrollToPosition(TParagraph* par, int32_t pos, bool forceTop, int32_t margin, TWPTextObj* object);
    // The text under the mouse shown with its hot attributes, from (first, startPos) to (last,
    // endPos); both nil clear it. False when there is no range to set or clear.
    bool SetHotStyleRange(TParagraph* first, TParagraph* last, int32_t flag, int32_t endPos, int32_t startPos);
    std::function<void(TWPRTFEnginePaint& sender, TParagraph* par, int32_t pos)> OnActivatingHotStyle;
    std::function<void(TWPRTFEnginePaint& sender)> OnDeactivateHotStyle;
    int32_t CaretX = 0, CaretY = 0;
    int32_t CaretPageIndex = -1;
    int32_t MousePageIndex = 0;
    int32_t BlockOffsetX = 0, BlockOffsetY = 0;
    bool InMousePositioning = false;
    bool InCaretRect = false;
    bool HitBeyondLine = false;
    bool HitBelowAllLines = false;
    int32_t LastFrameHit = -1, LastFrameHitPage = -1;
    int32_t SizerPageIndex = -1;
    TRect SizerRects[8] {};
    bool LockBlockChange = false;
    // Asked before the mouse moves the cursor into another block (the editor's veto).
    std::function<void(TWPRTFEnginePaint& sender, TWPRTFDataBlock* from, bool& allowed, TWPRTFDataBlock* to)>
        OnChangeBlock;
    // The linked control repaints (the editor's Invalidate).
    std::function<void()> OnInvalidate;

    // --- keyboard movement and typed input ---
    // Codes 0-15: line start/end, page up/down, text start/end, character left/right, line
    // up/down, word left/right, selection end/start, field start/end.
    bool MoveCursor(uint8_t code, bool selecting);
    bool PositionAtWindowPoint(int32_t x, int32_t y, int32_t& pos, TParagraph*& par);
    bool DeleteCharBeforeCursor();
    bool DeleteCharAtCursor(bool& changed);
    bool InsertTextAtCursor(const std::u16string& text, bool reformat);
    // Typed text: 8 Backspace, 127 Delete, 13 Return and 12 page break are commands; 10 (a
    // line break), 9 (a tab) and every other character go in as they are. Characters waiting
    // in PendingInput go in first.
    bool InputString(const std::u16string& text, bool reformat);
    // Typed 8-bit text in codePage (0: Windows-1252), converted into the call above.
    bool InputString(const std::string& text, bool reformat, int32_t codePage);
    // The paragraphs first to last (in tree order, of one text) changed in place: only the pages
    // around them are laid out again, the way typed text is (a short document all at once).
    // firstPos and lastPos are the changed places in them (the pages of their lines count).
    void ReformatPagesOf(TParagraph& first, TParagraph& last, int32_t firstPos = 0, int32_t lastPos = 0);
    int32_t PageScrollDelta = 0;
    bool InputNeedsReformat = false;
    bool InputChangedStructure = false;
    // A paragraph Return split off another in place, whose lines hold, until its next layout,
    // the breaks its text had in the other (their starts counted in its own text): that layout
    // takes a break again wherever one of its lines starts where one of those did. Nil
    // otherwise, and again once the key is laid out.
    TParagraph* SplitOffLines = nullptr;
    TParagraph* LastTypedPar = nullptr;
    // Typed characters not inserted yet (the editor batches fast typing here).
    std::u16string PendingInput;
    int32_t ReformatPagesBefore = 1;
    int32_t ReformatPagesAfter = 2;
    int32_t InputCodePage = 0, InputCharset = 1;

    // --- word check while typing ---
    // Flags: 1 ignore, 2 misspelled, 4 hyphens given (1-based, ascending, 0-ended), 8 replaced.
    using TWPSpellCheckWordEvent = std::function<void(TWPRTFEnginePaint& sender, std::u16string& word, int32_t position,
                                                      TParagraph* par, uint8_t (&hyphens)[16], uint8_t& flags)>;
    TWPSpellCheckWordEvent OnSpellCheckWord, OnSpellCheckWordEx;
    bool CheckWords(TParagraph& par, bool flag, bool noReplace) override;
    void CheckPendingWord();
    bool PendingWordCheck = false;

    // --- state ---
    uint16_t SpellIgnoredForObj = (1u << wpobjMergeField) | (1u << wpobjHyperlink);
    std::unique_ptr<TCharacterAttr> SpecialAttr;
    std::function<void(TWPRTFEnginePaint& sender, TCharacterAttr*& charStyle, TParagraph* par, int32_t pos)>
        OnGetAttributeColor;
    std::function<void(TWPRTFEnginePaint& sender, TWPTextObj* textObject, int32_t rtfPageNr, int32_t paintPageNr,
                       int32_t& printedPageNr)>
        OnCalcPageNr;
    std::function<void(TWPRTFEnginePaint& sender, TWPMeasurePageParam& param)> OnMeasureTextPage;
    std::function<void(TCanvas* refCanvas, TWPTextObj& object, std::u16string& text, int32_t& width, int32_t& height,
                       TWPTextObj*& paintObject, int32_t xRes, int32_t yRes)>
        OnTextObjGetTextEx;
    std::function<void(TWPRTFEnginePaint& sender, const std::string& name, int32_t& endmarkWidthTw, int32_t& option,
                       int32_t currentTextWidthTw, int32_t currentTextCharCount, TParagraph* par, int32_t pos,
                       TWPTextObj* fieldObject)>
        OnEditFieldGetSize;
    std::function<void(TWPRTFEnginePaint& sender, TWPNotifyCode& code, const TWPNotifyParam& param)> OnNotify;
    // The clock of DATE and TIME fields (the system clock by default).
    std::function<std::time_t()> Clock;

    TWPFontCacheObject FontCache;
    float ScaleFactors[2] = {0.5f, 0.5f};
    int32_t ThumbnailWidth = 1440;
    int32_t ThumbnailHeight = 2000;
    int32_t ScreenResolution = 96;
    uint32_t DefaultTextColor = 0;
    uint32_t AccentColor = 0x00F2BFB7;
    // Set when a paint drew a selection opaque (the editor reads it); cleared by PaintPages.
    bool OpaqueSelectionPainted = false;
    uint32_t AccentColor2 = 0;
    int32_t XOffset = 72, YOffset = 72, YBetween = 72, XBetween = 72;
    int32_t PageGapHeight = 200;
    int32_t Zooming = 100;
    double ZoomFactor = 1.0;
    TWPAutoZoom AutoZoom = wpAutoZoomOff;
    int32_t PageColumns = 1;
    int32_t PageRows = 1;
    int32_t LayoutMode = wplayFullLayout;
    int32_t VisibleWidth = 0;
    int32_t VisibleHeight = 0;
    int32_t ResolutionX = 600;
    int32_t ResolutionY = 600;
    // Set by a caller that fixes the resolution (the style preview); measuring keeps it.
    bool FixedResolution = false;
    uint16_t MeasureFlags = 0;
    double FontZoom = 1.0;
    double PrintZoom = 1.0;
    int32_t SelectedPage = -1;
    bool Transparent = false;
    // Set while the host computes its own size (the editor's auto-size pass).
    bool AutoSizing = false;
    // Depth of page paints in progress: measuring then does not take the lock again.
    int32_t PaintDepth = 0;
    TWPPrintPageInfo PrintPage;
    // The pages shown in the window (the displayed-page table).
    std::vector<TWPDisplayedPage> DisplayedPages;
    // What the table's records were made with.
    int32_t PageTableResolution = 0;
    TColor PageTablePaper = clWhite;
    // The pages the table was built from, and how many runs had been over them then.
    const TWPBlockPages* PageTablePages = nullptr;
    uint64_t PageTableRuns = 0;

    // --- the displayed-page table and painting ---
    int32_t BuildPageTable();
    int32_t ArrangePages();
    int32_t DisplayedPageCount() const { return int32_t(DisplayedPages.size()); }
    bool GetDisplayedPage(int32_t index, TWPDisplayedPage& record, TWPVirtPage*& page);
    int32_t GetDisplayedPageTop(int32_t index) const;
    void NotifyOwner(TWPNotifyCode code, const TWPNotifyParam& param);
    // Paints displayed page dispIndex (or the given page) into (x, y, w, h) of the canvas at
    // a device resolution of xRes x yRes; clipTop and clipHeight (layout pixels, -1: all)
    // give the visible band.
    void PaintPage(int32_t dispIndex, int32_t x, int32_t y, int32_t w, int32_t h, TCanvas& canvas, uint32_t modes,
                   int32_t xRes, int32_t yRes, int32_t clipTop, int32_t clipHeight, uint16_t options,
                   TWPVirtPage* page);
    // Paints the window area (0, 0, width, height); flags: 1 repaint the buffer, 2 straight
    // onto the canvas, 4 no background, 8 the control has the focus.
    void PaintPages(TCanvas& canvas, int32_t width, int32_t height, uint8_t flags);
    // Paints a sample of the paragraph into rect and answers the height it needs.
    int32_t PaintParagraphInRect(TParagraph* par, TCanvas& canvas, const TRect& rect, int32_t xRes, int32_t yRes,
                                 const std::u16string& text);
    // The offsets of the view (document coordinates of the window's top-left pixel), kept
    // inside the arranged pages; the scroll hook may veto a change.
    void SetLeftOffset(int32_t value);
    void SetTopOffset(int32_t value);
    int32_t GetUnzoomedTop() const;
    void SetUnzoomedTop(int32_t value);
    void SetZooming(int32_t value) { Zooming = value < 1 ? 1 : value; }
    // The displayed page that counts as current (-1: none visible) and moving to one.
    int32_t CurrentPage() const;
    void SetCurrentPage(int32_t index);
    // The hover state the editor sets while the mouse rests on a hot object; mode 1 clears
    // it without painting. The delay runs 100 ms from the start of a hover.
    void SetHoverState(uint8_t mode, void* object);
    bool HoverDelayElapsed() const;
    bool TopOffsetClamped = false;
    uint8_t HoverMode = 0;
    void* HoverObject = nullptr;
    void* HoverDelayObject = nullptr;
    uint32_t HoverDelayEnd = 0;
    // The system's millisecond tick count (wraps after 49.7 days); injectable for tests.
    std::function<uint32_t()> TickCount;
    std::function<void(TWPRTFEnginePaint& sender, bool& veto, bool horizontal)> OnScroll;

    bool SinglePageMode = false;
    int32_t CurrentPageIndex = 0;
    // A changed value is stored and repainted; an unchanged one does nothing.
    void SetSinglePageMode(bool value);
    void SetSelectedPage(int32_t index);
    uint32_t GetAccentColor() const { return AccentColor; }
    uint32_t GetAccentColor2() const { return AccentColor2; }

    // --- the paint hooks of the host ---
    // Around the outermost buffer paint: begin with the buffer (nil when painting straight
    // onto the canvas), end on every path.
    void BeginBufferPaint(TCanvas* buffer);
    void EndBufferPaint();
    int32_t BufferPaintDepth = 0;
    std::function<void(TWPRTFEnginePaint& sender, TCanvas* buffer)> OnBeginPaint;
    std::function<void(TWPRTFEnginePaint& sender)> OnEndPaint;
    // Before the painted buffer is copied onto the window: the host may draw into it.
    std::function<void(TWPRTFEnginePaint& sender)> OnBeforeBufferCopy;

    // --- what the editor control keeps here ---
    // The wrap width and height in window pixels (0: the window's).
    int32_t WrapWidth = 0, WrapHeight = 0;
    // The view keeps its position when the document changes.
    bool KeepPosition = false;
    // 0 none, 1 characters, 2 words, 3 paragraphs (the click count that started it).
    int32_t MouseSelectionMode = 0;
    bool LeftButtonDown = false;
    bool Typing = false;
    // The scroll-bar word: 20882 while the editor's scroll bars are in use.
    int32_t ScrollBarWord = 0;
    TColor PaperColor = clWhite;
    TColor DeskColor = clGray;
    int32_t DocumentWidth = 0, DocumentHeight = 0, TotalContentHeight = 0;
    int32_t LeftOffset = 0, TopOffset = 0;
    int32_t CacheLeft = 0, CacheTop = 0;
    bool ViewLocked = false;
    bool InUpdate = false;
    int32_t PaintNesting = 0;
    uint32_t CurrentPaintModes = 0;
    double GridSpacingX = 0.5, GridSpacingY = 0.5;
    TCanvas* LastPaintCanvas = nullptr;
    int32_t LastPaintWidth = 0, LastPaintHeight = 0;
    uint8_t LastPaintFlags = 0;
    // The engine's own off-screen buffer (the window's picture, 32 pixels larger).
    std::unique_ptr<TCanvas> PaintBitmap;
    // Exceptions swallowed by the last PaintPage while painting its lines.
    int32_t LastPaintLineExceptions = 0;
    std::function<void(TWPRTFEnginePaint& sender)> OnZoomChanged;
    std::function<std::string(TWPRTFEnginePaint& sender, int32_t pageNumber)> OnGetPageGapText;
    TWPVirtPagePaintEvent OnCustomLinePaintBefore, OnCustomLinePaintAfter;
    // Before a page's content: the host paints a watermark into pageRect. On the desk (and for
    // a page fitted into its destination) the canvas is mapped so that the page's screen
    // pixels fill the page, and the resolutions are the screen's.
    std::function<void(TWPRTFEnginePaint& sender, TCanvas& canvas, const TRect& pageRect, int32_t paintPageNr,
                       int32_t rtfPageNr, void* watermarkRef, int32_t xRes, int32_t yRes, double zoom, uint32_t modes)>
        OnPaintWatermark;
    // A page record that carries a watermark or an extern page of the host is discarded (the
    // page was laid out again, the view was cleared, the document released, the engine ends):
    // the host frees its objects and may clear the references.
    std::function<void(TWPRTFEnginePaint& sender, void*& externPageRef, void*& watermarkRef)> BeforeDestroyPaintPage;
    // A page whose record holds an extern page: after the page's background and watermark the
    // host paints its page into r (destination pixels at the destination's resolution; xOffset
    // and yOffset are r's top left corner), then the page's own content is painted over it.
    std::function<void(TWPRTFEnginePaint& sender, TCanvas& canvas, int32_t xOffset, int32_t yOffset, const TRect& r,
                       int32_t paintPageNr, void* externPageRef, int32_t destXRes, int32_t destYRes)>
        OnPaintExternPage;
    // Before a floating object is painted: the host may paint it and choose what the painter
    // still draws (wpobjpaint bits in continueMode); modes are the object modes (wppaintobj).
    std::function<void(TWPRTFEnginePaint& sender, TWPTextObj& obj, TCanvas& canvas, int32_t xRes, int32_t yRes,
                       int32_t x, int32_t y, int32_t w, int32_t h, int32_t base, TWPVirtPage* page, uint32_t modes,
                       uint32_t& continueMode)>
        OnTextObjectPaint;

    TWPCharAttrRecord CurrentCharAttr;
    int32_t LastAttrIndex = -1;

protected:
    void Attaching(TWPRTFDataCollection& doc, bool attach) override;

private:
    // What the arrangement of the page table depends on besides the records' sizes, and what
    // it set: while these stay and the records keep their sizes, the arrangement stands.
    struct TWPArrangeInputs {
        const TWPRTFDataBlock* Active;
        int32_t ActiveKind, Records, ScreenResolution, XOffset, YOffset, XBetween, YBetween, ThumbnailWidth,
            ThumbnailHeight, LayoutMode, PageGapHeight;
        uint32_t ViewOptions;
        int32_t VisibleWidth, VisibleHeight, PageColumns, PageRows, AutoZoom, Zooming;
        double ZoomFactor;
        int32_t DocumentWidth, DocumentHeight, TotalContentHeight;
        bool operator==(const TWPArrangeInputs&) const = default;
    };
    TWPArrangeInputs ArrangeInputs() const;
    bool arrangedValid_ = false;
    TWPArrangeInputs arrangedInputs_ {};
    // The records made anew since the last arrangement, placed where the old ones were.
    int32_t arrangeDirtyFrom_ = INT32_MAX, arrangeDirtyTo_ = 0;
    // A layout step kept the records before this one and made the rest anew, as many as its
    // pages: only these need placing (INT32_MAX: none). Placing every page after each step
    // would make a long document's layout cost the square of its pages.
    int32_t arrangeAppendFrom_ = INT32_MAX;
    // The arrangement's running values before each record, and after the last one: the widest
    // and highest page and the content height so far, and where the placement stood.
    struct TWPArrangeState {
        int32_t MaxWidth, MaxHeight, TotalContentHeight;
        int32_t X, Y, InRow, RowMax, RowMax4, DocumentWidth, DocumentHeight;
    };
    std::vector<TWPArrangeState> arrangeStates_;
    // What the last full arrangement chose from the widest and highest page.
    struct TWPArrangeFrame {
        int32_t MaxWidth = 0, MaxHeight = 0, X0 = 0, Columns = 1;
    };
    TWPArrangeFrame arrangeFrame_;

    // The document's cursor, linked to this engine on first use.
    TWPRTFDataCursor& Cur();
    void ReleaseCursorLink(TWPRTFDataCollection& doc);
    // Page pixels of P on record r to window pixels.
    int32_t PageToWindowX(const TWPDisplayedPage& r, const TWPVirtPage& p, int32_t x) const;
    int32_t PageToWindowY(const TWPDisplayedPage& r, const TWPVirtPage& p, int32_t y) const;
    bool InputChunk(const std::u16string& chunk);
    bool DeleteSelectionForInput();
    // The plain key that InputString is taking in, recorded for undo as typing: 0 none (any
    // other input), 1 characters, 2 Backspace, 3 Delete.
    uint8_t typing_ = 0;
    // The page of the caret's line when Return split its paragraph in place (-1 none): the
    // pages are laid out again from there, as for a key typed there.
    int32_t splitPage_ = -1;
    // Whether the characters of par keep their measures when it is split or joined with another
    // such paragraph: a top-level text paragraph measured and laid out whole, whose widths depend
    // on nothing outside each character (no objects, no letter spacing, no hook and no word
    // check that measuring runs).
    bool KeepsMeasures(const TParagraph& par) const;
    // After such a split of par (at pos, into tail): when tail is laid out with par's metrics
    // in frames of one width, par's old lines from pos on become tail's lines (SplitOffLines).
    void KeepBreaksOfSplit(TWPRTFDataBlock& block, const TParagraph& par, int32_t pos, TParagraph& tail);
    // Lays out the pages startPage to stopPage of the block again, with what typing left
    // waiting (the whole block when they reach from its start to its end).
    void ReformatPageRange(TWPRTFDataBlock& block, int32_t startPage, int32_t stopPage);
    void Invalidate();
    // Shared only so that this header needs no complete type: the engine alone holds it.
    std::shared_ptr<IWPCursorEngine> cursorLink_;
    void MeasurePage(TWPMeasurePageParam& param);
    // Page decorations of PaintPage: dotted margin lines, the line where a page begins in the
    // view of page breaks, the measuring grid.
    void PaintMarginLines(TCanvas& canvas, const TWPDisplayedPage& record, const TRect& pageRect, bool desk,
                          uint16_t options);
    void PaintWatermark(TCanvas& canvas, const TWPDisplayedPage& record, const TRect& pageRect, int32_t dispIndex,
                        uint32_t modes, bool mapped, int32_t xRes, int32_t yRes, double zoom);
    void PaintPageBreakLine(TCanvas& canvas, const TWPVirtPage& page, int32_t dispIndex, bool desk, uint16_t options);
    void PaintGrid(TCanvas& canvas, const TWPVirtPage& page, uint32_t modes);
    TWPEngineObjectLayout objectLayout_ {*this};
    void MeasureParagraph(TWPRTFDataBlock& block, TParagraph& par, int32_t fromPos, int32_t toPos);
    bool canvasFontSet_ = false;
    // The view changed: the buffer is painted again and the document's engines hear 1000.
    void ViewChanged();
};

// "Symbol", names starting with "Wingdings", and "Webdings" (any case).
bool IsSymbolFontName(const std::string& name);

}  // namespace ov
