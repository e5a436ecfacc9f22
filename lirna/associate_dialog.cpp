/*
 * Builds a modal list of file extensions with a tick box each and answers afterwards which are
 * ticked. The rows come from FileTypeItems() in its order, so a row's position is the item's index
 * there. The dialog stores nothing itself: the tick boxes are the only state, read through Ticked.
 */
#include "lirna/associate_dialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "lirna/file_types.h"

namespace ov::lirna {

TFAssociate::TFAssociate(QWidget* parent)
    : QDialog(parent), types_(new QTreeWidget(this))
{
    setObjectName("FAssociate");
    setWindowTitle(QString::fromUtf8("Typy plików"));
    auto* label = new QLabel(
        QString::fromUtf8("Wybierz rodzaj plików otwieranych automatycznie przez programy wchodzące w skład pakietu."),
        this);
    label->setWordWrap(true);
    types_->setObjectName("LVTypes");
    types_->setColumnCount(2);
    types_->setHeaderHidden(true);
    types_->setRootIsDecorated(false);
    for (const TFileTypeItem& item : FileTypeItems()) {
        // Passing the tree as parent appends the row and hands its ownership to the tree.
        auto* row = new QTreeWidgetItem(types_, {QString::fromUtf8(item.Extension), QString::fromUtf8(item.Description)});
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Checked);
        row->setData(0, Qt::UserRole, static_cast<int>(item.Kind));
    }
    types_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* next = new QPushButton(QString::fromUtf8("Dalej"), this);
    next->setObjectName("BNext");
    next->setDefault(true);
    // The button only closes the dialog as accepted; the rows stay readable until it is destroyed.
    connect(next, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(types_);
    layout->addWidget(next, 0, Qt::AlignRight);
    resize(460, 380);
}

bool TFAssociate::Ticked(int index) const
{
    // An index outside the list gives a null row, which counts as not ticked.
    const QTreeWidgetItem* row = types_->topLevelItem(index);
    return row != nullptr && row->checkState(0) == Qt::Checked;
}

}  // namespace ov::lirna
