// The editor actions in Polish: the command table takes the shipped texts through the global
// localization store, and the actions on a window's tool bar show them at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>

#include "engine/editor/editor_action.h"
#include "engine/editor/localization_interface.h"
#include "engine/editor/rich_text.h"
#include "engine/ui/command_table.h"
#include "engine/ui/editor_actions.h"
#include "engine/ui/language_control.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

using test::Settle;

// A window of every editor action over an editor holding a document, with the shipped texts.
class LocalizeActions : public ::testing::Test {
protected:
    // The store is loaded and its language chosen, but it is not made the global one: each test
    // starts with the table's built-in captions and decides for itself when the Polish texts come
    // in.
    void SetUp() override
    {
        test::EnsureEditorStartup();
        ResetActionStrings();
        store.LoadFromFile(TWPLanguageControl::ShippedFileName());
        store.SetGlobalLanguage("PL");
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        bar = new QToolBar;
        ed = new TWPRichText;
        layout->addWidget(bar);
        layout->addWidget(ed);
        window->resize(900, 500);
        list = new TCustomActionList(window.get());
        for (int32_t row = 0; row < kActionStyleCount; ++row) {
            TVOZadezCustomAction* action = TVOZadezCustomAction::CreateCmd(window.get(), TVOZadezActionStyle(row));
            list->Add(action);
            // Each row gets an action in the list, but the bar takes the first 16 and Bold, whose
            // button is clicked below. A test that needs another row's button has to add it here,
            // as widgetForAction finds none otherwise.
            if (row < 16 || row == wpaBold) bar->addAction(action);
        }
        // A second Italic action beside the one the loop made for that row. It keeps its own
        // caption, so the two must differ after a change of language.
        own = new TWPAItalic(window.get());
        own->UseOwnCaption = true;
        own->setText(QStringLiteral("Pochylenie"));
        list->Add(own);
        bar->addAction(own);
        window->show();
        ASSERT_TRUE(ed->LoadFromFile(std::string(OV_TEST_DATA) + "/editor/commands.rtf"));
        ed->SetActionList(list);
        QApplication::setActiveWindow(window.get());
        ed->setFocus();
        Settle();
    }
    void TearDown() override
    {
        // The global interface was built on a pointer to the fixture's store, so it is taken away
        // while the store still exists. The window follows, and the table gets its built-in texts
        // back last, when this window's actions are gone.
        SetGlobalLocalization(nullptr);
        window.reset();
        ResetActionStrings();
    }

    // Finds the loop's action for a row and passes over own, which has the Italic row too. The
    // static_cast holds because SetUp puts nothing but these actions in the list. Null means that
    // no action has the row.
    TVOZadezCustomAction* ActionOf(TVOZadezActionStyle row)
    {
        for (int32_t i = 0; i < list->Count(); ++i) {
            auto* action = static_cast<TVOZadezCustomAction*>(list->Action(i));
            if (action->Row() == row && action != own) return action;
        }
        return nullptr;
    }

    // The first member declared and so the last destroyed: it outlives the window and the actions
    // in it.
    TWPLanguageControl store;
    std::unique_ptr<QWidget> window;
    QToolBar* bar = nullptr;
    TWPRichText* ed = nullptr;
    TCustomActionList* list = nullptr;
    TWPAItalic* own = nullptr;
};

