/*
 * Builds the two modeless search dialogs and passes their button presses to callbacks. A common
 * base makes the search field, the options and the buttons, and each dialog adds its own controls
 * to the base's layouts. During a press, Options also contains the button's flag, which is how a
 * handler learns what was asked for. There is one process-wide dialog of each kind, made on demand
 * and deleted at application quit or by FreeSearchDialogs; its destructor clears the shared
 * pointer, so the next request makes a new one.
 */
#include "engine/editor/find_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>

namespace ov {

namespace {

TWPFindDialog* findDialog = nullptr;
TWPReplaceDialog* replaceDialog = nullptr;

std::u16string ToU16(const QString& s)
{
    // Both types hold UTF-16 units, and the length is passed explicitly, so a zero unit inside the
    // text does not cut it short.
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
}

QString FromU16(const std::u16string& s)
{
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

// Tab goes through the controls in this order, as they stand in the dialog.
void OrderTabs(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        // The first widget has no predecessor. For a, b, c the calls are a to b, then b to c.
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

// The dialogs belong to the application: they go with it when it quits.
void FreeWithApplication(QDialog* dialog)
{
    // The dialog is the connection's context: if it is deleted earlier the connection goes with
    // it, and quitting does not delete it a second time.
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, dialog, [dialog] { delete dialog; });
}

}  // namespace

// --- TWPSearchDialog ---

TWPSearchDialog::TWPSearchDialog(const QString& title) : QDialog(nullptr)
{
    setWindowTitle(title);
    setModal(false);
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    // Kept as a member because row 0 is only the search field; the derived dialogs fill row 1.
    grid_ = new QGridLayout;
    findEdit_ = new QLineEdit(this);
    auto* findLabel = new QLabel(QStringLiteral("&Znajdź:"), this);
    findLabel->setBuddy(findEdit_);
    grid_->addWidget(findLabel, 0, 0);
    grid_->addWidget(findEdit_, 0, 1);
    left->addLayout(grid_);
    wholeWord_ = new QCheckBox(QStringLiteral("Tylko &całe wyrazy"), this);
    matchCase_ = new QCheckBox(QStringLiteral("&Uwzględniaj wielkość liter"), this);
    left->addWidget(wholeWord_);
    left->addWidget(matchCase_);
    left->addStretch();
    outer->addLayout(left, 1);
    buttons_ = new QVBoxLayout;
    findNext_ = new QPushButton(QStringLiteral("Znajdź &następny"), this);
    findNext_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Anuluj"), this);
    buttons_->addWidget(findNext_);
    buttons_->addWidget(cancel_);
    buttons_->addStretch();
    outer->addLayout(buttons_);
    // The handler is looked up at the click, so OnFind may be set or changed after the dialog is
    // built.
    connect(findNext_, &QPushButton::clicked, this, [this] { Press(frFindNext, OnFind); });
    connect(cancel_, &QPushButton::clicked, this, [this] { CloseDialog(); });
    connect(findEdit_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

std::u16string TWPSearchDialog::FindText() const
{
    return ToU16(findEdit_->text());
}

void TWPSearchDialog::SetFindText(const std::u16string& text)
{
    findEdit_->setText(FromU16(text));
}

TFindOptions TWPSearchDialog::Options() const
{
    // With whole words checked, a handler run by the find button sees frFindNext and frWholeWord
    // together. Outside a press pressed_ is 0 and only the check boxes count.
    TFindOptions o = pressed_;
    if (wholeWord_->isChecked()) o |= frWholeWord;
    if (matchCase_->isChecked()) o |= frMatchCase;
    return o;
}

void TWPSearchDialog::SetOptions(TFindOptions options)
{
    wholeWord_->setChecked(options & frWholeWord);
    matchCase_->setChecked(options & frMatchCase);
}

bool TWPSearchDialog::Execute()
{
    show();
    raise();
    activateWindow();
    findEdit_->setFocus();
    // With the old text selected, typing replaces it at once.
    findEdit_->selectAll();
    return isVisible();
}

void TWPSearchDialog::CloseDialog()
{
    done(QDialog::Rejected);
}

void TWPSearchDialog::done(int result)
{
    // Has to be read before the base call, which hides the dialog. A second call on a hidden
    // dialog then does not report another close. Escape and the window's close button also arrive
    // here, through QDialog's reject.
    const bool wasVisible = isVisible();
    QDialog::done(result);
    // A copy: the handler may point the dialog at another editor.
    if (wasVisible && OnClose) {
        THandler handler = OnClose;
        handler(*this);
    }
}

void TWPSearchDialog::Press(TFindOptions button, const THandler& handler)
{
    if (!handler) return;
    // The handler may assign a new function to the member it was called from; the copy keeps the
    // running one alive until it returns.
    THandler copy = handler;
    pressed_ = button;
    // The destructor resets the flag even when the handler throws; otherwise later calls of
    // Options would still report the button.
    struct Release {
        TFindOptions& pressed;
        ~Release() { pressed = 0; }
    } release {pressed_};
    copy(*this);
}

void TWPSearchDialog::UpdateButtons()
{
    findNext_->setEnabled(!findEdit_->text().isEmpty());
}

// --- TWPFindDialog ---

TWPFindDialog::TWPFindDialog() : TWPSearchDialog(QStringLiteral("Znajdź"))
{
    setObjectName(QStringLiteral("WPFindDialog"));
    auto* direction = new QGroupBox(QStringLiteral("Kierunek"), this);
    auto* row = new QHBoxLayout(direction);
    up_ = new QRadioButton(QStringLiteral("W &górę"), direction);
    down_ = new QRadioButton(QStringLiteral("W &dół"), direction);
    row->addWidget(up_);
    row->addWidget(down_);
    // Searching downwards is the initial choice. The two radio buttons share a parent, so checking
    // one unchecks the other, and SetOptions relies on that too.
    down_->setChecked(true);
    grid_->addWidget(direction, 1, 0, 1, 2);
    // The direction is made after the options: Tab still goes through the fields as they stand.
    OrderTabs({findEdit_, up_, down_, wholeWord_, matchCase_, findNext_, cancel_});
}

TWPFindDialog::~TWPFindDialog()
{
    // The check keeps a dialog that is not the shared one from clearing the pointer to the one
    // that is.
    if (findDialog == this) findDialog = nullptr;
}

TFindOptions TWPFindDialog::Options() const
{
    TFindOptions o = TWPSearchDialog::Options();
    if (down_->isChecked()) o |= frDown;
    return o;
}

void TWPFindDialog::SetOptions(TFindOptions options)
{
    TWPSearchDialog::SetOptions(options);
    if (options & frDown)
        down_->setChecked(true);
    else
        up_->setChecked(true);
}

// --- TWPReplaceDialog ---

TWPReplaceDialog::TWPReplaceDialog() : TWPSearchDialog(QStringLiteral("Zamień"))
{
    setObjectName(QStringLiteral("WPReplaceDialog"));
    replaceEdit_ = new QLineEdit(this);
    auto* label = new QLabel(QStringLiteral("Za&mień na:"), this);
    label->setBuddy(replaceEdit_);
    grid_->addWidget(label, 1, 0);
    grid_->addWidget(replaceEdit_, 1, 1);
    replace_ = new QPushButton(QStringLiteral("Zam&ień"), this);
    replaceAll_ = new QPushButton(QStringLiteral("Zamień &wszystko"), this);
    // The base put find next at position 0 and cancel at 1. Inserting at 1 and then at 2 gives
    // find next, replace, replace all, cancel.
    buttons_->insertWidget(1, replace_);
    buttons_->insertWidget(2, replaceAll_);
    // Both replace buttons call OnReplace; the handler tells them apart by frReplace or
    // frReplaceAll in Options.
    connect(replace_, &QPushButton::clicked, this, [this] { Press(frReplace, OnReplace); });
    connect(replaceAll_, &QPushButton::clicked, this, [this] { Press(frReplaceAll, OnReplace); });
    // The replace field is made after the options: without an order Tab from "Znajdź" would go to
    // "Tylko całe wyrazy", and the replacement typed next would toggle it.
    OrderTabs({findEdit_, replaceEdit_, wholeWord_, matchCase_, findNext_, replace_, replaceAll_, cancel_});
    // The base constructor finished before the two replace buttons were made, so their first state
    // is set here.
    UpdateButtons();
}

TWPReplaceDialog::~TWPReplaceDialog()
{
    if (replaceDialog == this) replaceDialog = nullptr;
}

TFindOptions TWPReplaceDialog::Options() const
{
    // This dialog offers no choice of direction, so its searches are reported as going down.
    return TWPSearchDialog::Options() | frDown;
}

std::u16string TWPReplaceDialog::ReplaceText() const
{
    return ToU16(replaceEdit_->text());
}

void TWPReplaceDialog::SetReplaceText(const std::u16string& text)
{
    replaceEdit_->setText(FromU16(text));
}

void TWPReplaceDialog::UpdateButtons()
{
    TWPSearchDialog::UpdateButtons();
    // Called from the base's constructor before the replace buttons exist.
    if (!replace_) return;
    // Only the search text counts; an empty replacement is allowed.
    const bool any = !findEdit_->text().isEmpty();
    replace_->setEnabled(any);
    replaceAll_->setEnabled(any);
}

// --- the process-wide dialogs ---

TWPFindDialog* FindDialog()
{
    return findDialog;
}

TWPReplaceDialog* ReplaceDialog()
{
    return replaceDialog;
}

TWPFindDialog& MakeFindDialog()
{
    if (!findDialog) {
        findDialog = new TWPFindDialog;
        FreeWithApplication(findDialog);
    }
    return *findDialog;
}

TWPReplaceDialog& MakeReplaceDialog()
{
    if (!replaceDialog) {
        replaceDialog = new TWPReplaceDialog;
        FreeWithApplication(replaceDialog);
    }
    return *replaceDialog;
}

void FreeSearchDialogs()
{
    // Deleting null does nothing, and each destructor clears its pointer, so this may be called
    // without any dialog made, or twice.
    delete findDialog;
    delete replaceDialog;
}

}  // namespace ov
