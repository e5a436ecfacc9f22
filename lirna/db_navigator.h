// TDBNavigator: buttons that move a data source's data set to its first, prior, next or last
// record, and TDBStatus, a label that shows which record is current. Both follow the data set
// as it moves or changes, and show nothing while they have no source.
#pragma once

#include <QLabel>
#include <QWidget>

#include "platform/core/data_set.h"

class QToolButton;

namespace ov::lirna {

// Tells its owner of every change of the source: moves, opening, closing, another data set.
class TFollowingLink : public TDataLink {
public:
    explicit TFollowingLink(std::function<void()> changed) : changed_(std::move(changed)) { }

protected:
    void ActiveChanged() override { changed_(); }
    void DataSetChanged() override { changed_(); }

private:
    std::function<void()> changed_;
};

class TDBNavigator : public QWidget {
public:
    explicit TDBNavigator(QWidget* parent);

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);

    QToolButton* First;
    QToolButton* Prior;
    QToolButton* Next;
    QToolButton* Last;

private:
    void Update();
    TFollowingLink link_ {[this] { Update(); }};
};

class TDBStatus : public QLabel {
public:
    explicit TDBStatus(QWidget* parent);

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);

private:
    void Update();
    TFollowingLink link_ {[this] { Update(); }};
};

}  // namespace ov::lirna
