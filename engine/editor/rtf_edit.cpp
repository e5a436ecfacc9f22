// TWPCustomRtfEdit: construction, the links to the engine and the document, focus, and the
// deferred change notifications.
#include "engine/editor/rtf_edit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyleHints>

#include <algorithm>

#include "engine/editor/edit_box_link.h"
#include "engine/editor/editor_environment.h"
#include "engine/formats/engine_globals.h"
#include "engine/layout/paint_view.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/rtf_variables.h"
#include "engine/model/text_block.h"
#include "engine/model/text_header.h"
#include "platform/core/exception.h"

namespace ov {

namespace {

// The change notification that lays out the next pages of a long document.
constexpr int32_t kLayoutStep = 60;

// A change notification waiting in the event queue (kind, param).
class TNotificationEvent : public QEvent {
public:
    // The type doubles as a filter: event() recognises its own notifications by it, and
    // ProcessPostedNotifications hands it to Qt so that paints and input stay in the queue.
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 21);
    TNotificationEvent(int32_t kind, int32_t param) : QEvent(kType), Kind(kind), Param(param) { }
    int32_t Kind, Param;
};

// Set in DoEnterEditor and cleared by the destructor of the editor it points to. Losing the focus
// leaves it alone, so a tool window that takes the focus can still find the editor the user came
// from.
TWPCustomRtfEdit* currentEditor = nullptr;

}  // namespace

TWPCustomRtfEdit* TWPCustomRtfEdit::CurrentEditor()
{
    return currentEditor;
}

// The caret is built on a reference to the engine, so memo_ has to stay declared before caret_ in
// the class: members are constructed in declaration order, whatever the order written here.
TWPCustomRtfEdit::TWPCustomRtfEdit(QWidget* parent)
    : QAbstractScrollArea(parent), memo_(std::make_unique<TWPRTFEnginePaint>()), caret_(*memo_)
{
    // Held in the editor for now, because no document exists yet; InitializeDocument copies it
    // into the document's layout.
    formatOptions_ = 1u << wpDisableAutosizeTables;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    WireEngine();
    // The offsets are in twips, 1440 to the inch, so 144 leaves a tenth of an inch around and
    // between the pages.
    memo_->XOffset = memo_->XBetween = memo_->YOffset = memo_->YBetween = 144;
    SetViewPreset(0);
    pageHintTimer_.setSingleShot(true);
    pageHintTimer_.setInterval(kPageHintDelay);
    QObject::connect(&pageHintTimer_, &QTimer::timeout, [this] { TimerExpired(kPageHintTimerId); });
    // The pointer's shape follows the mouse over text, objects and table borders.
    viewport()->setMouseTracking(true);
    QObject::connect(&autoScrollTimer_, &QTimer::timeout, [this] {
        if (!destroying_) AutoScrollTick();
    });
    // Qt reports the time of a whole on-and-off cycle, while the timer toggles once per timeout:
    // 1000 ms gives an interval of 500. With zero or less the interval stays 0, which
    // DoEnterEditor reads as a caret that does not blink.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0) blinkTimer_.setInterval(flash / 2);
    QObject::connect(&blinkTimer_, &QTimer::timeout, [this] {
        blinkOn_ = !blinkOn_;
        if (caret_.Shown) viewport()->update(caret_.X, caret_.Y, caret_.Width, caret_.Height);
    });
    for (bool horizontal : {false, true}) {
        QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
        QObject::connect(bar, &QAbstractSlider::actionTriggered,
                         [this, horizontal](int action) { HandleScrollAction(horizontal, action); });
        QObject::connect(bar, &QAbstractSlider::sliderReleased, [this, horizontal] {
            // Only the vertical bar needs the release: it is replayed as a final thumb position
            // followed by the end of the scroll, in that order.
            if (horizontal) return;
            VScroll(SB_THUMBPOSITION, verticalScrollBar()->sliderPosition());
            VScroll(SB_ENDSCROLL, 0);
        });
    }
}

TWPCustomRtfEdit::TWPCustomRtfEdit(QWidget* parent, Windowless) : TWPCustomRtfEdit(parent)
{
    // The delegated constructor ran with this flag still false, yet nothing it raised was queued:
    // without a window ChangeNotification drops its notifications. From here on they are handled
    // at once instead.
    windowless_ = true;
    dataInitialized_ = true;
}

