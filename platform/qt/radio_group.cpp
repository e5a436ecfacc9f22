/*
 * Shows a list of captions as radio buttons in a grid, with a button group holding the choice.
 * Each button's group id is its index in the list, so the chosen index is read back from the
 * group. New items or columns rebuild the buttons and then restore the choice by index.
 */
#include "platform/qt/radio_group.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace ov {

TRadioGroup::TRadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)), layout_(new QGridLayout(this))
{
    buttons_->setExclusive(true);
    // idClicked follows clicks and not setChecked, so SetItemIndex and Rebuild do not call
    // OnClick.
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int) {
        if (OnClick) OnClick();
    });
}

void TRadioGroup::SetItems(const QStringList& items)
{
    items_ = items;
    Rebuild();
}

int TRadioGroup::ItemIndex() const
{
    return buttons_->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = buttons_->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; none is chosen by lifting that rule briefly.
    if (QAbstractButton* checked = buttons_->checkedButton()) {
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
    }
}

void TRadioGroup::SetColumns(int columns)
{
    columns_ = std::max(1, columns);
    Rebuild();
}

void TRadioGroup::Rebuild()
{
    // Read before the buttons are deleted, as the choice is stored nowhere else.
    const int chosen = ItemIndex();
    for (QAbstractButton* button : buttons_->buttons()) {
        buttons_->removeButton(button);
        delete button;
    }
    // Rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, so the columns hold 3, 3 and 1.
    const int perColumn = std::max<int>(1, int((items_.size() + columns_ - 1) / columns_));
    for (int i = 0; i < int(items_.size()); ++i) {
        auto* button = new QRadioButton(items_[i], this);
        button->setObjectName(QStringLiteral("item%1").arg(i));
        buttons_->addButton(button, i);
        layout_->addWidget(button, i % perColumn, i / perColumn);
    }
    SetItemIndex(chosen);
}

}  // namespace ov
