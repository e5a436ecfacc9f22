/*
 * Ties a row of four move buttons and a text label to a data source. Each widget owns a link that
 * calls its Update on every reported change, and Update works out the whole display afresh from
 * the data set's record number and count. A click only moves the data set; the buttons and label
 * are then refreshed through the link.
 */
#include "lirna/db_navigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace ov::lirna {

namespace {

// The owner becomes the button's Qt parent and so deletes it; its style also supplies the icon.
QToolButton* MakeButton(QWidget* owner, const char* name, QStyle::StandardPixmap icon, const char* hint)
{
    auto* button = new QToolButton(owner);
    button->setObjectName(name);
    button->setIcon(owner->style()->standardIcon(icon));
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    return button;
}

}  // namespace

TDBNavigator::TDBNavigator(QWidget* parent)
    : QWidget(parent),
      First(MakeButton(this, "DBNavFirst", QStyle::SP_MediaSkipBackward, "Pierwszy rekord")),
      Prior(MakeButton(this, "DBNavPrior", QStyle::SP_MediaSeekBackward, "Poprzedni rekord")),
      Next(MakeButton(this, "DBNavNext", QStyle::SP_MediaSeekForward, "Następny rekord")),
      Last(MakeButton(this, "DBNavLast", QStyle::SP_MediaSkipForward, "Ostatni rekord"))
{
    setObjectName("DBNav");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {First, Prior, Next, Last}) layout->addWidget(button);
    // Makes a click handler for one data set method. The data set is looked up at each click, so a
    // change of source needs no new connections, and a click with none or a closed one does
    // nothing.
    auto move = [this](void (TDataSet::*step)()) {
        return [this, step] {
            if (TDataSet* set = link_.DataSet(); set != nullptr && set->Active()) (set->*step)();
        };
    };
    connect(First, &QToolButton::clicked, this, move(&TDataSet::First));
    connect(Prior, &QToolButton::clicked, this, move(&TDataSet::Prior));
    connect(Next, &QToolButton::clicked, this, move(&TDataSet::Next));
    connect(Last, &QToolButton::clicked, this, move(&TDataSet::Last));
    Update();
}

void TDBNavigator::SetDataSource(TDataSource* source)
{
    link_.SetDataSource(source);
    // Called directly so that the buttons fit the new source without depending on a notice from
    // the link.
    Update();
}

void TDBNavigator::Update()
{
    const TDataSet* set = link_.DataSet();
    const bool active = set != nullptr && set->Active();
    // The record number, not Bof and Eof: those tell only of a step tried beyond the end. Without
    // a current record (0) the first and the last are a step away, and ▶ goes to the first.
    const int32_t recNo = active ? set->RecNo() : 0;
    const int32_t count = active ? set->RecordCount() : 0;
    // With 5 records, record 5 leaves only First and Prior enabled, and record 0 leaves all but
    // Prior. With no records or no active set both numbers are 0 and all four are disabled.
    First->setEnabled(count > 0 && recNo != 1);
    Prior->setEnabled(recNo > 1);
    Next->setEnabled(recNo < count);
    Last->setEnabled(count > 0 && recNo != count);
}

TDBStatus::TDBStatus(QWidget* parent) : QLabel(parent)
{
    setObjectName("DBStatus");
    setMinimumWidth(120);
    setContentsMargins(6, 0, 6, 0);
    Update();
}

void TDBStatus::SetDataSource(TDataSource* source)
{
    link_.SetDataSource(source);
    Update();
}

void TDBStatus::Update()
{
    const TDataSet* set = link_.DataSet();
    // The tests run in this order so that an empty set is reported as having no records, rather
    // than as merely lacking a current one.
    if (set == nullptr || !set->Active())
        setText(QString());
    else if (set->RecordCount() == 0)
        setText(QString::fromUtf8("Brak rekordów"));
    else if (set->RecNo() == 0)
        setText(QString::fromUtf8("Brak rekordu"));
    else
        setText(QString::fromUtf8("Rekord %1 z %2").arg(set->RecNo()).arg(set->RecordCount()));
}

}  // namespace ov::lirna