std::unique_ptr<TWPCustomRtfEdit> TWPCustomRtfEdit::CreateWindowless()
{
    // The tagged constructor is private, so std::make_unique could not reach it; the new
    // expression inside a member function can.
    return std::unique_ptr<TWPCustomRtfEdit>(new TWPCustomRtfEdit(nullptr, Windowless {}));
}

TWPCustomRtfEdit::~TWPCustomRtfEdit()
{
    // Raised before anything is taken apart: the repaint callbacks, DoEngineNotify, event() and
    // AddLinkCollection test it, so calls that come back during the teardown find an editor that
    // no longer reacts.
    destroying_ = true;
    pageHintTimer_.stop();
    blinkTimer_.stop();
    // Neither side of a preview link may keep pointing at this editor.
    SetLinkedPreview(nullptr);
    // The source may have been linked to another preview meanwhile, so its pointer is cleared only
    // if it still names this editor.
    if (previewSource_ && previewSource_->linkedPreview_ == this) previewSource_->linkedPreview_ = nullptr;
    previewSource_ = nullptr;
    pending_.fill(false);
    if (currentEditor == this) currentEditor = nullptr;
    // The collections forget this editor; their items call back into a list already empty.
    std::vector<TWPEditBoxLinkCollection*> links;
    links.swap(linkCollections_);
    for (TWPEditBoxLinkCollection* c : links) c->RemoveEditBox(this);
    // The engine's hooks point at this editor: they go before the engine does.
    memo_->OnNotify = nullptr;
    memo_->OnScroll = nullptr;
    memo_->OnBeginPaint = nullptr;
    memo_->OnEndPaint = nullptr;
    memo_->OnBeforeBufferCopy = nullptr;
    memo_->OnZoomChanged = nullptr;
    memo_->OnInvalidate = nullptr;
    memo_->LinkedControl = nullptr;
    memo_.reset();
}

void TWPCustomRtfEdit::WireEngine()
{
    // The hooks capture this, which ties them to the editor's lifetime, and they test the
    // application's events when they run rather than now. A handler may therefore be assigned or
    // replaced at any time after construction.
    TWPRTFEnginePaint& e = *memo_;
    e.LinkedControl = this;
    e.ScrollBarWord = 0;
    e.OnChangeBlock = [this](TWPRTFEnginePaint&, TWPRTFDataBlock* from, bool& allowed, TWPRTFDataBlock* to) {
        if (OnLeaveRTFDataBlock) OnLeaveRTFDataBlock(*this, from, to, allowed);
    };
    e.OnBeforeCreateRTFData = [this](TWPRTFEngineBasis& engine) {
        // The handler may supply a document, properties, both or neither. With neither, nothing is
        // assigned and the engine goes on to create its own.
        if (!OnInitializeRTFDataObject) return;
        TWPRTFDataCollection* doc = nullptr;
        TWPRTFProps* props = nullptr;
        OnInitializeRTFDataObject(*this, doc, props);
        if (doc || props) engine.AssignRTFData(doc, props);
    };
    e.OnRTFDataCreated = [this](TWPRTFEngineBasis&) { InitializeDocument(); };
    e.OnZoomChanged = [this](TWPRTFEnginePaint&) {
        if (OnChangeZooming) OnChangeZooming(*this);
    };
    e.OnNotify = [this](TWPRTFEnginePaint&, TWPNotifyCode& code, const TWPNotifyParam& param) {
        DoEngineNotify(code, param);
    };
    e.OnScroll = [this](TWPRTFEnginePaint&, bool&, bool horizontal) { UpdateScrollBar(horizontal); };
    e.OnBeginPaint = [this](TWPRTFEnginePaint&, TCanvas* buffer) {
        frame_.Drawn = false;  // the paint covers it
        // The canvas is borrowed from the engine for one paint pass and dropped again in
        // OnEndPaint. OnBeforeBufferCopy falls between the two, which is why it still tests the
        // pointer before drawing.
        paintBuffer_ = buffer;
    };
    e.OnEndPaint = [this](TWPRTFEnginePaint&) {
        paintBuffer_ = nullptr;
        if (HasWindow() && hasFocus() && !IsCaretDisabled()) UpdateCaret();
    };
    e.OnBeforeBufferCopy = [this](TWPRTFEnginePaint&) {
        painted_ = true;
        // The page hint is drawn before OnPaint runs, so what the application paints lies on top
        // of it.
        if (ShowPageHint && paintBuffer_) PaintPageHint(*paintBuffer_);
        if (OnPaint) {
            if (paintBuffer_) {
                // The page painting leaves its own brush, pen and font on the canvas; resetting
                // them gives the OnPaint handler the same starting state whatever was painted
                // last.
                paintBuffer_->Brush() = TBrush {clWhite, bsSolid};
                paintBuffer_->Pen() = TPen {clBlack, 0, psSolid, pmCopy};
                paintBuffer_->Font() = TFont();
            }
            OnPaint(*this);
        }
    };
    e.OnInvalidate = [this] {
        if (!destroying_) viewport()->update();
    };
    frame_.Invalidate = [this](const TRect& r) {
        // The extra pixel takes in the right and bottom edge lines: a frame from 10 to 20 repaints
        // columns 10 to 20, which is 11 of them. Without it a moved frame would leave its far
        // edges behind.
        if (!destroying_ && HasWindow()) viewport()->update(r.Left, r.Top, r.Width() + 1, r.Height() + 1);
    };
    caret_.Focused = [this] { return hasFocus(); };
    caret_.MustHide = [this] { return CaretMustHide(); };
    caret_.Invalidate = [this](const TRect& r) {
        if (!destroying_ && HasWindow()) viewport()->update(r.Left, r.Top, r.Width() + 1, r.Height() + 1);
    };
}

