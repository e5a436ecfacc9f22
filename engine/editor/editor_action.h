// TVOZadezBasicCustomAction: the base of every editor action. It stands for one command
// (Group, Index) and takes Enabled and Checked from its editor's command masks; a clipboard
// action that is disabled gives its keys back so that another focused control can use them.
// TCustomActionList holds actions in order, as an editor's ActionList link sees them.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QPointer>

#include <cstdint>
#include <vector>

namespace ov {

class TWPCustomRichText;

class TVOZadezBasicCustomAction : public QAction {
public:
    explicit TVOZadezBasicCustomAction(QObject* parent = nullptr);

    // The form finished loading: the shortcut it gave is the one to give back later.
    virtual void Loaded();
    // Refreshes Enabled, Checked and the shortcut from the editor; false when the action's
    // own default update is to run instead (no editor, or a command no mask holds).
    virtual bool Update();
    virtual void SetEditor(TWPCustomRichText* editor) = 0;
    virtual void UpdateCaption() = 0;

    TWPCustomRichText* Editor() const;
    // Stores the editor; cleared when that editor is destroyed.
    void StoreEditor(TWPCustomRichText* editor);
    static bool IsEditorFocused(TWPCustomRichText* editor);

    int32_t Group = 0;
    int32_t Index = 0;
    QKeySequence SavedShortCut;

private:
    void SetDown(bool down);
    QPointer<QObject> editor_;
};

class TCustomActionList : public QObject {
public:
    // The actions bound to an editor update themselves whenever the focus moves, so that a
    // clipboard action gives its keys to the control that now has the focus.
    explicit TCustomActionList(QObject* parent = nullptr);
    // Not owned: an action freed elsewhere leaves the list.
    void Add(QAction* action);
    void Remove(QAction* action);
    int32_t Count() const { return int32_t(actions_.size()); }
    QAction* Action(int32_t index) const { return actions_[size_t(index)]; }
    // The editor actions of the list, in order.
    std::vector<TVOZadezBasicCustomAction*> EditorActions() const;
    void UpdateActions();

private:
    std::vector<QAction*> actions_;
};

}  // namespace ov
