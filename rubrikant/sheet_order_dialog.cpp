/*
 * Shows the sheets as a list in which the user moves one row at a time, then carries the resulting
 * order over to the book. The dialog only reads the book; each row keeps its sheet's old number,
 * and Order() hands these over from top to bottom. ApplySheetOrder turns them into MoveSheet
 * calls, and runs only after OK.
 */
#include "rubrikant/sheet_order_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

#include "grid/core/grid_book.h"

namespace ov::rubrikant {

namespace {

// The data stays with its item when a row moves, so the old number and the active mark need no
// separate bookkeeping.
constexpr int kOldIndexRole = Qt::UserRole;
constexpr int kActiveRole = Qt::UserRole + 1;

// Holds the grid's drawing off while the sheets move, and gives it back as it was.
class TRepaintOff {
public:
    // was_ is read before drawing is switched off. The destructor gives that value back even when
    // a move throws, and an outer hold stays in force.
    explicit TRepaintOff(grid::TGridBook& book) : book_(book), was_(book.GetRepaint()) { book_.SetRepaint(false); }
    ~TRepaintOff() { book_.SetRepaint(was_); }
    TRepaintOff(const TRepaintOff&) = delete;
    TRepaintOff& operator=(const TRepaintOff&) = delete;

private:
    grid::TGridBook& book_;
    bool was_;
};

}  // namespace

TFSheetorder::TFSheetorder(const grid::TGridBook& book, QWidget* parent) : QDialog(parent)
{
    setObjectName("TFSheetorder");
    setWindowTitle(QString::fromUtf8("Kolejność arkuszy"));
    lb_ = new QListWidget(this);
    lb_->setObjectName("lb");
    const int32_t active = book.GetSheet();
    for (int32_t sheet = 1; sheet <= book.GetNumSheets(); ++sheet) {
        auto* item = new QListWidgetItem(QString::fromStdU16String(book.GetSheetName(sheet)), lb_);
        item->setData(kOldIndexRole, sheet);
        item->setData(kActiveRole, sheet == active);
    }
    // Sheets count from 1 and rows from 0: active sheet 3 selects row 2.
    lb_->setCurrentRow(std::max(active - 1, 0));
    bUp_ = new QPushButton(QString::fromUtf8("W górę"), this);
    bUp_->setObjectName("BUp");
    bDown_ = new QPushButton(QString::fromUtf8("W dół"), this);
    bDown_->setObjectName("BDown");
    connect(bUp_, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(bDown_, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setObjectName("BOK");
    buttons->addButton("Anuluj", QDialogButtonBox::RejectRole)->setObjectName("BCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(lb_, 0, 0, 3, 1);
    layout->addWidget(bUp_, 0, 1);
    layout->addWidget(bDown_, 1, 1);
    layout->addWidget(buttons, 2, 1, Qt::AlignBottom);
}

// With three sheets, the third active and moved to the top, the result is {3, true}, {1, false},
// {2, false}.
std::vector<COldIndex> TFSheetorder::Order() const
{
    std::vector<COldIndex> order;
    for (int i = 0; i < lb_->count(); ++i)
        order.push_back({lb_->item(i)->data(kOldIndexRole).toInt(), lb_->item(i)->data(kActiveRole).toBool()});
    return order;
}

void TFSheetorder::MoveSelected(int delta)
{
    const int row = lb_->currentRow();
    const int target = row + delta;
    // currentRow is -1 when nothing is selected; the top row going up and the bottom row going
    // down are left alone too.
    if (row < 0 || target < 0 || target >= lb_->count()) return;
    // takeItem hands the item over to the caller and insertItem gives it back to the list. The
    // selection does not follow it, so it is set again for repeated clicks.
    QListWidgetItem* item = lb_->takeItem(row);
    lb_->insertItem(target, item);
    lb_->setCurrentRow(target);
}

void ApplySheetOrder(grid::TGridBook& book, const std::vector<COldIndex>& order)
{
    const auto count = int32_t(order.size());
    // An order that does not cover the book's present number of sheets changes nothing.
    if (count != book.GetNumSheets()) return;
    // The old numbers of the sheets in their present places, kept as they move.
    std::vector<int32_t> places;
    for (int32_t sheet = 1; sheet <= count; ++sheet) places.push_back(sheet);
    TRepaintOff repaintOff(book);
    // Fills the places from the left, so those before i are already final. For the order 3, 1, 2
    // the first round calls MoveSheet(3, 1) and places becomes 3, 1, 2; the other two rounds find
    // their sheet in place.
    for (int32_t i = 0; i < count; ++i) {
        const auto it = std::find(places.begin(), places.end(), order[size_t(i)].Sheet);
        if (it == places.end()) continue;
        const auto from = int32_t(it - places.begin());
        if (from == i) continue;
        book.MoveSheet(from + 1, i + 1);
        // Copied out first, because erase invalidates the iterator.
        const int32_t moved = *it;
        places.erase(it);
        places.insert(places.begin() + i, moved);
    }
    // Done after the moves, when i + 1 is the sheet's final number.
    for (int32_t i = 0; i < count; ++i)
        if (order[size_t(i)].Active) book.SetSheet(i + 1);
    const int32_t active = book.GetSheet();
    for (int32_t sheet = 1; sheet <= count; ++sheet)
        if (sheet != active) book.SetSheetSelected(sheet, false);
}

void SheetOrderExecute(QWidget* parent, grid::TGridBook& book)
{
    TFSheetorder dialog(book, parent);
    if (dialog.exec() == QDialog::Accepted) ApplySheetOrder(book, dialog.Order());
}

}  // namespace ov::rubrikant
