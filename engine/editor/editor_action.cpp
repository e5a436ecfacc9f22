/*
 * Turns an editor's command masks into the enabled, checked and shortcut state of Qt actions.
 * Group selects a mask and Index a bit in it, and Update reads both from the bound editor. The
 * action list listens to the application's focus changes: it first records which control a menu
 * took the focus from, then updates its editor actions. That order matters, because the focus test
 * for group 768 reads the record.
 */
#include "engine/editor/editor_action.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>

#include "engine/editor/rich_text.h"

namespace ov {

TVOZadezBasicCustomAction::TVOZadezBasicCustomAction(QObject* parent) : QAction(parent) { }

void TVOZadezBasicCustomAction::Loaded()
{
    SavedShortCut = shortcut();
}

TWPCustomRichText* TVOZadezBasicCustomAction::Editor() const
{
    return dynamic_cast<TWPCustomRichText*>(editor_.data());
}

void TVOZadezBasicCustomAction::StoreEditor(TWPCustomRichText* editor)
{
    editor_ = editor;
}

namespace {

bool IsMenu(QWidget* widget)
{
    return qobject_cast<QMenuBar*>(widget) != nullptr || qobject_cast<QMenu*>(widget) != nullptr;
}

// The control a menu opened from the keyboard (Alt+E) took the focus from; the menu gives it back.
QPointer<QWidget>& FocusBeforeMenu()
{
    static QPointer<QWidget> widget;
    return widget;
}

void NoteFocusChange(QWidget* old, QWidget* now)
{
    // Going from a menu into a submenu keeps the control noted at the first step. Focus on
    // anything that is no menu, or on nothing, clears the note.
    if (IsMenu(now)) {
        if (!IsMenu(old)) FocusBeforeMenu() = old;
    } else {
        FocusBeforeMenu() = nullptr;
    }
}

}  // namespace

bool TVOZadezBasicCustomAction::IsEditorFocused(TWPCustomRichText* editor)
{
    if (!editor) return false;
    if (editor->hasFocus()) return true;
    // A menu opened from the keyboard holds the focus only while it is open: the editor's
    // commands in it have the state they have with the mouse.
    return FocusBeforeMenu() == editor && IsMenu(QApplication::focusWidget());
}

void TVOZadezBasicCustomAction::SetDown(bool down)
{
    // Only a checkable action can show as pressed; a command that never is stays plain.
    if (down && !isCheckable()) setCheckable(true);
    setChecked(down);
}

bool TVOZadezBasicCustomAction::Update()
{
    TWPCustomRichText* ed = Editor();
    if (!ed) return false;
    // Group 768 gives mask 3; with Index 2 the bit is 1 << 1 = 2.
    const int32_t mask = Group >> 8;
    if (Group == 768 && Index >= 1 && Index <= 4) {
        const uint32_t bit = 1u << (Index - 1);
        setEnabled(IsEditorFocused(ed) && !(ed->DisabledMask(mask) & bit));
        SetDown(ed->DownMask(mask) & bit);
        if (isEnabled()) {
            if (!SavedShortCut.isEmpty() && SavedShortCut != shortcut()) setShortcut(SavedShortCut);
        } else {
            // Clearing the keys loses nothing: SavedShortCut still holds them for the next update
            // that enables the action.
            setShortcut(QKeySequence());
        }
        return true;
    }
    // The limits keep the shift at 30 or less and the mask number within 0 to 15. Group 768 with
    // Index 5 also arrives here, so it is updated from mask 3 without the focus test.
    if (mask < 0 || mask >= 16 || Index < 1 || Index > 31) return false;
    const uint32_t bit = 1u << (Index - 1);
    setEnabled(!(ed->DisabledMask(mask) & bit));
    SetDown(ed->DownMask(mask) & bit);
    return true;
}

TCustomActionList::TCustomActionList(QObject* parent) : QObject(parent)
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            NoteFocusChange(old, now);
            UpdateActions();
        });
}

void TCustomActionList::UpdateActions()
{
    // EditorActions returns a separate vector, so a change to the list during an update does not
    // upset this loop.
    for (TVOZadezBasicCustomAction* action : EditorActions())
        if (action->Editor()) action->Update();
}

void TCustomActionList::Add(QAction* action)
{
    if (!action || std::find(actions_.begin(), actions_.end(), action) != actions_.end()) return;
    actions_.push_back(action);
    // By the time destroyed is emitted the action is only a plain QObject, so Remove just compares
    // the pointer. Passing this as context ends the connection if the list goes first.
    connect(action, &QObject::destroyed, this, [this, action] { Remove(action); });
}

void TCustomActionList::Remove(QAction* action)
{
    actions_.erase(std::remove(actions_.begin(), actions_.end(), action), actions_.end());
}

std::vector<TVOZadezBasicCustomAction*> TCustomActionList::EditorActions() const
{
    std::vector<TVOZadezBasicCustomAction*> list;
    for (QAction* a : actions_)
        if (auto* e = dynamic_cast<TVOZadezBasicCustomAction*>(a)) list.push_back(e);
    return list;
}

}  // namespace ov