// The document the engine made for itself: it measures on the editor environment's screen
// reference and takes the settings the editor kept until now.
void TWPCustomRtfEdit::InitializeDocument()
{
    TWPRTFDataCollection* doc = memo_->OwnDocument();
    if (!doc) return;
    // The environment is optional. Without one the document keeps the resolution it was created
    // with, and the rest of the set-up still runs.
    if (TVOZadezBasicEnviroment* env = GlobalEnvironment()) {
        doc->Props()->SetEnvironment(env);
        doc->Props()->UpdateResolution(false);
        memo_->ScreenResolution = env->ScreenResolution();
        doc->ScreenPixelsPerInch = env->ScreenResolution();
    }
    if (OnInitializedRTFData) OnInitializedRTFData(*this, *doc, *doc->Props());
    // The application's OnInitializedRTFData has already run, so settings kept by the editor are
    // applied over what that handler did. A value it wrote straight into Layout.FormatOptions is
    // replaced by the next line.
    HandStoredSettings(*doc);
    doc->Layout.FormatOptions = formatOptions_;
    doc->OnPrepareImageForSaving[0] = [this](TWPCustomTextWriter*, TWPTextObj& object, bool& dontSave) {
        if (OnPrepareImageForSaving) OnPrepareImageForSaving(*this, object, dontSave);
    };
    doc->OnAfterImageSaving[0] = [this](TWPCustomTextWriter* writer, TWPTextObj& object) {
        if (AfterImageSaving) AfterImageSaving(*this, writer, object);
    };
    doc->OnRequestImage[0] = [this](TWPCustomTextReader*, const std::string& loadPath, TWPTextObj& object,
                                    const std::string& url, bool& ok) {
        if (OnRequestHTTPImage) OnRequestHTTPImage(*this, loadPath, object, url, ok);
    };
    doc->OnRequestString[0] = [this](TWPCustomTextReader*, const std::string& loadPath, const std::string& url,
                                     std::string& loaded, bool& ok) {
        if (OnRequestHTTPString) OnRequestHTTPString(*this, loadPath, url, loaded, ok);
    };
}

void TWPCustomRtfEdit::Loaded()
{
    // With AllowMultiView the body check is left out. The flag set afterwards keeps the first show
    // from calling Loaded a second time when the creator has already done so.
    if (!AllowMultiView) CheckHasBody();
    dataInitialized_ = true;
}

void TWPCustomRtfEdit::NotifyLinked(int32_t code)
{
    // Iterates over a copy, since a collection told of the event may add or remove itself and so
    // change linkCollections_ during the loop.
    const std::vector<TWPEditBoxLinkCollection*> links = linkCollections_;
    for (TWPEditBoxLinkCollection* c : links) c->Notify(this, code);
}

