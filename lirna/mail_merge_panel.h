// TMailMergePanel: the document window's panel of mail-merge data: the data document's name,
// the list of its fields, the number of the chosen column and the button that inserts it.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace ov::lirna {

class TMailMergePanel : public QWidget {
public:
    explicit TMailMergePanel(QWidget* parent);

    QLabel* LDBSource;
    QLabel* LDBColumn;
    QListWidget* LBFieldList;
    QPushButton* BInsertField;
    QToolButton* SBPanelDBClose;

    // The insert button or a double click on a field: the field chosen, empty when none is.
    std::function<void(const std::string& fieldName)> OnInsertField;

private:
    void InsertChosenField();
};

}  // namespace ov::lirna
