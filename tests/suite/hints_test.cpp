// Tests of giving actions and menu items their hints from their captions.
#include "suite/hints.h"

#include "test_support.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace ov {
namespace {

// Builds a window with loose actions and a menu, and checks which hints are filled from captions.
// The "&" marks go while the dots stay, and a hint already set is kept.
TEST(FillHintsFromCaptionsTest, EmptyHintsTakeTheCaptionWithoutShortcutMarks)
{
    // Qt needs its application object before the first widget is built.
    test::App();
    QMainWindow owner;
    QAction* open = new QAction(QString::fromUtf8("&Otwórz..."), &owner);
    QAction* save = new QAction(QString::fromUtf8("Zapisz &jako"), &owner);
    save->setStatusTip(QString::fromUtf8("Zapisuje dokument pod nową nazwą"));
    QMenu* file = owner.menuBar()->addMenu(QString::fromUtf8("&Plik"));
    QAction* recent = file->addAction(QString::fromUtf8("Otwórz &ponownie"));
    QAction* separator = file->addSeparator();

    // One call on the window must reach its own actions, the menu's entries and the action that
    // stands for the menu itself.
    FillHintsFromCaptions(&owner);

    EXPECT_EQ(open->statusTip(), QString::fromUtf8("Otwórz..."));
    EXPECT_EQ(open->toolTip(), QString::fromUtf8("Otwórz..."));
    EXPECT_EQ(save->statusTip(), QString::fromUtf8("Zapisuje dokument pod nową nazwą"));
    EXPECT_EQ(recent->statusTip(), QString::fromUtf8("Otwórz ponownie"));
    EXPECT_EQ(file->menuAction()->statusTip(), QString::fromUtf8("Plik"));
    // A separator has no caption to take a hint from.
    EXPECT_TRUE(separator->statusTip().isEmpty());
    FillHintsFromCaptions(nullptr);  // nothing to do, and no failure
}

}  // namespace
}  // namespace ov
