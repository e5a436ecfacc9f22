#include "grid/widget/grid_control.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/qt/qt_convert.h"

namespace ov::grid {

TGridControl::TGridControl(TGridWorkbook& book, QWidget* parent) : QWidget(parent), book_(book)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    editBar_ = new QLineEdit(this);
    editBar_->setObjectName("editBar");
    editBar_->setMaxLength(int(kMaxCellText));
    grid_ = new TGridWidget(book, this);
    grid_->setObjectName("grid");
    tabs_ = new QTabBar(this);
    tabs_->setObjectName("sheetTabs");
    tabs_->setShape(QTabBar::RoundedSouth);
    layout->addWidget(editBar_);
    layout->addWidget(grid_, 1);
    layout->addWidget(tabs_);
    grid_->AfterChange = [this] { Refresh(); };
    editBar_->installEventFilter(this);
    QObject::connect(tabs_, &QTabBar::currentChanged, [this](int index) { ChangeSheet(index); });
    Refresh();
}

void TGridControl::SetErrorHandler(std::function<void(const std::string&)> handler)
{
    grid_->ErrorHandler = std::move(handler);
}

void TGridControl::Refresh()
{
    if (refreshing_) return;
    refreshing_ = true;
    editBar_->setVisible(book_.GetShowEditBar());
    // The edit bar shows what is being typed in the cell, else the cell's entry (a formula as
    // its text, not its result).
    const QString content = book_.IsEditing() ? ToQString(book_.EditText()) : ToQString(book_.GetEntry());
    if (!editBar_->hasFocus() && editBar_->text() != content) editBar_->setText(content);
    while (tabs_->count() > book_.GetNumSheets()) tabs_->removeTab(tabs_->count() - 1);
    for (int32_t sheet = 1; sheet <= book_.GetNumSheets(); ++sheet) {
        const QString name = ToQString(book_.GetSheetName(sheet));
        if (sheet > tabs_->count())
            tabs_->addTab(name);
        else if (tabs_->tabText(sheet - 1) != name)
            tabs_->setTabText(sheet - 1, name);
    }
    tabs_->setCurrentIndex(book_.GetSheet() - 1);
    refreshing_ = false;
}

bool TGridControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editBar_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (CommitEditBar()) {
            grid_->StepActive(key->modifiers() & Qt::ShiftModifier ? -1 : 1, 0);
            // The bar shows the cell moved to, even where it keeps the focus.
            editBar_->setText(ToQString(book_.GetEntry()));
        }
        return true;
    case Qt::Key_Escape:
        CancelEditBar();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

bool TGridControl::CommitEditBar()
{
    // The bar's text is an entry of the active cell, as if typed into it.
    if (!grid_->CommitEdit()) return false;
    try {
        book_.SetEntry(FromQString(editBar_->text()));
    } catch (const EGridError& e) {
        if (grid_->ErrorHandler) grid_->ErrorHandler(e.what());
        return false;
    }
    grid_->setFocus();
    grid_->SyncFromBook();
    return true;
}

void TGridControl::CancelEditBar()
{
    grid_->setFocus();
    editBar_->setText(ToQString(book_.IsEditing() ? book_.EditText() : book_.GetEntry()));
    grid_->SyncFromBook();
}

void TGridControl::closeEvent(QCloseEvent* event)
{
    if (!grid_->CommitEdit()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TGridControl::ChangeSheet(int index)
{
    if (refreshing_ || index < 0 || index + 1 == book_.GetSheet()) return;
    // An edit in progress belongs to the sheet it started on: it is committed first, and a
    // refused one keeps that sheet.
    if (!grid_->CommitEdit()) {
        Refresh();
        return;
    }
    book_.SetSheet(index + 1);
    grid_->SyncFromBook();
}

}  // namespace ov::grid
