// The settings dialog opened from "Ustawienia..." and driven by keys and clicks: every control
// of the record, the controls that depend on a box, what OK writes to section "main" and
// applies to the active window, and Cancel.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <fstream>
#include <sstream>

#include "engine/editor/rich_text.h"
#include "lirna/wp_actions.h"
#include "lirna/settings_dialog.h"
#include "suite/store.h"
#include "tests/lirna/document_test_support.h"
#include "tests/lirna/lirna_window_fixture.h"

namespace ov::lirna {
namespace {

using test::LirnaChromeTest;

// Drives the settings dialog in a real window and checks the result in three places: the dialog's
// controls, the settings record held by the window, and the settings file. The fixture puts
// default settings in a private home before the window starts, and each test enters the dialog
// through WithDialog, whose callback runs while the menu command is still in progress. Tests that
// need other starting values write them to the store and call Restart, so that the window takes
// them up. Inside the callback, Click, Toggle and Retype act on the controls as a user would, and
// OK or Cancel decides whether anything outlives the dialog.
class LirnaSettingsDialogTest : public LirnaChromeTest {
protected:
    void SetUp() override
    {
        // The order matters: the settings file is chosen with the private home already in place,
        // the defaults then go into that file, and only after that does the base set up the
        // window. Defaults written later would come too late for a window already started.
        test::PrivateHome();
        SetLirnaSettingsFile();
        TMainSettings().WriteMainSettings();
        LirnaChromeTest::SetUp();
    }
    void TearDown() override
    {
        // The base goes first, so the defaults written below overwrite whatever main settings the
        // test or the closing window left in the store.
        LirnaChromeTest::TearDown();
        // The other tests start from the defaults.
        TMainSettings().WriteMainSettings();
    }
    // Opens the dialog from the menu and lets work act on it; work must close it.
    void WithDialog(const std::function<void(TFSettings&)>& work)
    {
        bool shown = false;
        // The callback is set up before the trigger, because the trigger returns only when the
        // modal dialog has closed. That is also why it may hold references to the locals here. A
        // failed ASSERT inside it leaves just the lambda, so shown stays false and the check at
        // the end reports it too.
        ov::test::WhenModal([&](QWidget* modal) {
            auto* dialog = dynamic_cast<TFSettings*>(modal);
            ASSERT_NE(dialog, nullptr);
            shown = true;
            work(*dialog);
            // A failed ASSERT in work returns early with the dialog still open. Rejecting it here
            // lets the trigger return instead of leaving the test waiting in the modal loop.
            if (dialog->isVisible()) dialog->reject();
        });
        QAction* item = form_->Action("MSettings");
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_TRUE(shown);
    }
    static void Click(TFSettings& dialog, const char* button)
    {
        // The button is looked up by its object name, not its caption, so BOK and BCancel work
        // whatever text they show.
        QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
    }
    // Ticks or unticks a box with the space bar, as with the keyboard.
    static void Toggle(QCheckBox* box)
    {
        // A disabled box ignores the key, so a box that depends on another can be toggled only
        // after that other one is on.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
    }
    static void Retype(QWidget* edit, const char* text)
    {
        edit->setFocus();
        // Selecting everything and deleting it first makes the new text replace the old. Without
        // this, 17 typed into a spin box holding 5 would join the digit already there.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
};

TEST_F(LirnaSettingsDialogTest, ShowsEveryControlWithItsCaption)
{
    WithDialog([](TFSettings& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Ustawienia");
        const std::pair<const char*, const char*> boxes[] = {
            {"CBLoadRTFViaRichText20", "Otwieraj pliki RTF za pomocą mechanizmów systemu Windows"},
            {"cbPageMaker_RemoveTagsOnLoad", "Ukrywaj tagi podczas ładowania dokumentu"},
            {"cbPageMaker_InsertTagsOnSave", "Wstaw tagi podczas zapisu"},
            {"cbANSIConvertion", "Podczas otwierania dokumentu konwertuj znaki do odpowiedniej strony kodowej"},
            {"cbUseTemplate", "Podczas tworzenia nowego dokumentu zastosuj szablon:"},
            {"cbUseTemplateForExistedFiles", "Zastosuj powyższy szablon również do istniejących plików"},
            {"cbNewOnStart", "Po uruchomieniu programu stwórz nowy dokument"},
            {"cbLoadDefaultStyles", "Przy otwieraniu dokumentu załaduj domyślny arkusz stylów:"},
            {"cbSaveFileAfterCreate", "Przy tworzeniu nowego dokumentu pytaj o nazwę pliku"},
            {"cbAutoSave", "Wykonuj kopie zapasowe dokumentów. Odstęp czasowy [minuta]:"},
            {"cbHyperlinks", "Wykrywaj odnośniki internetowe"},
        };
        for (const auto& [name, caption] : boxes) {
            auto* box = dialog.findChild<QCheckBox*>(name);
            // Stops before the caption is read through a null pointer when no box has this object
            // name.
            ASSERT_NE(box, nullptr) << name;
            EXPECT_EQ(box->text().toStdString(), caption) << name;
        }
        auto* group = dialog.findChild<QGroupBox*>();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title().toStdString(), "PageMaker");
        EXPECT_EQ(dialog.cbPageMaker_RemoveTagsOnLoad->parentWidget(), group);
        // One and the same label must have both the caption and the combo box as its buddy; a
        // label with the right text but no link to the box does not count.
        bool labelled = false;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            labelled |= label->text() == QString::fromUtf8("Format kodowania znaków (pliki RTF):") &&
                        label->buddy() == dialog.cbCharsCode;
        EXPECT_TRUE(labelled);
        ASSERT_EQ(dialog.cbCharsCode->count(), 2);
        EXPECT_EQ(dialog.cbCharsCode->itemText(0).toStdString(), "Unicode");
        EXPECT_EQ(dialog.cbCharsCode->itemText(1).toStdString(), "ANSI");
        EXPECT_FALSE(dialog.cbCharsCode->isEditable());
        // The range starts at 1, so the spin box cannot express "no autosave". That state is
        // carried by the check box and stored as 0.
        EXPECT_EQ(dialog.seAutoSave->minimum(), 1);
        EXPECT_EQ(dialog.seAutoSave->maximum(), 90);
        EXPECT_EQ(dialog.findChild<QPushButton*>("BOK")->text().toStdString(), "OK");
        EXPECT_EQ(dialog.findChild<QPushButton*>("BCancel")->text().toStdString(), "Anuluj");
        // The defaults: autosave every 5 minutes, Unicode.
        EXPECT_TRUE(dialog.cbAutoSave->isChecked());
        EXPECT_TRUE(dialog.seAutoSave->isEnabled());
        EXPECT_EQ(dialog.seAutoSave->value(), 5);
        EXPECT_EQ(dialog.cbCharsCode->currentText().toStdString(), "Unicode");
        ov::test::KeepShot(&dialog, "lirna-settings.png");
        Click(dialog, "BCancel");
    });
}

TEST_F(LirnaSettingsDialogTest, NoAutosaveAndAnUnknownCharacterCodeAreKeptSound)
{
    // Both values lie outside what the controls can show: 0 is below the spin box's minimum of 1,
    // and xyz is neither of the two character codes. The dialog must turn them into an unticked
    // box and Unicode, and OK must then store 0, not the number in the disabled spin box.
    StoreWriteInteger(0, "AutoSaveTime", "main");
    StoreWriteString("xyz", "CharsCode", "main");
    Restart();
    WithDialog([](TFSettings& dialog) {
        EXPECT_FALSE(dialog.cbAutoSave->isChecked());
        EXPECT_FALSE(dialog.seAutoSave->isEnabled());
        EXPECT_EQ(dialog.cbCharsCode->currentText().toStdString(), "Unicode");
        Click(dialog, "BOK");
    });
    EXPECT_EQ(form_->AutoSaveTime, 0);
    // The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(StoreReadInteger("AutoSaveTime", "main", -1, false), 0);
    EXPECT_EQ(StoreReadString("CharsCode", "main", ""), "Unicode");
    EXPECT_EQ(form_->CharsCode, "Unicode");
}

TEST_F(LirnaSettingsDialogTest, DependentControlsFollowTheirBoxes)
{
    StoreWriteBool(true, "UseTemplate", "main");
    Restart();
    WithDialog([](TFSettings& dialog) {
        // As filled: the template's controls on, the style file's off.
        EXPECT_TRUE(dialog.fnTemplate->isEnabled());
        EXPECT_TRUE(dialog.cbUseTemplateForExistedFiles->isEnabled());
        EXPECT_FALSE(dialog.fnDefaultStyles->isEnabled());
        // Unticking the box must switch off both the file name and the box for existing files,
        // which were on because UseTemplate was stored as true before the restart.
        Toggle(dialog.cbUseTemplate);
        EXPECT_FALSE(dialog.fnTemplate->isEnabled());
        EXPECT_FALSE(dialog.cbUseTemplateForExistedFiles->isEnabled());
        Toggle(dialog.cbLoadDefaultStyles);
        EXPECT_TRUE(dialog.fnDefaultStyles->isEnabled());
        Toggle(dialog.cbAutoSave);
        EXPECT_FALSE(dialog.seAutoSave->isEnabled());
        Toggle(dialog.cbAutoSave);
        EXPECT_TRUE(dialog.seAutoSave->isEnabled());
        Click(dialog, "BCancel");
    });
}

TEST_F(LirnaSettingsDialogTest, EveryFieldGoesThroughTheDialogToTheSettingsFile)
{
    TWPMDIChild* other = NewDocument();
    TWPMDIChild* active = NewDocument();
    ASSERT_TRUE(other && active);
    // The later document must be the active one, since the checks after OK expect the settings to
    // reach that window alone.
    ASSERT_EQ(form_->ActiveChild(), active);
    // Both documents start with the Unicode flag set, so choosing ANSI later shows as a cleared
    // flag in the active one and an untouched flag in the other.
    active->WPRichText1().Memo().SaveOptions |= kUnicodeSaveOption;
    other->WPRichText1().Memo().SaveOptions |= kUnicodeSaveOption;
    WithDialog([this](TFSettings& dialog) {
        // These boxes all start unticked, so one toggle turns each on. cbUseTemplate must come
        // before cbUseTemplateForExistedFiles, which is disabled until then, and ticking the
        // template and style boxes also enables the two file fields used below. cbAutoSave is left
        // out because it starts ticked, and a toggle would disable the spin box.
        for (QCheckBox* box : {dialog.CBLoadRTFViaRichText20, dialog.cbPageMaker_RemoveTagsOnLoad,
                               dialog.cbPageMaker_InsertTagsOnSave, dialog.cbANSIConvertion, dialog.cbUseTemplate,
                               dialog.cbUseTemplateForExistedFiles, dialog.cbNewOnStart, dialog.cbLoadDefaultStyles,
                               dialog.cbSaveFileAfterCreate, dialog.cbHyperlinks})
            Toggle(box);
        Retype(dialog.fnTemplate->Edit(), "/home/ja/Szablony/list.rtf");
        // The style file is chosen through the open dialog, with its own filter.
        dialogs_.AnswerFiles({"/home/ja/style/domyślne.css"});
        // The answer is queued before the click, as the click itself opens the file dialog and
        // takes the answer.
        QTest::mouseClick(dialog.fnDefaultStyles->Browse(), Qt::LeftButton);
        ASSERT_EQ(dialogs_.Questions().size(), 1u);
        EXPECT_EQ(dialogs_.Questions()[0].Kind, "OpenFiles");
        EXPECT_EQ(dialogs_.Questions()[0].Filter, "RTF (*.css)|*.css");
        EXPECT_EQ(dialog.fnDefaultStyles->FileName(), "/home/ja/style/domyślne.css");
        dialog.cbCharsCode->setFocus();
        // One step down moves from Unicode, item 0, to ANSI, item 1.
        QTest::keyClick(dialog.cbCharsCode, Qt::Key_Down);
        EXPECT_EQ(dialog.cbCharsCode->currentText().toStdString(), "ANSI");
        Retype(dialog.seAutoSave, "17");
        Click(dialog, "BOK");
    });
    const TMainSettings& form = *form_;
    TMainSettings stored;
    stored.ReadMainSettings();
    // The same checks run on the window's own record and on one freshly read from the store, so a
    // value that reached only one of them fails. The cast gives both pointers one type, which the
    // braced list needs.
    for (const TMainSettings* record : {&form, static_cast<const TMainSettings*>(&stored)}) {
        EXPECT_TRUE(record->ForceLoadRTFViaRichEdit20);
        EXPECT_TRUE(record->PageMaker_RemoveTagsOnLoad);
        EXPECT_TRUE(record->PageMaker_InsertTagsOnSave);
        EXPECT_TRUE(record->ANSIConvertion);
        EXPECT_TRUE(record->UseTemplate);
        EXPECT_TRUE(record->UseTemplateForExistedFiles);
        EXPECT_EQ(record->TemplateFileName, "/home/ja/Szablony/list.rtf");
        EXPECT_TRUE(record->NewOnStart);
        EXPECT_TRUE(record->LoadDefaultStyles);
        EXPECT_EQ(record->DefaultStylesFileName, "/home/ja/style/domyślne.css");
        EXPECT_TRUE(record->SaveFileAfterCreate);
        EXPECT_EQ(record->CharsCode, "ANSI");
        EXPECT_EQ(record->AutoSaveTime, 17);
        EXPECT_TRUE(record->DetectHyperlinks);
    }
    // Reading the raw bytes shows that the value reached the disk. The line end in the pattern
    // keeps a number such as 170 from matching.
    EXPECT_NE(test::ReadBytes(SettingsFilePath()).find("AutoSaveTime=17\n"), std::string::npos);
    // Saving puts the tags in, as the tool bar's switch now shows.
    EXPECT_TRUE(form_->WPActions().AInsertPMTag->isChecked());
    // The active window takes the character code and the link detection, the other keeps its own.
    EXPECT_EQ(active->WPRichText1().Memo().SaveOptions & kUnicodeSaveOption, 0u);
    EXPECT_TRUE(active->HyperlinkMode());
    EXPECT_NE(other->WPRichText1().Memo().SaveOptions & kUnicodeSaveOption, 0u);
    EXPECT_FALSE(other->HyperlinkMode());

    // The switch turned off on the tool bar: the dialog shows it off.
    form_->WPActions().AInsertPMTag->trigger();
    // The tool bar switch stores its state at once, without the dialog. The fallback is true, so
    // only a stored false passes.
    EXPECT_FALSE(StoreReadBool("PageMaker_InsertTagsOnSave", "main", true));

    // Shown again, the dialog holds what was stored; the template is browsed with its filter,
    // and a cancelled browse keeps the name.
    WithDialog([this](TFSettings& dialog) {
        EXPECT_TRUE(dialog.cbHyperlinks->isChecked());
        EXPECT_FALSE(dialog.cbPageMaker_InsertTagsOnSave->isChecked());
        EXPECT_EQ(dialog.seAutoSave->value(), 17);
        EXPECT_EQ(dialog.cbCharsCode->currentText().toStdString(), "ANSI");
        EXPECT_EQ(dialog.fnTemplate->FileName(), "/home/ja/Szablony/list.rtf");
        dialogs_.AnswerCancel();
        QTest::mouseClick(dialog.fnTemplate->Browse(), Qt::LeftButton);
        // The last question is taken because the list still holds the one from the style file
        // browse.
        EXPECT_EQ(dialogs_.Questions().back().Filter, "RTF (*.rtf)|*.rtf");
        EXPECT_EQ(dialogs_.Questions().back().FileName, "/home/ja/Szablony/list.rtf");
        EXPECT_EQ(dialog.fnTemplate->FileName(), "/home/ja/Szablony/list.rtf");
        ov::test::KeepShot(&dialog, "lirna-settings-filled.png");
        Click(dialog, "BCancel");
    });
}

TEST_F(LirnaSettingsDialogTest, CancelChangesNothing)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    child->WPRichText1().Memo().SaveOptions |= kUnicodeSaveOption;
    // Taken after the document is created and before the dialog opens, so a later difference can
    // come only from the dialog.
    const std::string before = test::ReadBytes(SettingsFilePath());
    WithDialog([](TFSettings& dialog) {
        Toggle(dialog.cbHyperlinks);
        Toggle(dialog.cbAutoSave);
        // Item 1 is ANSI. Had Cancel applied it, the Unicode flag set on the document above would
        // be cleared.
        dialog.cbCharsCode->setCurrentIndex(1);
        Retype(dialog.fnTemplate->Edit(), "inny.rtf");
        Click(dialog, "BCancel");
    });
    // Comparing the whole file also catches a changed key that the field checks below do not name.
    EXPECT_EQ(test::ReadBytes(SettingsFilePath()), before);
    EXPECT_FALSE(form_->DetectHyperlinks);
    EXPECT_EQ(form_->AutoSaveTime, 5);
    EXPECT_EQ(form_->CharsCode, "");
    EXPECT_TRUE(form_->TemplateFileName.empty());
    EXPECT_FALSE(child->HyperlinkMode());
    EXPECT_NE(child->WPRichText1().Memo().SaveOptions & kUnicodeSaveOption, 0u);

    // Esc cancels too.
    WithDialog([](TFSettings& dialog) {
        Toggle(dialog.cbNewOnStart);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Checked inside the callback, because WithDialog would close a dialog left open and hide
        // that Esc had not worked.
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_FALSE(form_->NewOnStart);
    EXPECT_EQ(test::ReadBytes(SettingsFilePath()), before);
}

}  // namespace
}  // namespace ov::lirna
