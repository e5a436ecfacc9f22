// Finds English words a Polish user would see in a window: the texts of its title, labels,
// buttons, check boxes, group boxes, tabs, menus, list and combo items and line edits' hints,
// word by word against a list of words Qt and the engine bring in English.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <set>
#include <string>
#include <vector>

namespace ov::test {

// Words and phrases that must not show, each matched as a whole word. Words that are Polish
// too ("Format", "Standard", "Style") are not in it.
inline const std::vector<QString>& EnglishWords()
{
    static const std::vector<QString> words = {
        "Cancel", "Yes", "No", "Save", "Open", "Print", "Close", "Apply", "Help", "Abort", "Retry",
        "Ignore", "Discard", "Reset", "Restore Defaults", "Yes to All", "No to All", "Show Details",
        "File name", "File name:", "Look in", "Look in:", "Files of type", "Files of type:", "Detail View",
        "List View", "Back", "Forward", "Parent Directory", "Create New Folder", "New Folder", "Name", "Size",
        "Type", "Date Modified", "My Computer", "Computer", "Directory", "already exists",
        "Do you want to replace it", "Printer", "Output file", "Options", "Properties", "Copies", "Collate",
        "Reverse", "Print range", "Print all", "Pages from", "Current Page", "Selection", "Page Setup",
        "Paper", "Orientation", "Portrait", "Landscape", "Margins", "Page Width", "Page Height", "Two Pages", "Left", "Right", "Top", "Bottom",
        "Statistics", "Fields", "Words", "Characters", "Paragraphs", "Lines", "Pages", "Title", "Subject",
        "Author", "Comments", "Keywords", "Insert Bookmark", "Paragraph Style", "Show Gutter", "Create",
        "Outline", "Legal Outline", "Bar", "Decimal", "Center", "Effects", "Sample",
        "Strikeout", "Underline", "Writing System", "Select Color", "Basic colors", "Custom colors",
        "Add to Custom Colors", "Pick Screen Color", "Hue", "Sat", "Val", "Red", "Green", "Blue", "Alpha channel",
        "Error in formula", "Invalid function name", "Unknown name", "Find", "Replace", "Delete",
        "Insert", "Edit", "View", "Tools", "Window", "Undo", "Redo", "Cut", "Copy", "Paste",
        "Select All", "Text", "Value", "Default",
    };
    return words;
}

// The texts a person sees in the window and its visible children.
inline QStringList VisibleTexts(QWidget* window)
{
    QStringList texts;
    texts << window->windowTitle();
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window) && w != window) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) texts << edit->placeholderText();
        if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
        for (QAction* action : w->actions()) texts << action->text();
    }
    return texts;
}

// The English words of the list that the texts show, each with the text it stands in; texts
// listed in allowed (exactly, "&" removed) are left out.
inline std::vector<std::string> EnglishShown(const QStringList& texts, const std::set<QString>& allowed = {})
{
    const auto plain = [](QString text) { return text.remove(u'&').simplified(); };
    std::set<QString> exceptions;
    for (const QString& text : allowed) exceptions.insert(plain(text));
    std::vector<std::string> found;
    for (QString text : texts) {
        text = plain(text);
        if (text.isEmpty() || exceptions.count(text)) continue;
        for (const QString& word : EnglishWords()) {
            const QRegularExpression whole("(^|[^\\p{L}])" + QRegularExpression::escape(word) + "($|[^\\p{L}])");
            if (whole.match(text).hasMatch()) found.push_back(word.toStdString() + " in \"" + text.toStdString() + "\"");
        }
    }
    return found;
}

}  // namespace ov::test
