// TFAssociate: the installer's question which extensions the suite's programs should open.
#pragma once

#include <QDialog>

class QTreeWidget;

namespace ov::lirna {

class TFAssociate : public QDialog {
public:
    // Every extension of the list, each ticked.
    explicit TFAssociate(QWidget* parent = nullptr);

    // Named "LVTypes": one checkable row per extension (extension, description), no headers.
    QTreeWidget* LVTypes() const { return types_; }
    // Whether the row of the list's item Index is ticked.
    bool Ticked(int index) const;

private:
    QTreeWidget* types_;
};

}  // namespace ov::lirna