void TWPCustomRtfEdit::AddLinkCollection(TWPEditBoxLinkCollection* collection)
{
    // Refused during destruction, because the destructor has already emptied the list and would
    // not visit a late entry. The search below keeps a collection from being entered, and so
    // notified, twice.
    if (destroying_ || !collection) return;
    if (std::find(linkCollections_.begin(), linkCollections_.end(), collection) == linkCollections_.end())
        linkCollections_.push_back(collection);
}

void TWPCustomRtfEdit::RemoveLinkCollection(TWPEditBoxLinkCollection* collection)
{
    linkCollections_.erase(std::remove(linkCollections_.begin(), linkCollections_.end(), collection),
                           linkCollections_.end());
}

bool TWPCustomRtfEdit::HasSelection()
{
    // HasData is asked first, so an editor without a document answers false before its cursor is
    // touched.
    return memo_->HasData() && TextCursor().HasSelection(true);
}

TWPRTFDataBlock* TWPCustomRtfEdit::BodyText()
{
    TWPRTFDataBlock* body = RTFData()->FindBlock(wpIsBody, wpraOnAllPages, "", 0);
    if (!body) throw Exception("The text has no body yet");
    return body;
}

TWPRTFDataBlock* TWPCustomRtfEdit::FindActiveText()
{
    if (!memo_->ActiveText()) return nullptr;
    // The cursor's block wins over the engine's: in page layout the cursor can be in a header or
    // footer while the engine still shows the body. The engine's block serves when the cursor has
    // none.
    TWPRTFDataBlock* block = TextCursor().GetActiveBlock();
    return block ? block : memo_->ActiveText();
}

void TWPCustomRtfEdit::AssignRTFData(TWPRTFDataCollection* collection)
{
    if (!collection) return;
    // The engine takes the document first; then its body, made here if it has none, becomes the
    // active text of both the engine and the document's cursor. Setting just one would leave
    // display and typing in different blocks. The layout follows through DelayedReformat, and a
    // null collection changes nothing.
    memo_->AssignRTFData(collection, nullptr);
    TWPRTFDataBlock* body = collection->GetOrAddBlock(wpIsBody, wpraOnAllPages, "");
    memo_->SetActiveText(body);
    collection->Cursor().SetActiveBlock(body);
    DelayedReformat();
}

void TWPCustomRtfEdit::ReleaseRTFData()
{
    memo_->ReleaseRTFData();
}

void TWPCustomRtfEdit::SetModified(bool value)
{
    if (memo_->HasData()) RTFData()->Modified = value;
}

bool TWPCustomRtfEdit::GetModified()
{
    return memo_->HasData() && RTFData()->Modified;
}

bool TWPCustomRtfEdit::MarkModified()
{
    SetModified(true);
    return true;
}

void TWPCustomRtfEdit::DoChange()
{
    // Changes the flag and tells the application, whereas SetModified and MarkModified change the
    // flag silently.
    SetModified(true);
    if (OnChange) OnChange(*this);
}

bool TWPCustomRtfEdit::OpenDialog(int32_t dialog)
{
    bool result = false;
    // A hidden editor opens no dialog and answers false, as it does without a handler. The handler
    // reports success through result.
    if (isVisible() && OnOpenDialog) OnOpenDialog(*this, dialog, result);
    return result;
}

void TWPCustomRtfEdit::ActivateEditor(bool active)
{
    // DoEnterEditor passes false and relies on the focus test; passing true tells the link
    // collections even when the editor has no focus.
    if (active || hasFocus()) NotifyLinked(6);
}

// --- window events ---

void TWPCustomRtfEdit::showEvent(QShowEvent* e)
{
    QAbstractScrollArea::showEvent(e);
    // Qt sends a show event on each showing, but the set-up below belongs to the first one. A
    // windowless editor skips it even if it is shown.
    if (windowCreated_ || windowless_) return;
    // The window exists from its first show on.
    windowCreated_ = true;
    // The window flag is already set at this point, and it has to be: ChangeNotification discards
    // what is raised while HasWindow is false, so the layout and repaint requests below would be
    // lost.
    if (!dataInitialized_) Loaded();
    Resize();
    caret_.SetWindowAvailable(true);
    ChangeNotification(1, 0);
    ChangeNotification(3, 0);
}

