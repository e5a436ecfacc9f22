// The radio group: items in columns, the chosen index, and a choice made by a click or keys.
#include "platform/qt/radio_group.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov {
namespace {

QRadioButton* Item(TRadioGroup& group, int index)
{
    return group.findChild<QRadioButton*>(QStringLiteral("item%1").arg(index));
}

TEST(RadioGroupTest, ItemsFillColumnsAndAClickChooses)
{
    test::EnsureApplication();
    TRadioGroup group(QStringLiteral("Orientacja"));
    int clicks = 0;
    group.OnClick = [&] { ++clicks; };
    group.SetItems({"Pionowa", "Pozioma", "Dwustronna", "Broszura", "Plakat"});
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetColumns(2);
    EXPECT_EQ(group.Columns(), 2);
    group.resize(320, 140);
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
    // Five items in two columns: three in the first, two in the second.
    const int x0 = Item(group, 0)->geometry().x();
    EXPECT_EQ(Item(group, 1)->geometry().x(), x0);
    EXPECT_EQ(Item(group, 2)->geometry().x(), x0);
    EXPECT_GT(Item(group, 3)->geometry().x(), x0);
    EXPECT_EQ(Item(group, 3)->geometry().y(), Item(group, 0)->geometry().y());
    EXPECT_GT(Item(group, 1)->geometry().y(), Item(group, 0)->geometry().y());

    QTest::mouseClick(Item(group, 3), Qt::LeftButton);
    EXPECT_EQ(group.ItemIndex(), 3);
    EXPECT_EQ(clicks, 1);
    group.SetItemIndex(1);
    EXPECT_TRUE(Item(group, 1)->isChecked());
    EXPECT_FALSE(Item(group, 3)->isChecked());
    EXPECT_EQ(clicks, 1);  // set by the program, not clicked
    test::KeepShot(&group, "radio_group.png");
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(7);
    EXPECT_EQ(group.ItemIndex(), -1);
    // The choice survives new columns, and items stay in order.
    group.SetItemIndex(4);
    group.SetColumns(0);
    EXPECT_EQ(group.Columns(), 1);
    EXPECT_EQ(group.ItemIndex(), 4);
    EXPECT_EQ(Item(group, 4)->text(), QStringLiteral("Plakat"));
    EXPECT_EQ(group.Items().size(), 5);
    // Fewer items drop a choice beyond them.
    group.SetItems({"Tak", "Nie"});
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(Item(group, 2), nullptr);
}

}  // namespace
}  // namespace ov
