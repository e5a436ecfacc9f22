/*
 * Builds the panel's widgets and reports a field to insert through OnInsertField. It fills in
 * neither the field list nor the source name; both are reached through the public widgets. A
 * change of row updates the column number, and the button and a double click both end in
 * InsertChosenField.
 */
#include "lirna/mail_merge_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ov::lirna {

TMailMergePanel::TMailMergePanel(QWidget* parent)
    : QWidget(parent),
      LDBSource(new QLabel(this)),
      LDBColumn(new QLabel(this)),
      LBFieldList(new QListWidget(this)),
      BInsertField(new QPushButton(QString::fromUtf8("Wstaw pole"), this)),
      SBPanelDBClose(new QToolButton(this))
{
    setObjectName("PanelDB");
    LDBSource->setObjectName("LDBSource");
    LDBColumn->setObjectName("LDBColumn");
    LBFieldList->setObjectName("LBFieldList");
    BInsertField->setObjectName("BInsertField");
    SBPanelDBClose->setObjectName("SBPanelDBClose");
    SBPanelDBClose->setText(QString::fromUtf8("×"));
    SBPanelDBClose->setToolTip(QString::fromUtf8("Zamknij panel danych"));
    SBPanelDBClose->setAutoRaise(true);
    LDBSource->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont bold = LDBSource->font();
    bold.setBold(true);
    LDBSource->setFont(bold);

    // The inner layouts have no parent until addLayout hands them to the panel's own layout, which
    // then owns them.
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(QString::fromUtf8("Źródło danych:"), this));
    title->addStretch(1);
    title->addWidget(SBPanelDBClose);
    auto* column = new QHBoxLayout;
    column->addWidget(new QLabel(QString::fromUtf8("Kolumna:"), this));
    column->addWidget(LDBColumn, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addLayout(title);
    layout->addWidget(LDBSource);
    layout->addWidget(new QLabel(QString::fromUtf8("Pola:"), this));
    layout->addWidget(LBFieldList, 1);
    layout->addLayout(column);
    layout->addWidget(BInsertField);
    setMinimumWidth(160);

    // Rows count from 0 and the label from 1: row 0 shows "1", and row -1, no current row, clears
    // it.
    connect(LBFieldList, &QListWidget::currentRowChanged, this,
            [this](int row) { LDBColumn->setText(row >= 0 ? QString::number(row + 1) : QString()); });
    connect(LBFieldList, &QListWidget::itemDoubleClicked, this, [this] { InsertChosenField(); });
    connect(BInsertField, &QPushButton::clicked, this, [this] { InsertChosenField(); });
    // Closing only hides the panel, so its list and chosen row are kept.
    connect(SBPanelDBClose, &QToolButton::clicked, this, &QWidget::hide);
}

void TMailMergePanel::InsertChosenField()
{
    const QListWidgetItem* item = LBFieldList->currentItem();
    // An item can be current without being selected; that counts as none chosen and gives an empty
    // name.
    const std::string name = item != nullptr && item->isSelected() ? item->text().toStdString() : std::string();
    if (OnInsertField) OnInsertField(name);
}

}  // namespace ov::lirna
