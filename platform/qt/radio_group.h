// TRadioGroup: a framed group of radio buttons made from a list of captions, one of which is
// chosen, laid out in columns.
#pragma once

#include <QGroupBox>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QGridLayout;

namespace ov {

// The items fill the columns top to bottom, then left to right, as evenly as they go.
// ItemIndex is -1 while none is chosen; OnClick follows a choice made by the user.
class TRadioGroup : public QGroupBox {
public:
    explicit TRadioGroup(const QString& caption = QString(), QWidget* parent = nullptr);

    QStringList Items() const { return items_; }
    // New items; the choice stays while it is still in range.
    void SetItems(const QStringList& items);
    int ItemIndex() const;
    // -1 or an index out of range chooses none.
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    // At least 1.
    void SetColumns(int columns);

    std::function<void()> OnClick;

private:
    void Rebuild();

    QStringList items_;
    int columns_ = 1;
    QButtonGroup* buttons_;
    QGridLayout* layout_;
};

}  // namespace ov