// Returning false tells Qt that the focus did not move, and the Tab key then arrives as an
// ordinary key press.
bool TWPCustomRtfEdit::focusNextPrevChild(bool next)
{
    // Tab is a character of the text when the editor wants it.
    if (WantTabs) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TWPCustomRtfEdit::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    DoEnterEditor();
    TWPNotifyCode code = TWPNotifyCode(1037);
    DoEngineNotify(code, TWPNotifyParam());
    if (OnEnter) OnEnter(*this);
}

void TWPCustomRtfEdit::focusOutEvent(QFocusEvent* e)
{
    TWPNotifyCode code = TWPNotifyCode(1038);
    DoEngineNotify(code, TWPNotifyParam());
    DoExitEditor();
    QAbstractScrollArea::focusOutEvent(e);
}

void TWPCustomRtfEdit::DoEnterEditor()
{
    // A disabled editor, or one not yet shown, does not become the current editor even if Qt gives
    // it the focus.
    if (!HasWindow() || !isEnabled()) return;
    currentEditor = this;
    // The selection was painted away while the editor had no focus. The cached picture lacks it,
    // so a plain repaint would not bring it back without invalidating the cache.
    if ((ViewOptions() & wpview::HideSelectionNonFocussed) && HasSelection()) {
        memo_->PaintCacheValid = false;
        viewport()->update();
    }
    if (IsCaretDisabled()) {
        caret_.Show(false);
    } else {
        // First entry into a document without active text: the body becomes active, the cursor
        // goes to position 0 of its first paragraph and a layout is requested. If only the cursor
        // lacks a block, it joins the engine's active text and no layout is needed.
        if (!memo_->ActiveText()) {
            memo_->SetActiveText(memo_->BodyText());
            TextCursor().SetActiveBlock(memo_->ActiveText());
            TextCursor().MoveToParagraph(memo_->ActiveText()->GetFirstPar(), 0);
            DelayedReformat();
        } else if (!TextCursor().GetActiveBlock()) {
            TextCursor().SetActiveBlock(memo_->ActiveText());
        }
        // Starts in the visible phase, so the caret appears at once rather than after half a
        // cycle. A timer with interval 0 would fire on each pass of the event loop, hence the test
        // before it starts.
        blinkOn_ = true;
        if (blinkTimer_.interval() > 0) blinkTimer_.start();
        UpdateCaret();
    }
    ActivateEditor(false);
    DoChangeCursorPos();
}

void TWPCustomRtfEdit::DoExitEditor()
{
    // The handler runs first, while the caret and the selection are still as the user left them.
    if (OnExit) OnExit(*this);
    blinkTimer_.stop();
    if (HasWindow()) caret_.Show(false);
    if ((ViewOptions() & wpview::HideSelectionNonFocussed) && HasSelection()) {
        memo_->OpaqueSelectionPainted = false;
        memo_->PaintCacheValid = false;
        viewport()->update();
    }
}

// --- engine notifications ---

