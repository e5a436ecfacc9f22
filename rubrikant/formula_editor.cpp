/*
 * Lists the formulas loaded from a file, shows the help of the selected one and writes the edited
 * text to the book as a formula. Selecting an item drives ShowItem, which refills the memo and the
 * edit field; the insert button drives Insert, which closes the dialog only when the book takes
 * the formula. The dialog's result therefore tells whether a formula was set.
 */
#include "rubrikant/formula_editor.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "grid/core/grid_book.h"
#include "platform/qt/common_dialogs.h"
#include "platform/sys/special_folders.h"
#include "rubrikant/ocx_translator.h"
#include "rubrikant/workbook_window.h"

namespace ov::rubrikant {

namespace {

// The fields the list shows in no column, kept with each item.
enum : int { kDescriptionRole = Qt::UserRole, kExampleRole, kSyntaxRole };

QString Q(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

}  // namespace

TfFormulaEditor::TfFormulaEditor(const std::vector<TFormulaLine>& lines, grid::TGridBook& book, QWidget* parent)
    : QDialog(parent), book_(book)
{
    setObjectName("TfFormulaEditor");
    setWindowTitle(QString::fromUtf8("Formuły"));
    lv_ = new QTreeWidget(this);
    lv_->setObjectName("lv");
    lv_->setRootIsDecorated(false);
    lv_->setHeaderLabels({QString::fromUtf8("Formuła"), "Znaczenie"});
    lv_->header()->resizeSection(0, 120);
    for (const TFormulaLine& line : lines) {
        auto* item = new QTreeWidgetItem(lv_, {Q(line.Name), Q(line.Meaning)});
        // The hidden texts sit on column 0 under their own roles; ShowItem must read them with the
        // same column and roles.
        item->setData(0, kDescriptionRole, Q(line.Description));
        item->setData(0, kExampleRole, Q(line.Example));
        item->setData(0, kSyntaxRole, Q(line.Syntax));
    }
    m_ = new QPlainTextEdit(this);
    m_->setObjectName("M");
    m_->setReadOnly(true);
    auto* equals = new QLabel("=", this);
    e_ = new QLineEdit(this);
    e_->setObjectName("e");
    auto* insert = new QPushButton("Wstaw", this);
    insert->setObjectName("BInsert");
    // Enter inserts the formula.
    insert->setDefault(true);
    auto* cancel = new QPushButton("Anuluj", this);
    cancel->setObjectName("BCancel");
    // Connected before an item is selected in showEvent, so that first selection already fills the
    // memo and the edit field.
    connect(lv_, &QTreeWidget::currentItemChanged, this, [this] { ShowItem(); });
    connect(insert, &QPushButton::clicked, this, [this] { Insert(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(lv_, 0, 0, 1, 4);
    layout->addWidget(m_, 1, 0, 1, 4);
    layout->addWidget(equals, 2, 0);
    layout->addWidget(e_, 2, 1, 1, 3);
    layout->addWidget(insert, 3, 2);
    layout->addWidget(cancel, 3, 3);
    layout->setColumnStretch(1, 1);
    resize(520, 440);
}

void TfFormulaEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Selects the first formula only if none is current, so showing the dialog again keeps the
    // user's choice and edited text. An empty list leaves both fields blank.
    if (lv_->topLevelItemCount() > 0 && lv_->currentItem() == nullptr) lv_->setCurrentItem(lv_->topLevelItem(0));
}

void TfFormulaEditor::ShowItem()
{
    QTreeWidgetItem* item = lv_->currentItem();
    if (item == nullptr) return;
    // Replaces whatever was typed: selecting "ABC" leaves "ABC()", ready for arguments.
    e_->setText(item->text(0) + "()");
    QStringList memo;
    // Skips an empty field together with its heading. With a syntax and an example but no
    // description, the memo holds the syntax, one blank line and the example.
    auto add = [&memo](const char* heading, const QString& text, bool gap) {
        if (text.isEmpty()) return;
        memo << QString::fromUtf8(heading) << text;
        if (gap) memo << "";
    };
    add("Składnia:", item->data(0, kSyntaxRole).toString(), true);
    add("Opis:", item->data(0, kDescriptionRole).toString(), true);
    add("Przykład:", item->data(0, kExampleRole).toString(), false);
    m_->setPlainText(memo.join("\n"));
}

void TfFormulaEditor::Insert()
{
    try {
        // The text goes in without the "=" that stands beside the field as a label. When the book
        // throws, the message is shown and the dialog stays open with the text intact for
        // correction.
        book_.SetFormula(e_->text().toStdU16String());
    } catch (const grid::EGridError& error) {
        // The formula engine's message, in Polish as the grid's own are.
        Dialogs().MessageBox(this, TOcxTranslator::Message(error.what()), kAppTitle, TMsgIcon::Error);
        return;
    }
    accept();
}

bool FormulaEditorExecute(QWidget* parent, grid::TGridBook& book)
{
    // The list is loaded anew at each call, from the program's folder rather than the working
    // directory.
    TfFormulaEditor dialog(LoadFormulasDat(ProgramFolder() + "/" + kFormulasFile), book, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace ov::rubrikant
