// The localization store and forms: a window's texts saved to its item and loaded back.
//
// The controls of a form are its named descendants. Captions are what a person reads on the
// control: a window's title; the text of a label, a button, a check box, an action; a group
// box's title; a tab page's tab. Hints are tool tips. The buttons inside a radio group and the
// actions inside a menu belong to their group or menu and are handled through it.
#include "engine/ui/language_control.h"

#include "platform/core/string_list.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/radio_group.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace ov {
namespace {

std::string U(const QString& text)
{
    return text.toStdString();
}

// Names the store can write as elements; Qt's own inner objects ("qt_tabwidget_tabbar") are not
// the form's.
bool IsStorableName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return false;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_') ||
            (i > 0 &&
             ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.')));
        if (!ok) return false;
    }
    return true;
}

// Whether the object is part of a radio group or a menu below the form (handled through that).
bool InsideGroupOrMenu(QObject* object, QWidget* form)
{
    for (QObject* up = object->parent(); up && up != form; up = up->parent())
        if (dynamic_cast<TRadioGroup*>(up) || qobject_cast<QMenu*>(up)) return true;
    if (auto* action = qobject_cast<QAction*>(object))
        for (QObject* user : action->associatedObjects())
            if (qobject_cast<QMenu*>(user)) return true;
    return false;
}

// The form's controls in the order they were made, each name once (the first one wins).
std::vector<QObject*> Controls(QWidget* form)
{
    std::vector<QObject*> controls;
    for (QObject* child : form->findChildren<QObject*>())
        if (IsStorableName(child->objectName()) && !InsideGroupOrMenu(child, form)) controls.push_back(child);
    return controls;
}

// The tab widget and index whose page the widget is, or null.
QTabWidget* TabOfPage(QWidget* widget, int& index)
{
    auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(widget) : -1;
    return index >= 0 ? tabs : nullptr;
}

// Whether the control carries a caption, and the caption.
bool GetCaption(QObject* control, QString& caption)
{
    int tab = -1;
    // A popup menu has no caption of its own, only its items have.
    if (qobject_cast<QMenu*>(control))
        return false;
    else if (auto* action = qobject_cast<QAction*>(control))
        caption = action->text();
    else if (auto* label = qobject_cast<QLabel*>(control))
        caption = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        caption = button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        caption = group->title();
    else if (auto* widget = qobject_cast<QWidget*>(control); widget && widget->isWindow())
        caption = widget->windowTitle();
    else if (QTabWidget* tabs = widget ? TabOfPage(widget, tab) : nullptr)
        caption = tabs->tabText(tab);
    else
        return false;
    return true;
}

void SetCaption(QObject* control, const QString& caption)
{
    int tab = -1;
    if (qobject_cast<QMenu*>(control))
        return;
    else if (auto* action = qobject_cast<QAction*>(control))
        action->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(caption);
    else if (auto* widget = qobject_cast<QWidget*>(control); widget && widget->isWindow())
        widget->setWindowTitle(caption);
    else if (QTabWidget* tabs = widget ? TabOfPage(widget, tab) : nullptr)
        tabs->setTabText(tab, caption);
}

// Whether the control carries a hint, and the hint. A tab page's hint is its tab's tool tip.
bool GetHint(QObject* control, QString& hint)
{
    int tab = -1;
    if (auto* action = qobject_cast<QAction*>(control))
        hint = action->toolTip();
    else if (auto* widget = qobject_cast<QWidget*>(control); widget && !widget->isWindow() && TabOfPage(widget, tab))
        hint = TabOfPage(widget, tab)->tabToolTip(tab);
    else if (widget)
        hint = widget->toolTip();
    else
        return false;
    return true;
}

void SetHint(QObject* control, const QString& hint)
{
    int tab = -1;
    if (auto* action = qobject_cast<QAction*>(control))
        action->setToolTip(hint);
    else if (auto* widget = qobject_cast<QWidget*>(control); widget && !widget->isWindow() && TabOfPage(widget, tab))
        TabOfPage(widget, tab)->setTabToolTip(tab, hint);
    else if (widget)
        widget->setToolTip(hint);
}

// A QAction's tool tip reads back as its text while none was set: only a set one is a hint.
bool HasOwnHint(QObject* control, const QString& hint)
{
    if (auto* action = qobject_cast<QAction*>(control)) return !hint.isEmpty() && hint != action->iconText();
    return !hint.isEmpty();
}

// The top-level actions of a menu that have names.
std::vector<QAction*> NamedMenuActions(QMenu* menu)
{
    std::vector<QAction*> named;
    for (QAction* action : menu->actions())
        if (IsStorableName(action->objectName())) named.push_back(action);
    return named;
}

TWPXMLOneLevel* FindOrAddChild(TWPCustomXMLTree& tree, TWPXMLOneLevel* node, const std::string& name)
{
    if (TWPXMLOneLevel* found = TWPCustomXMLTree::FindChild(node, name)) return found;
    tree.SetModified(true);
    return node->Add(name);
}

}  // namespace

void TWPLanguageControl::SaveForm(const std::string& path, QWidget* form, bool withMenus, bool withCaptions,
                                  bool withHints)
{
    SaveFormItem(path, form, withMenus, withCaptions, withHints);
}

