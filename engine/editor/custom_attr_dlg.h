// TWPCustomAttrDlg: the base of the dialog components. A component links to an editor, makes
// its form when executed, and lets the environment decide whether the form is shown.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace ov {

class TWPCustomRtfEdit;
class TVOZadezEnviroment;

class TWPCustomAttrDlg : public QObject {
public:
    explicit TWPCustomAttrDlg(QObject* parent = nullptr);

    // The linked editor; nil when none is set or the editor has gone.
    TWPCustomRtfEdit* EditBox() const;
    virtual void SetEditBox(TWPCustomRtfEdit* editor);

    // Called first by Execute: records whether the editor was modified and, when it accepts
    // changes, marks it changed. False (stop) when the editor is read-only; True without one.
    virtual bool CanModify();
    // Called with the form made but not yet shown; the form is shown only on True. The
    // environment's BeforeExecuteDialog decides; True without an editor environment.
    virtual bool BeforeExecute(QWidget* form);
    // The environment's BeforeShowDialog, then OnShowDialog.
    virtual void DoShowDialog(QWidget* form);
    // Makes and shows the dialog; the base shows nothing.
    virtual bool Execute() { return false; }

    // The editor document's environment, else the global one; nil when neither is an editor
    // environment.
    TVOZadezEnviroment* Environment() const;

    // Sender: the dialog form.
    std::function<void(QWidget* form)> OnShowDialog;
    // The editor's modified flag as CanModify found it (True without an editor).
    bool EditBoxWasModified = false;

private:
    QPointer<QObject> editBox_;
};

}  // namespace ov
