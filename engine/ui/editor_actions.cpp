/*
 * Ties menu items and tool buttons to editor commands. An action takes its command, picture and
 * texts from its table row when it is made, and enters one process-wide list. A click travels from
 * Qt's signal through Triggered to Execute, which sends the command to the bound editor and then
 * arms the idle updater. The list lets a change of the table's texts reach the live actions
 * through a hook that the module installs. It has no lock, so actions must be made, refreshed and
 * destroyed on one thread.
 */
#include "engine/ui/editor_actions.h"

#include <QSignalBlocker>

#include <algorithm>

#include "engine/editor/rich_text.h"
#include "engine/ui/action_idle_updater.h"
#include "platform/core/exception.h"

namespace ov {
namespace {

// The action module: the list of live actions and its link into the table's changed hook. Made
// with the first action; at exit it unlinks itself and forgets the actions, so that an action
// that outlives it (owned by something freed later) neither touches the list nor is refreshed.
bool moduleGone = false;

class TActionModule {
public:
    // The hook found here is kept and called after this module's own refresh, so whatever listened
    // before still hears of a text change.
    TActionModule()
    {
        TActionStringsChanged& hook = ActionStringsChangedHook();
        previous_ = hook;
        // After the table's texts change, every live action shows the new ones at once.
        hook = [this] {
            TVOZadezCustomAction::UpdateAllCaptions();
            if (previous_) previous_();
        };
    }
    // The hook's lambda holds this module's address, so it has to be taken out before the module
    // goes. The flag is a plain bool, which can still be read after static objects are destroyed.
    ~TActionModule()
    {
        ActionStringsChangedHook() = previous_;
        live.clear();
        moduleGone = true;
    }
    TActionModule(const TActionModule&) = delete;
    TActionModule& operator=(const TActionModule&) = delete;