void TWPCustomRtfEdit::DoEngineNotify(TWPNotifyCode& code, const TWPNotifyParam& param)
{
    if (destroying_) return;
    const bool focused = hasFocus();
    // Layout codes such as 1002 and 1003 are carried out here, because the engine needs the result
    // before it goes on; most others become change notifications and wait for the event loop.
    // Setting code to 0 tells the engine that the host has dealt with it.
    switch (int32_t(code)) {
    case 1002:
        // The engine's reformat asks its host to rebuild and place the pages.
        memo_->BuildPageTable();
        break;
    case 1003:
        // The window size is handed over before ArrangePages, which places the pages within it,
        // and the scroll bars come last because their ranges depend on the arranged pages and the
        // corrected offsets.
        memo_->VisibleWidth = viewport()->width();
        memo_->VisibleHeight = viewport()->height();
        memo_->ArrangePages();
        // A smaller document (a lower zoom) keeps the view inside it.
        memo_->SetTopOffset(memo_->TopOffset);
        memo_->SetLeftOffset(memo_->LeftOffset);
        ScrollBarsBoth();
        break;
    case 1000:
        ChangeNotification(3, 0);
        code = TWPNotifyCode(0);
        break;
    case 1004:
        UpdateScrollBar(true);
        break;
    case 1005:
        UpdateScrollBar(false);
        break;
    case 1006:
    case 1022:
        // The mark has to be set as well as the notification: ReformatWaiting returns without
        // laying anything out unless NeedReformat is true.
        RTFData()->SetNeedReformat(true);
        ChangeNotification(1, 0);
        code = TWPNotifyCode(0);
        break;
    case 1007:
        if (focused) ChangeNotification(6, 0), ChangeNotification(4, 0);
        break;
    case 1008:
    case 1039:
        // Both codes report a changed selection. Kind 5 also repaints and moves the caret, while
        // 21 refreshes just the command state and fires the event. Without the focus they pass
        // only where several views are allowed.
        if (focused || AllowMultiView) ChangeNotification(int32_t(code) == 1008 ? 5 : 21, 0);
        break;
    case 1014:
        if (OnClear) OnClear(*this);
        break;
    case 1017:
        ChangeNotification(8, 0);
        break;
    case 1020:
        if (OnWorkOnTextChanged) OnWorkOnTextChanged(*this);
        viewport()->update();
        break;
    case 1023:
        ChangeNotification(9, 0);
        break;
    case 1025:
        if (focused) ChangeNotification(10, 0), ChangeNotification(4, 0);
        break;
    case 1026:
        if (focused) ChangeNotification(11, 0);
        break;
    case 1027:
        ChangeNotification(13, 0);
        break;
    case 1028:
        ChangeNotification(14, 0);
        break;
    case 1030:
        // Runs at once, before the posted kind 15 brings the linked preview up to date, so the
        // preview also shows what the handler changes.
        if (AfterLoadText) AfterLoadText(*this);
        ChangeNotification(15, 0);
        break;
    case 1031:
        if (OnNewRTFDataBlock) OnNewRTFDataBlock(*this, param.Block());
        break;
    case 1032:
        ChangeNotification(16, 0);
        code = TWPNotifyCode(0);
        break;
    case 1033:
        ChangeNotification(18, 0);
        break;
    case 1034:
        ChangeNotification(7, 0);
        break;
    default:
        break;
    }
}

void TWPCustomRtfEdit::ChangeNotification(int32_t kind, int32_t param)
{
    // Layout work raises layout requests of its own. Taking kinds 1 and 16 while ReformatWaiting
    // is running would queue another reformat after each one, without end.
    if (inReformatNotification_ && (kind == 1 || kind == 16)) return;
    // For a windowless editor HandleNotification skips its own actions, so what this call does is
    // run OnDelayedUpdate and AfterDelayedUpdate.
    if (windowless_ || NotifyAtOnce) {
        HandleNotification(kind, param);
        return;
    }
    if (!HasWindow() || destroying_) return;
    // Kinds 1 to 200 are merged while one waits: three repaint requests before the event loop runs
    // give one event. pending_ has 201 entries, so 200 is the last valid index; the auto-scroll
    // kinds from 201 on are posted without merging.
    if (kind >= 1 && kind <= 200) {
        if (pending_[size_t(kind)]) return;  // one waits already: its param stands
        pending_[size_t(kind)] = true;
    }
    // Qt takes ownership of the posted event and deletes it after delivery, so it must come from
    // the heap and must not be touched after this call.
    QCoreApplication::postEvent(this, new TNotificationEvent(kind, param));
}

bool TWPCustomRtfEdit::IsNotificationPending(int32_t kind) const
{
    return kind >= 1 && kind <= 200 && pending_[size_t(kind)];
}

void TWPCustomRtfEdit::ProcessPostedNotifications()
{
    // The null receiver means any object, so waiting notifications of other editors are delivered
    // too.
    QCoreApplication::sendPostedEvents(nullptr, TNotificationEvent::kType);
}

QEvent::Type TWPCustomRtfEdit::NotificationEventType()
{
    return TNotificationEvent::kType;
}

bool TWPCustomRtfEdit::event(QEvent* e)
{
    if (e->type() != TNotificationEvent::kType) return QAbstractScrollArea::event(e);
    if (destroying_) return true;
    auto* n = static_cast<TNotificationEvent*>(e);
    // The scroll itself happens here. HandleNotification has no case for these kinds and just
    // passes them to the application's update events.
    if (n->Kind >= kAutoScrollUp && n->Kind <= kAutoScrollRight) AutoScrollStep(n->Kind);
    if (n->Kind == 12) memo_->OpaqueSelectionPainted = false;
    // Cleared before the handling, so that a handler can post its own kind again. A layout step
    // does so while pages remain; with the mark still set, that request would be taken for a
    // duplicate and the layout would stop.
    if (n->Kind >= 1 && n->Kind <= 200) pending_[size_t(n->Kind)] = false;
    HandleNotification(n->Kind, n->Param);
    return true;
}

