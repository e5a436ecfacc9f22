// TWPDocProperties: the statistics of a document (words, characters, paragraphs, lines, pages)
// and its variables (title, subject, author and the like) as edit fields, which OK stores back.
#pragma once

#include "engine/ui/dialog_form.h"

#include <QPointer>

#include <cstdint>

class QLabel;
class QPushButton;
class QTabWidget;

namespace ov {

class TWPCustomRtfEdit;
class TWPRichText;

struct TWPDocStatistics {
    int32_t Words = 0;
    // Characters above the blank; with the blanks (and any other character from it up) and tabs.
    int32_t Characters = 0;
    int32_t CharactersWithSpaces = 0;
    int32_t Paragraphs = 0;
    int32_t Lines = 0;
    int32_t Pages = 0;
};

// The counts the form shows, through the editor's own counting of words, lines, paragraphs and
// pages; paragraph ends count as no character.
TWPDocStatistics DocumentStatistics(TWPCustomRtfEdit& editor);

class TWPDocProperties : public TWPDialogForm {
public:
    explicit TWPDocProperties(QWidget* parent = nullptr);

    // The editor whose document is shown; its variables take the edited fields on OK.
    TWPRichText* Source() const;
    void SetSource(TWPRichText* source);

    // Fills the form from Source and shows it modally. Exception "Assign TWPRichText to "Source""
    // without one.
    int exec() override;
    // Asks for a name and adds an empty field of that name at the end of the fields.
    void AddNewField();

    QTabWidget* PageControl;
    QWidget *TabSheet1, *TabSheet2;
    QLabel *CWordCount, *CCharCount, *CCharCountSPC, *CParCount, *CLineCount, *CPageCount;
    QLabel* labWords;
    TWPRichText* WPEditFields;
    QPushButton *Button1, *Button2, *AddField;

private:
    void ShowStatistics();
    void BuildFields();
    // The fields' text in the font of the statistics' labels (protection must be off).
    void UseLabelFont();
    // Stores every field's text into the variable of its name.
    void StoreFields();

    QPointer<TWPRichText> source_;
};

}  // namespace ov