TEST_F(LocalizeActions, EveryLiveActionShowsItsPolishCaptionAtOnce)
{
    // The text before the change, so that "Zamknij" below is known to come from the localization.
    EXPECT_EQ(ActionOf(wpaClose)->text(), QStringLiteral("Close"));
    SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(&store));
    // Fills the table from the global store and then calls the refresh hook, so the live actions
    // need no further step.
    LocalizeActionStrings();

    for (int32_t row = 0; row < kActionStyleCount; ++row) {
        TVOZadezCustomAction* action = ActionOf(TVOZadezActionStyle(row));
        ASSERT_NE(action, nullptr) << row;
        TStringList values;
        int32_t charset = 0;
        // The row's name is part of the key, as in "WPAction/wpaBold", so renaming a row would
        // lose its shipped text. C holds the caption and H the hint. Comparing with the store
        // itself covers each row without repeating the texts here.
        ASSERT_TRUE(store.LoadValues(std::string("WPAction/") + ActionStyleName(action->Row()), values, charset));
        EXPECT_EQ(action->text().toStdString(), values.Values("C")) << row;
        EXPECT_EQ(action->toolTip().toStdString(), values.Values("H")) << row;
    }
    EXPECT_EQ(ActionOf(wpaClose)->text(), QStringLiteral("Zamknij"));
    EXPECT_EQ(ActionOf(wpaZoomIn)->toolTip(), QStringLiteral("Powiększ"));
    EXPECT_EQ(own->text(), QStringLiteral("Pochylenie")) << "an action with its own caption keeps it";
    std::string caption, hint;
    // The lookup by command gives the Polish text as well, since it reads the same table as the
    // actions.
    ASSERT_TRUE(FindActionStrings(2816, 84, caption, hint));
    EXPECT_EQ(caption, "Styl akapitu");

    // The tool bar shows the new texts: the buttons read their actions' captions.
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(ActionOf(wpaZoomOut)));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Pomniejsz"));
    window->grab().save(QString::fromStdString(test::TestOutputFolder() + "/localized_actions.png"));

    // The actions still run their commands in the editor after the texts changed.
    ed->SelectRange(31, 6, false);
    Settle();
    QTest::mouseClick(bar->widgetForAction(ActionOf(wpaBold)), Qt::LeftButton);
    Settle();
    ed->UpdateCharacterState();
    Settle();
    EXPECT_TRUE(ActionOf(wpaBold)->isChecked());
}

TEST_F(LocalizeActions, AnItemWithoutHintEmptiesItAndAMissingItemLeavesTheRow)
{
    TWPLanguageControl partial;
    // Three cases in one text: Bold has a caption but no hint, Italic is there without attributes,
    // and Underline is missing. An item that is present replaces both texts, with empty ones where
    // an attribute is lacking; a missing item changes nothing.
    partial.LoadFromString(R"(<?xml version="1.0" encoding="windows-1250"?>
<loc><PL><WPAction><wpaBold C="Gruby"/><wpaItalic/></WPAction></PL></loc>)");
    partial.SetGlobalLanguage("PL");
    SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(&partial));
    LocalizeActionStrings();
    std::string caption, hint;
    GetActionStrings(wpaBold, caption, hint);
    EXPECT_EQ(caption, "Gruby");
    EXPECT_EQ(hint, "");
    EXPECT_EQ(ActionOf(wpaBold)->text(), QStringLiteral("Gruby"));
    GetActionStrings(wpaItalic, caption, hint);
    EXPECT_EQ(caption, "") << "an item without attributes empties both texts";
    GetActionStrings(wpaUnderline, caption, hint);
    // Still the built-in text that SetUp restored.
    EXPECT_EQ(caption, "Underlined");
    EXPECT_EQ(hint, "Underlined");
}

TEST_F(LocalizeActions, WithoutAGlobalStoreNothingHappens)
{
    ASSERT_EQ(GlobalLocalization(), nullptr);
    int calls = 0;
    // A reference, so the assignment below replaces the hook for the whole process, while previous
    // is a copy to put back.
    TActionStringsChanged& hook = ActionStringsChangedHook();
    const TActionStringsChanged previous = hook;
    // The lambda refers to a local variable, so it must be out of the hook again before the test
    // ends.
    hook = [&] { ++calls; };
    LocalizeActionStrings();
    // Without a global store the call returns before the hook, so no refresh takes place.
    EXPECT_EQ(calls, 0);
    SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(&store));
    LocalizeActionStrings();
    // One call for the whole table, not one for each row.
    EXPECT_EQ(calls, 1);
    hook = previous;
    EXPECT_EQ(ActionOf(wpaClose)->text(), QStringLiteral("Close")) << "the refresh hook was replaced";
}

}  // namespace
}  // namespace ov
