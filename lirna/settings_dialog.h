// TFSettings: the dialog that edits the word processor's settings of section "main".
#pragma once

#include <QDialog>
#include <QWidget>

#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace ov::lirna {

struct TMainSettings;

// A file name typed in its line ("Edit") or chosen through the open dialog behind the button
// ("Browse") with the given filter.
class TFileNameEdit : public QWidget {
public:
    TFileNameEdit(const std::string& filter, QWidget* parent = nullptr);

    std::string FileName() const;
    void SetFileName(const std::string& name);
    QLineEdit* Edit() const { return edit_; }
    QToolButton* Browse() const { return browse_; }

private:
    void BrowseClicked();

    std::string filter_;
    QLineEdit* edit_;
    QToolButton* browse_;
};

class TFSettings : public QDialog {
public:
    explicit TFSettings(QWidget* parent = nullptr);

    // Shows the record: the character-code list takes the entry equal to CharsCode (the first
    // when none is), the autosave box is ticked when the time is above 0.
    void Fill(const TMainSettings& record);
    // Every field from the controls: the autosave time is the spin edit's while its box is
    // ticked, else 0.
    void ReadBack(TMainSettings& record) const;

    QCheckBox* CBLoadRTFViaRichText20;
    QCheckBox* cbPageMaker_RemoveTagsOnLoad;
    QCheckBox* cbPageMaker_InsertTagsOnSave;
    QCheckBox* cbANSIConvertion;
    QCheckBox* cbUseTemplate;
    TFileNameEdit* fnTemplate;
    QCheckBox* cbUseTemplateForExistedFiles;
    QCheckBox* cbNewOnStart;
    QCheckBox* cbLoadDefaultStyles;
    TFileNameEdit* fnDefaultStyles;
    QCheckBox* cbSaveFileAfterCreate;
    QComboBox* cbCharsCode;
    QCheckBox* cbAutoSave;
    QSpinBox* seAutoSave;
    QCheckBox* cbHyperlinks;

private:
    // The controls that depend on a box follow its tick.
    void UpdateDependents();
};

// Shows the dialog over the record; on OK the record takes the dialog's values and the result
// is true, on Cancel the record stays as it was.
bool ShowSettingsDialog(TMainSettings& record, QWidget* parent = nullptr);

}  // namespace ov::lirna