    std::vector<TVOZadezCustomAction*> live;

private:
    TActionStringsChanged previous_;
};

// Built on the first call, which also installs the hook. Live checks moduleGone before coming
// here, because a destroyed static must not be used again.
TActionModule& Module()
{
    static TActionModule module;
    return module;
}

// The empty list is initialized before the first call to Module, so it is destroyed after the
// module and can stand in for it during exit. It is cleared on every such call, so nothing stays
// in it.
std::vector<TVOZadezCustomAction*>& Live()
{
    // After the module went there are no live actions left to find.
    static std::vector<TVOZadezCustomAction*> none;
    if (moduleGone) {
        none.clear();
        return none;
    }
    return Module().live;
}

}  // namespace

// Both UseOwn flags still have their false defaults here, so a new action starts with the row's
// number as picture and the row's texts. A form that wants its own must set the flag and its
// values afterwards. UpdateCaption is virtual, but a call from this constructor runs this class's
// version, not a subclass's.
TVOZadezCustomAction::TVOZadezCustomAction(QObject* owner, TVOZadezActionStyle row)
    : TVOZadezBasicCustomAction(owner), row_(row)
{
    if (!moduleGone) Live().push_back(this);
    if (TActionIdleUpdater* updater = TActionIdleUpdater::Instance()) updater->Arm();
    if (!UseOwnImageIndex) ImageIndex = int32_t(row);
    GetActionCommand(row, Index, Group);
    UpdateCaption();
    // Passing this as the context object ends the connection with the action, so the lambda cannot
    // run on a destroyed one.
    connect(this, &QAction::triggered, this, [this] { Triggered(); });
}

TVOZadezCustomAction::~TVOZadezCustomAction()
{
    if (moduleGone) return;
    std::vector<TVOZadezCustomAction*>& live = Live();
    // Removing by shifting keeps the remaining actions in the order they were made. The list holds
    // bare pointers, so an entry left behind would dangle at the next caption refresh.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

const std::vector<TVOZadezCustomAction*>& TVOZadezCustomAction::LiveActions()
{
    return Live();
}

// UpdateCaption must not create or destroy an action, nor may slots that react to the new text:
// either would change the list while this loop walks it.
void TVOZadezCustomAction::UpdateAllCaptions()
{
    for (TVOZadezCustomAction* action : Live()) action->UpdateCaption();
}

// A null target or another kind of object fails the cast and gives false. With editor A bound and
// editor B focused, B is refused; an unbound action accepts B.
bool TVOZadezCustomAction::HandlesTarget(QObject* target) const
{
    auto* editor = dynamic_cast<TWPCustomRichText*>(target);
    if (!editor || !IsEditorFocused(editor)) return false;
    TWPCustomRichText* own = Editor();
    return !own || own == editor;
}

void TVOZadezCustomAction::UpdateTarget(QObject*) { }

void TVOZadezCustomAction::SetEditor(TWPCustomRichText* editor)
{
    StoreEditor(editor);
}

// The own-caption check comes first, so with the flag set the hint and status text stay untouched
// as well, not just the caption. The table's one hint serves both as tool tip and as status text.
void TVOZadezCustomAction::UpdateCaption()
{
    if (UseOwnCaption) return;
    std::string caption, hint;
    GetActionStrings(row_, caption, hint);
    setText(QString::fromStdString(caption));
    setToolTip(QString::fromStdString(hint));
    setStatusTip(QString::fromStdString(hint));
}

// A null target throws too, since casting null yields null. Callers therefore get a usable pointer
// or an exception, and need no check of their own.
TWPCustomRichText* TVOZadezCustomAction::GetRichText(QObject* target)
{
    auto* editor = dynamic_cast<TWPCustomRichText*>(target);
    if (!editor) throw Exception("Invalid class typecast: the target is not a rich-text editor");
    return editor;
}

std::string TVOZadezCustomAction::GetCommandText() const
{
    return {};
}

bool TVOZadezCustomAction::Execute()
{
    bool ignore = false;
    // The handler runs even when no editor is bound. The editor is looked up only afterwards, so a
    // handler can still bind one for this run.
    if (BeforeExecute) BeforeExecute(this, ignore);
    TWPCustomRichText* editor = Editor();
    if (ignore || !editor) return false;
    // The kind comes from the checked state: 7 for an action shown as checked, 6 otherwise. An
    // action that is not checked, such as a plain push command, therefore sends 6.
    uint8_t kind = isChecked() ? 7 : 6;
    editor->ExecuteToolCommand(this, kind, GetCommandText(), Group, Index, 0);
    // Reached only when the command was sent, so an ignored or unbound run gives no notice. The
    // action must survive its own command, because its members are read here again.
    if (AfterExecute) AfterExecute(this);
    // The command changed the editor: the actions show it once the loop is idle.
    if (TActionIdleUpdater* updater = TActionIdleUpdater::Instance()) updater->Arm();
    return true;
}

// Example: a click on an unchecked checkable action makes Qt check it first. This sets it back to
// unchecked, and Execute then sends 6 to apply the command; without the step back it would send 7.
void TVOZadezCustomAction::Triggered()
{
    // A checkable action has been toggled by the time it reports a trigger. Its pressed state
    // is the editor's to say, so the state from before the click is the one that decides.
    if (isCheckable()) {
        // Blocks the action's signals while the state is put back, so listeners to toggled do not
        // take the correction for another change.
        const QSignalBlocker blocker(this);
        setChecked(!isChecked());
    }
    Execute();
}

TWPAInsertNumber::TWPAInsertNumber(QObject* owner) : TVOZadezCustomAction(owner, wpaInsertNumber) { }

// FieldType is read at each run, so changing it redirects the same action. A value outside the
// enum matches no case and gives an empty text.
std::string TWPAInsertNumber::GetCommandText() const
{
    switch (FieldType) {
    case wpoPageNumber: return "PAGE";
    case wpoNextPage: return "NEXTPAGE";
    case wpoPriorPage: return "PRIORPAGE";
    case wpoNumPages: return "NUMPAGES";
    case wpoDate: return "DATE";
    case wpoTime: return "TIME";
    case wpoSectionNumPages: return "SECTIONPAGES";
    }
    return {};
}

TWPAInsertField::TWPAInsertField(QObject* owner) : TVOZadezCustomAction(owner, wapInsertField) { }

std::string TWPAInsertField::GetCommandText() const
{
    return FieldName;
}

// Most row classes differ from the plain action only in their type. The number and field actions
// also override GetCommandText, so without their cases here the command would go out with an empty
// text. A new class with behaviour of its own needs a case too.
TVOZadezCustomAction* TVOZadezCustomAction::CreateCmd(QObject* owner, TVOZadezActionStyle row)
{
    switch (row) {
    case wpaZoomOut: return new TWPAZoomOut(owner);
    case wpaZoomIn: return new TWPAZoomIn(owner);
    case wpaBBottom: return new TWPABBottom(owner);
    case wpaBInner: return new TWPABInner(owner);
    case wpaBLeft: return new TWPABLeft(owner);
    case wpaBAllOff: return new TWPABAllOff(owner);
    case wpaBAllOn: return new TWPABAllOn(owner);
    case wpaBOuter: return new TWPABOuter(owner);
    case wpaBRight: return new TWPABRight(owner);
    case wpaBTop: return new TWPABTop(owner);
    case wpaBullets: return new TWPABullets(owner);
    case wpaCancel: return new TWPACancel(owner);
    case wpaCenter: return new TWPACenter(owner);
    case wpaClose: return new TWPAClose(owner);
    case wpaCopy: return new TWPACopy(owner);
    case wpaCreateTable: return new TWPACreateTable(owner);
    case wpaCut: return new TWPACut(owner);
    case wpaDecIndent: return new TWPADecIndent(owner);
    case wpaDelete: return new TWPADelete(owner);
    case wpaCombineCell: return new TWPACombineCell(owner);
    case wpaAdd: return new TWPAAdd(owner);
    case wpaDelRow: return new TWPADelRow(owner);
    case wpaEdit: return new TWPAEdit(owner);
    case wpaExit: return new TWPAExit(owner);
    case wpaSearch: return new TWPASearch(owner);
    case wpaFitHeight: return new TWPAFitHeight(owner);
    case wpaFitWidth: return new TWPAFitWidth(owner);
    case wpaSellAll: return new TWPASellAll(owner);
    case wpaHidden: return new TWPAHidden(owner);
    case wpaIncIndent: return new TWPAIncIndent(owner);
    case wpaSplitCells: return new TWPASplitCells(owner);
    case wpaInsRow: return new TWPAInsRow(owner);
    case wpaItalic: return new TWPAItalic(owner);
    case wpaBold: return new TWPABold(owner);
    case wpaJustified: return new TWPAJustified(owner);
    case wpaLeft: return new TWPALeft(owner);
    case wpaProtected: return new TWPAProtected(owner);
    case wpaNew: return new TWPANew(owner);
    case wpaNext: return new TWPANext(owner);
    case wpaNorm: return new TWPANorm(owner);
    case wpaNumbers: return new TWPANumbers(owner);
    case wpaOpen: return new TWPAOpen(owner);
    case wpaPaste: return new TWPAPaste(owner);
    case wpaOK: return new TWPAOK(owner);
    case wpaUndo: return new TWPAUndo(owner);
    case wpaToEnd: return new TWPAToEnd(owner);
    case wpaToStart: return new TWPAToStart(owner);
    case wpaBack: return new TWPABack(owner);
    case wpaPrint: return new TWPAPrint(owner);
    case wpaPriorPage: return new TWPAPriorPage(owner);
    case wpaPrinterSetup: return new TWPAPrinterSetup(owner);
    case wpaNextPage: return new TWPANextPage(owner);
    case wpaReplace: return new TWPAReplace(owner);
    case wpaRight: return new TWPARight(owner);
    case wpaRTFCode: return new TWPARTFCode(owner);
    case wpaSave: return new TWPASave(owner);
    case wpaHideSelection: return new TWPAHideSelection(owner);
    case wpaSelectColumn: return new TWPASelectColumn(owner);
    case wpaSelectRow: return new TWPASelectRow(owner);
    case wpaSpellcheck: return new TWPASpellcheck(owner);
    case wpaUnderline: return new TWPAUnderline(owner);
    case wpaStrikeout: return new TWPAStrikeout(owner);
    case wpaSubscript: return new TWPASubscript(owner);
    case wpaSuperscript: return new TWPASuperscript(owner);
    case wpaInsCol: return new TWPAInsCol(owner);
    case wpaDelCol: return new TWPADelCol(owner);
    case wpaDeleteText: return new TWPADeleteText(owner);
    case wpaRedo: return new TWPARedo(owner);
    case wpaIsOutline: return new TWPAIsOutlineMode(owner);
    case wpaOutlineUp: return new TWPAInOutlineUp(owner);
    case wpaOutlineDown: return new TWPAInOutlineDown(owner);
    case wpaEditHyperlink: return new TWPAEditHyperlink(owner);
    case wpaSpellAsYouGo: return new TWPASpellAsYouGo(owner);
    case wpaStartThesaurus: return new TWPAStartThesaurus(owner);
    case wpaInsertNumber: return new TWPAInsertNumber(owner);
    case wapInsertField: return new TWPAInsertField(owner);
    default: return new TVOZadezCustomAction(owner, row);
    }
}

}  // namespace ov
