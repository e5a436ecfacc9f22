// TfFilter: the text filter's dialog: rows or columns, the condition and the value, offered
// from the active column's texts.
#pragma once

#include <QDialog>

#include "rubrikant/text_filter.h"

class QComboBox;
class QLabel;
class QRadioButton;

namespace ov::rubrikant {

class TfFilter : public QDialog {
public:
    explicit TfFilter(const grid::TGridBook& book, QWidget* parent = nullptr);

    bool ByRows() const;
    EFilterOp Op() const;
    std::u16string Value() const;

private:
    QRadioButton* rbRows_;
    QRadioButton* rbCols_;
    QLabel* lFieldName_;
    QComboBox* cbFunction_;
    QComboBox* cbData_;
};

// Shows the filter over the book and filters on OK; true then.
bool FilterExecute(QWidget* parent, grid::TGridBook& book);

}  // namespace ov::rubrikant