void TWPCustomRtfEdit::AutoScrollStep(int32_t kind)
{
    ++autoScrollSteps_;
    const int32_t inch = memo_->ScreenResolution;
    // The speed grows with the number of steps. At a resolution of 96, step 1 computes 0 and is
    // raised to 1, step 100 moves 12, step 400 moves 48, and from step 401 on it is a full 96.
    const int32_t step = autoScrollSteps_ <= 400 ? std::max(1, inch * autoScrollSteps_ / 800) : inch;
    const bool vertical = kind == kAutoScrollUp || kind == kAutoScrollDown;
    const int32_t before = vertical ? memo_->TopOffset : memo_->LeftOffset;
    const int32_t delta = (kind == kAutoScrollUp || kind == kAutoScrollLeft) ? -step : step;
    if (vertical)
        memo_->SetTopOffset(before + delta);
    else
        memo_->SetLeftOffset(before + delta);
    // Read back because the setter may limit the value; an offset that did not move means the edge
    // has been reached.
    const int32_t after = vertical ? memo_->TopOffset : memo_->LeftOffset;
    if (after == before) {
        // The edge of the document ends this run.
        autoScrollSteps_ = 0;
        return;
    }
    viewport()->update();
    // No nested loop: the next step waits in the queue behind the paint.
    if (!destroying_ && AutoScroll) ChangeNotification(kind, 0);
}

void TWPCustomRtfEdit::ReformatWaiting()
{
    // Does nothing during an update or when no reformat is marked, so extra calls cost nothing.
    if (windowless_ || updateCount_ != 0 || destroying_ || !memo_->HasData() || !RTFData()->NeedReformat) return;
    inReformatNotification_ = true;
    // The destructor clears the flag on any way out, an exception from the layout included. A flag
    // left set would make ChangeNotification ignore layout requests from then on.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset {inReformatNotification_};
    RTFData()->SetNeedReformat(false);
    // A long document is shown once the pages of this screen are laid out; the rest follows in
    // steps from the event loop. An edit box sizes itself to all.
    if (memo_->EditBoxModes != 0)
        memo_->ReformatAll(false, false);
    else
        memo_->ReformatAllFirstPages(false, false, memo_->TopOffset + viewport()->height());
    // Comes before the scroll bars, because fitting the window to the text changes the visible
    // size their ranges are based on.
    AutoSizeEditBox();
    ScrollBarsBoth();
    if (memo_->LayoutUnfinished()) ChangeNotification(kLayoutStep, 0);
}

