// TWPLocalizeForm, a dialog that takes its texts from the localization store, and
// TWPShadedForm, the base of every formatting dialog, which is shown by a dialog component.
#pragma once

#include <QDialog>
#include <QPointer>

#include <string>

namespace ov {

class TWPCustomAttrDlg;

// A form builds its controls in its constructor, after this base is done, so the texts are
// loaded when the form is first shown (when LocalizeOnCreate is set and NoLocalize is not).
class TWPLocalizeForm : public QDialog {
public:
    explicit TWPLocalizeForm(QWidget* parent = nullptr);

    // Applies the stored texts of GetLocalizePath to the form through the global instance.
    virtual void LoadTexts();
    // LocalizeGroup + "/" (only with a group) + LocalizeName, or the object name without one.
    virtual std::string GetLocalizePath() const;

    bool NoLocalize = false;
    std::string LocalizeGroup;
    std::string LocalizeName;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool created_ = false;
};

class TWPShadedForm : public TWPLocalizeForm {
public:
    // dialog: the component that makes and shows this form, or nil. Without a parent the form
    // stands over the window of the component's editor.
    explicit TWPShadedForm(TWPCustomAttrDlg* dialog = nullptr, QWidget* parent = nullptr);

    TWPCustomAttrDlg* Dialog() const;

protected:
    // After the usual show handling the component hears of every show.
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QObject> dialog_;
};

}  // namespace ov