TWPXMLOneLevel* TWPLanguageControl::SaveFormItem(const std::string& path, QWidget* form, bool withMenus,
                                                 bool withCaptions, bool withHints)
{
    if (!form || !form->isWindow()) return nullptr;
    TWPXMLOneLevel* item = FindOrCreateItem(path);
    bool ignore = false;
    if (BeforeSaveForm) BeforeSaveForm(*this, form, item, ignore);
    if (ignore) return item;

    SetAttribute(item, "C", FromUtf8(U(form->windowTitle())));
    SetAttribute(item, "H", FromUtf8(U(form->toolTip())));
    // Qt's fonts are Unicode: the character set a form is stored with is always the default one.
    SetAttribute(item, "CS", "1");
    for (QObject* control : Controls(form)) {
        auto* menu = qobject_cast<QMenu*>(control);
        TWPXMLOneLevel* child = FindOrAddChild(*this, item, FromUtf8(U(control->objectName())));
        child->Saved = true;
        TStringList entries;
        for (const std::string_view line : child->Attributes()) entries.Add(ToUtf8(line));
        bool done = false;
        bool noDefault = false;
        if (WPLocalSaveObjectStrings) {
            WPLocalSaveObjectStrings(control, entries, done, noDefault);
            child->Attributes().clear();
            for (int32_t i = 0; i < entries.Count(); ++i) child->Attributes().emplace_back(FromUtf8(entries[i]));
        }
        if (done) continue;
        if (menu && withMenus) {
            for (QAction* action : NamedMenuActions(menu)) {
                TWPXMLOneLevel* entry = FindOrAddChild(*this, child, FromUtf8(U(action->objectName())));
                entry->Saved = true;
                SetAttribute(entry, "C", FromUtf8(U(action->text())));
                QString hint = action->toolTip();
                SetAttribute(entry, "H", FromUtf8(HasOwnHint(action, hint) ? U(hint) : std::string()));
            }
            continue;
        }
        QString caption;
        if (withCaptions && GetCaption(control, caption) && !caption.isEmpty())
            SetAttribute(child, "C", FromUtf8(U(caption)));
        QString hint;
        if (withHints && GetHint(control, hint) && HasOwnHint(control, hint))
            SetAttribute(child, "H", FromUtf8(U(hint)));
        if (auto* radio = dynamic_cast<TRadioGroup*>(control)) {
            const QStringList items = radio->Items();
            for (int i = 0; i < items.size(); ++i) SetAttribute(child, "I" + std::to_string(i), FromUtf8(U(items[i])));
        }
    }
    SetModified(true);
    if (AfterSaveForm) AfterSaveForm(*this, form, item);
    return item;
}

void TWPLanguageControl::LoadForm(const std::string& path, QWidget* form, bool withMenus, bool /*withCaptions*/,
                                  bool /*withHints*/)
{
    if (!form || !form->isWindow()) return;
    TWPXMLOneLevel* item = FindItem(path);
    bool ignore = false;
    if (BeforeLoadForm) BeforeLoadForm(*this, form, item, ignore);
    if (!ignore && item) {
        if (const std::string c = GetAttribute(item, "C"); !c.empty()) form->setWindowTitle(ToQString(ToUtf8(c)));
        if (const std::string h = GetAttribute(item, "H"); !h.empty()) form->setToolTip(ToQString(ToUtf8(h)));
        // CS is kept in the text but changes nothing: Qt's fonts are Unicode.

        QHash<QString, QObject*> byName;
        for (QObject* control : Controls(form)) {
            const QString key = control->objectName().toLower();
            if (!byName.contains(key)) byName.insert(key, control);
        }
        for (std::size_t i = 0; i < item->Count(); ++i) {
            TWPXMLOneLevel* child = item->Child(i);
            if (child->IsTextNode()) continue;
            QObject* control = byName.value(ToQString(ToUtf8(child->Name())).toLower());
            if (!control) continue;
            if (auto* menu = qobject_cast<QMenu*>(control); menu && withMenus) {
                for (QAction* action : NamedMenuActions(menu)) {
                    TWPXMLOneLevel* entry = FindChild(child, FromUtf8(U(action->objectName())));
                    if (!entry) continue;
                    action->setText(ToQString(ToUtf8(GetAttribute(entry, "C"))));
                    action->setToolTip(ToQString(ToUtf8(GetAttribute(entry, "H"))));
                }
                continue;
            }
            TStringList entries;
            for (const std::string_view line : child->Attributes()) entries.Add(ToUtf8(line));
            bool done = false;
            bool noDefault = false;
            if (WPLocalLOadObjectStrings) WPLocalLOadObjectStrings(control, entries, done, noDefault);
            if (done) continue;
            QString unused;
            if (GetCaption(control, unused)) SetCaption(control, ToQString(ToUtf8(GetAttribute(child, "C"))));
            if (GetHint(control, unused)) SetHint(control, ToQString(ToUtf8(GetAttribute(child, "H"))));
            if (auto* radio = dynamic_cast<TRadioGroup*>(control)) {
                QStringList items = radio->Items();
                bool changed = false;
                for (int n = 0; n < items.size(); ++n) {
                    const std::string text = GetAttribute(child, "I" + std::to_string(n));
                    if (text.empty()) continue;
                    items[n] = ToQString(ToUtf8(text));
                    changed = true;
                }
                if (changed) radio->SetItems(items);
            }
        }
    }
    if (AfterLoadForm) AfterLoadForm(*this, form, item);
}

}  // namespace ov