void TWPCustomRtfEdit::HandleNotification(int32_t kind, int32_t param)
{
    // The kind goes by reference, so the handler can redirect the notification: changing it from 3
    // to 1 runs a reformat. It is called even when the switch below is skipped.
    if (OnDelayedUpdate) OnDelayedUpdate(*this, kind, param);
    // An edit box that sizes itself handles a partial reformat as a full one.
    if (kind == 16 && memo_->EditBoxModes != 0) kind = 1;
    // Inside BeginUpdate and EndUpdate the notification's action is dropped, not kept for later;
    // its pending mark has already been cleared.
    if (!windowless_ && updateCount_ == 0 && !destroying_) {
        switch (kind) {
        case 1:
            ReformatWaiting();
            // Kinds 6 and 10 leave the caret alone while a reformat waits, since its place would
            // come from the old layout. The caret is moved here, once the new layout exists.
            if (caretUpdatePostponed_ && hasFocus()) {
                memo_->ShowCursor();
                UpdateCaret();
                caretUpdatePostponed_ = false;
                DoChangeCursorPos();
            }
            viewport()->update();
            break;
        case 2:
            if (inResize_) break;
            memo_->ArrangePages();
            // Setting an offset to its own value looks idle, but the setter brings it back within
            // the newly arranged pages.
            memo_->SetTopOffset(memo_->TopOffset);
            memo_->SetLeftOffset(memo_->LeftOffset);
            ScrollBarsBoth();
            viewport()->update();
            break;
        case 3:
            memo_->OpaqueSelectionPainted = false;
            memo_->PaintCacheValid = false;
            viewport()->update();
            break;
        case 4:
            UpdateParagraphState();
            UpdateCharacterState();
            break;
        case 5:
            UpdateClipboardState();
            memo_->OpaqueSelectionPainted = false;
            memo_->PaintCacheValid = false;
            viewport()->update();
            UpdateCaret();
            UpdateCharacterState();
            DoChangeSelection();
            break;
        case 6:
            if (IsNotificationPending(1)) {
                caretUpdatePostponed_ = true;
                break;
            }
            memo_->ShowCursor();
            if (hasFocus()) {
                UpdateCaret();
                DoChangeCursorPos();
                // A pointer alone cannot prove that the cursor is still in the same paragraph, as
                // a new one may occupy a freed one's address; the tree's generation tells them
                // apart. Typing within one paragraph thus avoids UpdateParagraphState. The
                // remembered pointer is compared, not followed.
                const uint64_t generation = memo_->HasData() ? RTFData()->TreeGeneration() : 0;
                if (memo_->HasData() &&
                    (TextCursor().CaretPar() != rememberedPar_ || generation != rememberedGeneration_)) {
                    rememberedPar_ = TextCursor().CaretPar();
                    rememberedGeneration_ = generation;
                    UpdateParagraphState();
                }
            }
            break;
        case 7:
            UpdateUndoState();
            break;
        case 8: {
            bool abort = false;
            if (BeforeEditBoxNeedFocus) BeforeEditBoxNeedFocus(*this, abort);
            if (!abort && isVisible() && isEnabled()) setFocus();
            break;
        }
        case 10:
            if (IsNotificationPending(1)) {
                caretUpdatePostponed_ = true;
                break;
            }
            UpdateCaret();
            DoChangeCursorPos();
            break;
        case 15:
            // The preview showing this editor follows what it loaded: the body, its pages again.
            if (TWPCustomRtfEdit* preview = linkedPreview_; preview && !preview->destroying_ && preview->memo_->HasData()) {
                TWPRTFEnginePaint& e = *preview->memo_;
                TWPRTFDataCollection* doc = e.RTFData();
                // The active block may have gone with the text that was replaced. HasBlock is
                // asked before Kind() so that a block no longer in the document is not read; the
                // body is found or made instead.
                TWPRTFDataBlock* active = e.ActiveText();
                if (!active || !doc->HasBlock(active) || active->Kind() != wpIsBody)
                    e.SetActiveText(doc->GetOrAddBlock(wpIsBody, wpraOnAllPages, ""));
                e.BuildPageTable();
                e.ArrangePages();
                preview->ScrollBarsBoth();
                preview->viewport()->update();
            }
            break;
        case 16:
            // A full reformat is already marked and will cover the typed pages too.
            if (RTFData()->NeedReformat) break;
            // A paint in between may have laid the typed pages out already.
            memo_->ReformatTypedPages();
            if (memo_->LayoutUnfinished()) ChangeNotification(kLayoutStep, 0);
            if (hasFocus()) NotifySelection();
            viewport()->update();
            break;
        case 18:
            CheckHasBody();
            break;
        case 19:
            ScrollBarsBoth();
            break;
        case 20:
            Resize();
            break;
        case 21:
            UpdateClipboardState();
            UpdateCharacterState();
            DoChangeSelection();
            break;
        case kLayoutStep: {
            // The layout may have been completed since this step was posted, for instance by
            // PageCount, which finishes it in order to count.
            if (!memo_->LayoutUnfinished()) break;
            // One step of a long document's layout; the page table, the arranged pages and
            // the scroll bars follow it through the engine's notifications. Input waiting
            // in the queue comes before the next step.
            if (!memo_->ContinueLayout(memo_->StepLayoutPages)) {
                ChangeNotification(kLayoutStep, 0);
            } else {
                // Fields that show the page count are right now.
                memo_->PaintCacheValid = false;
                viewport()->update();
            }
            break;
        }
        default:
            break;
        }
    }
    // Receives the kind as it was actually handled, after a change by OnDelayedUpdate or the
    // switch from 16 to 1, and also runs when the action was skipped.
    if (AfterDelayedUpdate) AfterDelayedUpdate(*this, kind, param);
}

}  // namespace ov
