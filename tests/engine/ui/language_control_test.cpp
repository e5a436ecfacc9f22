// The localization store: its items on the shipped Polish texts, and the texts of a real dialog
// saved to it and loaded back.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <QDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/editor/localization_interface.h"
#include "engine/editor/localize_form.h"
#include "engine/ui/language_control.h"
#include "platform/core/string_list.h"
#include "platform/qt/radio_group.h"
#include "tests/engine/ui/language_test_support.h"
#include "tests/engine/ui/ui_test_support.h"

namespace ov {
namespace {

// Checks a localization store from two sides: items read and written by path, and whole dialogs
// whose texts are loaded from the store or saved to it. TTestDialog supplies a form with named
// controls, PolishDialogStore a small hand-written store for it, Translate gives the form Polish
// texts and TDialogTexts gathers them so that two forms compare in one expectation. Items are
// looked up below the store's global language, so a store built here gets its language before it
// is read or saved to. The last test also sets the global localization and the switch for it, and
// takes both back at its end.
std::vector<std::string> Lines(const TStringList& list)
{
    std::vector<std::string> lines;
    for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
    return lines;
}

// The shipped texts, language PL.
using test::ShippedStore;

TEST(LanguageControl, ValuesAndStringsOfTheShippedTexts)
{
    std::unique_ptr<TWPLanguageControl> store = ShippedStore();
    EXPECT_EQ(store->XMLParent(), "loc");
    EXPECT_EQ(store->Encoding(), "windows-1250");

    TStringList values;
    // The line left in the list shows that a successful load replaces the content: the list must
    // then hold just the two lines of the item.
    values.Add("stale");
    int32_t charset = 77;
    ASSERT_TRUE(store->LoadValues("WPAction/wpaClose", values, charset));
    EXPECT_EQ(Lines(values), (std::vector<std::string> {"C=Zamknij", "H=Zamknij"}));
    EXPECT_EQ(charset, 77) << "an item without CS leaves the charset";
    // Names compare without letter case; texts come out as UTF-8.
    ASSERT_TRUE(store->LoadValues("wpaction/WPAZOOMIN", values, charset));
    EXPECT_EQ(values.Values("C"), "Powiększ");

    std::string text = "untouched";
    // Starting from 0, the 1 expected after the three loads must have been written by one of them.
    charset = 0;
    ASSERT_TRUE(store->LoadString("WPString/meReady", text, charset));
    EXPECT_EQ(text, "Gotowy");
    ASSERT_TRUE(store->LoadString("WPString/meUndefinedValue", text, charset));
    EXPECT_EQ(text, "<domyślna>");
    ASSERT_TRUE(store->LoadString("WPLocalizeLanguage", text, charset));
    EXPECT_EQ(text, "PL");
    EXPECT_EQ(charset, 1);

    // Both outputs get recognisable values, because a failed lookup must return false and leave
    // them alone. A caller can then preset a default and ignore the result.
    text = "untouched";
    charset = 5;
    EXPECT_FALSE(store->LoadString("WPString/meNoSuchEntry", text, charset));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(charset, 5);
    // The same rule for a list: a failed load keeps the old lines, where a successful one drops
    // them.
    values.Clear();
    values.Add("kept");
    EXPECT_FALSE(store->LoadValues("WPAction/wpaNoSuchRow", values, charset));
    EXPECT_EQ(Lines(values), std::vector<std::string> {"kept"});

    // No fall-back to another language.
    store->SetGlobalLanguage("EN");
    // The same path gave "Gotowy" under PL, so the miss here comes from the language alone.
    EXPECT_FALSE(store->LoadString("WPString/meReady", text, charset));
}

// A single ampersand is removed and a doubled one becomes one literal ampersand: "&PL" gives "PL",
// "P&&L" gives "P&L".
TEST(LanguageControl, LanguageDropsTheAccelerator)
{
    TWPLanguageControl store;
    store.SetGlobalLanguage("&PL");
    EXPECT_EQ(store.GlobalLanguage(), "PL");
    store.SetGlobalLanguage("P&&L");
    EXPECT_EQ(store.GlobalLanguage(), "P&L");
}

TEST(LanguageControl, SavedStringsAndValuesAreStoredInTheDeclaredCodePage)
{
    // The shipped store is the start because it declares windows-1250. The UTF-8 texts saved below
    // must be converted to that code page on writing and back again on reading.
    std::unique_ptr<TWPLanguageControl> store = ShippedStore();
    // The two charsets are two cases: 1 is left out of the written item, 238 is written as its CS
    // attribute.
    store->SaveString("WPString/meOne", "Zażółć", 1);
    store->SaveString("WPString/meTwo", "Gęślą jaźń", 238);
    TStringList values;
    values.Add("C=Źródło");
    // Angle brackets, an ampersand and quotes must be escaped in the attribute and come back
    // unchanged.
    values.Add("H=<podpowiedź> & \"cudzysłów\"");
    // A line without a name has no attribute to go to. It is dropped, so the list read back holds
    // only C and H.
    values.Add("=no name");
    store->SaveValues("WPTDlg/MyForm/btnSource", values, 0);

    const std::string text = store->SaveToString();
    EXPECT_NE(text.find("encoding=\"windows-1250\""), std::string::npos);
    // "Zażółć" in code page 1250.
    EXPECT_NE(text.find("Za\xBF\xF3\xB3\xE6"), std::string::npos);
    // Finding the UTF-8 bytes would mean that the text went out unconverted under a header naming
    // another encoding.
    EXPECT_EQ(text.find("Zażółć"), std::string::npos);

    TWPLanguageControl reread;
    reread.LoadFromString(text);
    // A new store needs its own language before the lookups, since the items lie below the
    // language's element.
    reread.SetGlobalLanguage("PL");
    std::string value;
    // The start value 0 tells the cases apart: a CS of 1 in the item would turn it into 1, a
    // missing CS leaves 0.
    int32_t charset = 0;
    ASSERT_TRUE(reread.LoadString("WPString/meOne", value, charset));
    EXPECT_EQ(value, "Zażółć");
    EXPECT_EQ(charset, 0) << "charset 1 writes no CS";
    EXPECT_TRUE(TWPCustomXMLTree::GetAttribute(reread.FindItem("WPString/meOne"), "CS").empty());
    ASSERT_TRUE(reread.LoadString("WPString/meTwo", value, charset));
    EXPECT_EQ(value, "Gęślą jaźń");
    EXPECT_EQ(charset, 238);
    // The list still holds the three lines that were saved, so the comparison also relies on the
    // load replacing them.
    ASSERT_TRUE(reread.LoadValues("WPTDlg/MyForm/btnSource", values, charset));
    EXPECT_EQ(Lines(values), (std::vector<std::string> {"C=Źródło", "H=<podpowiedź> & \"cudzysłów\""}));
    // The rest of the shipped texts came through.
    ASSERT_TRUE(reread.LoadString("WPString/meReady", value, charset));
    EXPECT_EQ(value, "Gotowy");
}

TEST(LanguageControl, TheActiveStoreAndTheGlobalWrapperForgetAStoreThatGoes)
{
    auto store = std::make_unique<TWPLanguageControl>();
    store->SetActive(true);
    EXPECT_EQ(TWPLanguageControl::ActiveControl(), store.get());
    // The global takes over the wrapper, but the wrapper gets a plain pointer to the store, which
    // the test still owns. Destroying the store must therefore clear both the active store and the
    // global wrapper, or callers would reach a dead object.
    SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(store.get()));
    store.reset();
    EXPECT_EQ(TWPLanguageControl::ActiveControl(), nullptr);
    EXPECT_EQ(GlobalLocalization(), nullptr);
}

// A dialog as a formatting dialog lays it out: a label, two buttons, a speed button, a check box
// in a group box, two tab pages, a radio group and a popup menu.
struct TTestDialog {
    // The object names are the keys: a control takes its texts from the item of that name below
    // the dialog's item. Changing a name here means changing it in kPolishDialog and in the paths
    // of the tests.
    TTestDialog()
    {
        dialog.setObjectName("WPTestDialog");
        dialog.setWindowTitle("Test dialog");
        auto* layout = new QVBoxLayout(&dialog);
        label = new QLabel("Name:");
        label->setObjectName("labName");
        ok = new QPushButton("OK");
        ok->setObjectName("btnOK");
        ok->setToolTip("Accept");
        cancel = new QPushButton("Cancel");
        cancel->setObjectName("btnCancel");
        speed = new QToolButton;
        speed->setObjectName("sbBold");
        // The caption is there to be lost: sbBold is stored with a hint only, and the load test
        // expects an empty text afterwards.
        speed->setText("B");
        group = new QGroupBox("Options");
        group->setObjectName("grpOptions");
        // The check box is a child of the group box, not of the dialog itself, so loading and
        // saving must also reach nested controls.
        check = new QCheckBox("Bold text", group);
        check->setObjectName("chkBold");
        (new QVBoxLayout(group))->addWidget(check);
        tabs = new QTabWidget;
        page1 = new QWidget;
        // The item bears the page's name, but its caption and hint belong to the tab widget:
        // tsGeneral ends up in tabText(0) and tabToolTip(0).
        page1->setObjectName("tsGeneral");
        page2 = new QWidget;
        page2->setObjectName("tsMore");
        tabs->addTab(page1, "General");
        tabs->addTab(page2, "More");
        radio = new TRadioGroup("Orientation");
        radio->setObjectName("Orientation");
        radio->SetItems({"&Portrait", "&Landscape", "Square"});
        // A choice other than the first, so that a load which changes the item texts and resets
        // the choice would be noticed.
        radio->SetItemIndex(1);
        menu = new QMenu(&dialog);
        menu->setObjectName("PopupMenu1");
        copy = menu->addAction("Copy");
        copy->setObjectName("itemCopy");
        paste = menu->addAction("Paste");
        paste->setObjectName("itemPaste");
        // Paste has a hint of its own and Copy has none, so the load test sees one action lose its
        // hint and the other gain one.
        paste->setToolTip("Paste the clipboard");
        // The layout gives these widgets their parent. The label goes in first, and the events
        // test expects it to be the first control reported.
        for (QWidget* w : std::vector<QWidget*> {label, ok, cancel, speed, group, tabs, radio}) layout->addWidget(w);
        dialog.resize(360, 420);
    }

    // Owns the controls through Qt's parent links, so the plain pointers below are never deleted
    // here. The last test moves the controls to another form, which then owns them.
    QDialog dialog;
    QLabel* label;
    QPushButton* ok;
    QPushButton* cancel;
    QToolButton* speed;
    QGroupBox* group;
    QCheckBox* check;
    QTabWidget* tabs;
    QWidget* page1;
    QWidget* page2;
    TRadioGroup* radio;
    QMenu* menu;
    QAction* copy;
    QAction* paste;
};

// A Polish version of the test dialog's texts, as a text edited by hand would hold it.
constexpr const char* kPolishDialog = R"(<?xml version="1.0" encoding="utf-8"?>
<loc><PL><WPTDlg>
<WPTestDialog C="Okno próbne" CS="1">
<LABNAME C="Nazwa:"/>
<btnOK C="Zatwierdź" H="Zatwierdza zmiany"/>
<sbBold H="Pogrubienie"/>
<grpOptions C="Opcje"/>
<chkBold C="Tekst pogrubiony"/>
<tsGeneral C="Ogólne" H="Ustawienia ogólne"/>
<Orientation C="Orientacja" I0="&amp;Pionowa" I2="Kwadrat"/>
<PopupMenu1><itemCopy C="Kopiuj" H="Kopiuje zaznaczenie"/><itemPaste C="Wklej"/></PopupMenu1>
<noSuchControl C="nic"/>
</WPTestDialog>
</WPTDlg></PL></loc>
)";

// The gaps in kPolishDialog are cases of the load test: btnCancel and tsMore have no item,
// Orientation lacks I1, sbBold lacks C and itemPaste lacks H. noSuchControl is the reverse, an
// item without a control, which the load must pass over.
std::unique_ptr<TWPLanguageControl> PolishDialogStore()
{
    auto store = std::make_unique<TWPLanguageControl>();
    store->LoadFromString(kPolishDialog);
    store->SetGlobalLanguage("PL");
    return store;
}

TEST(LanguageControlForms, LoadFormAppliesEveryKindOfControl)
{
    // Has to come before the first widget, since Qt cannot create one without an application
    // object.
    test::EnsureApplicationAndFormats();
    TTestDialog d;
    std::unique_ptr<TWPLanguageControl> store = PolishDialogStore();
    store->LoadForm("WPTDlg/WPTestDialog", &d.dialog, true, true, true);

    EXPECT_EQ(d.dialog.windowTitle(), "Okno próbne");
    EXPECT_EQ(d.label->text(), "Nazwa:") << "names compare without letter case";
    EXPECT_EQ(d.ok->text(), "Zatwierdź");
    EXPECT_EQ(d.ok->toolTip(), "Zatwierdza zmiany");
    EXPECT_EQ(d.cancel->text(), "Cancel") << "a control without an item keeps its texts";
    // A speed button stored with a hint only: the caption is taken as found, that is empty.
    EXPECT_EQ(d.speed->text(), "");
    EXPECT_EQ(d.speed->toolTip(), "Pogrubienie");
    EXPECT_EQ(d.group->title(), "Opcje");
    EXPECT_EQ(d.check->text(), "Tekst pogrubiony");
    EXPECT_EQ(d.tabs->tabText(0), "Ogólne");
    EXPECT_EQ(d.tabs->tabToolTip(0), "Ustawienia ogólne");
    // tsMore has no item, so its tab keeps the caption it was built with.
    EXPECT_EQ(d.tabs->tabText(1), "More");
    EXPECT_EQ(d.radio->title(), "Orientacja");
    // Only the items whose I attribute is there change; the choice stays.
    EXPECT_EQ(d.radio->Items(), (QStringList {"&Pionowa", "&Landscape", "Kwadrat"}));
    EXPECT_EQ(d.radio->ItemIndex(), 1);
    EXPECT_EQ(d.copy->text(), "Kopiuj");
    EXPECT_EQ(d.copy->toolTip(), "Kopiuje zaznaczenie");
    EXPECT_EQ(d.paste->text(), "Wklej");
    EXPECT_EQ(d.paste->toolTip(), "Wklej") << "a menu item's missing hint empties it (Qt then shows the text)";
}

TEST(LanguageControlForms, MenusOnlyWithMenus)
{
    test::EnsureApplicationAndFormats();
    TTestDialog d;
    std::unique_ptr<TWPLanguageControl> store = PolishDialogStore();
    // The first of the three flags covers the menus. With it off, ordinary controls still change
    // while the actions keep text and hint.
    store->LoadForm("WPTDlg/WPTestDialog", &d.dialog, false, true, true);
    EXPECT_EQ(d.ok->text(), "Zatwierdź");
    EXPECT_EQ(d.copy->text(), "Copy");
    EXPECT_EQ(d.paste->toolTip(), "Paste the clipboard");

    // Saving uses a fresh dialog, as the first one already carries Polish texts.
    TTestDialog source;
    TWPLanguageControl saved;
    saved.SetGlobalLanguage("PL");
    saved.SaveForm("WPTDlg/WPTestDialog", &source.dialog, false, true, true);
    TWPXMLOneLevel* menuItem = saved.FindItem("WPTDlg/WPTestDialog/PopupMenu1");
    ASSERT_NE(menuItem, nullptr);
    // The menu still gets an item of its own, but an empty one: the flag holds back just the
    // actions below it.
    EXPECT_EQ(menuItem->Count(), 0u);
    EXPECT_EQ(saved.FindItem("WPTDlg/WPTestDialog/itemCopy"), nullptr) << "menu items belong to their menu";
}

TEST(LanguageControlForms, SavingCaptionsAndHintsOnlyWhenAsked)
{
    test::EnsureApplicationAndFormats();
    TTestDialog source;
    const std::vector<std::pair<std::pair<bool, bool>, std::vector<std::string>>> cases = {
        {{true, true}, {"C=OK", "H=Accept"}},
        {{true, false}, {"C=OK"}},
        {{false, true}, {"H=Accept"}},
        {{false, false}, {}},
    };
    for (const auto& [options, expected] : cases) {
        // A new store for each case, so that attributes written by one case cannot show up in the
        // next.
        TWPLanguageControl saved;
        saved.SetGlobalLanguage("PL");
        saved.SaveForm("WPTDlg/WPTestDialog", &source.dialog, true, options.first, options.second);
        TStringList values;
        int32_t charset = 0;
        // The load succeeds even when both flags are off: the button's item is created anyway,
        // only without attributes.
        ASSERT_TRUE(saved.LoadValues("WPTDlg/WPTestDialog/btnOK", values, charset));
        EXPECT_EQ(Lines(values), expected) << options.first << options.second;
        // The form's own texts are always written.
        ASSERT_TRUE(saved.LoadValues("WPTDlg/WPTestDialog", values, charset));
        EXPECT_EQ(values.Values("C"), "Test dialog");
        // The form's item carries its charset even when it is 1, whereas SaveString leaves a
        // charset of 1 out.
        EXPECT_EQ(charset, 1);
    }
}

TEST(LanguageControlForms, EventsCanIgnoreTheFormOrTakeOverAControl)
{
    test::EnsureApplicationAndFormats();
    std::unique_ptr<TWPLanguageControl> store = PolishDialogStore();
    std::vector<std::string> calls;
    store->BeforeLoadForm = [&](TWPLanguageControl& sender, QWidget* form, TWPXMLOneLevel* entry, bool& ignore) {
        EXPECT_EQ(&sender, store.get());
        calls.push_back("before " + form->objectName().toStdString() + (entry ? " found" : " missing"));
        // True for the first load only: its entry makes the size 1, while the second load's entry
        // is already the third.
        ignore = calls.size() == 1;
    };
    store->AfterLoadForm = [&](TWPLanguageControl&, QWidget*, TWPXMLOneLevel* entry) {
        calls.push_back(std::string("after") + (entry ? " found" : " missing"));
    };
    std::vector<std::string> seen;
    store->WPLocalLOadObjectStrings = [&](QObject* control, TStringList& entries, bool& done, bool& noDefault) {
        // Both flags must arrive as false for each control, although the handler sets done for the
        // OK button along the way.
        EXPECT_FALSE(done);
        EXPECT_FALSE(noDefault);
        // The entries hold the stored texts before they are applied, so the handler sees the
        // Polish caption while the control still shows the English one.
        seen.push_back(control->objectName().toStdString() + ":" + entries.Values("C"));
        // The store leaves the OK button to this handler.
        if (control->objectName() == "btnOK") {
            static_cast<QPushButton*>(control)->setText("Dobrze");
            // With done set, the store applies neither caption nor hint: the text becomes "Dobrze"
            // and the tool tip stays "Accept".
            done = true;
        }
    };

    // An ignored load changes no text and asks the handler about no control, yet AfterLoadForm is
    // still called, as the list of calls further down shows.
    TTestDialog ignored;
    store->LoadForm("WPTDlg/WPTestDialog", &ignored.dialog, true, true, true);
    EXPECT_EQ(ignored.dialog.windowTitle(), "Test dialog");
    EXPECT_EQ(ignored.ok->text(), "OK");
    EXPECT_TRUE(seen.empty());

    TTestDialog d;
    store->LoadForm("WPTDlg/WPTestDialog", &d.dialog, true, true, true);
    EXPECT_EQ(d.ok->text(), "Dobrze");
    EXPECT_EQ(d.ok->toolTip(), "Accept");
    EXPECT_EQ(d.check->text(), "Tekst pogrubiony");
    EXPECT_EQ(seen.front(), "labName:Nazwa:");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "btnOK:Zatwierdź"), 1);

    // The path names no item, but the form still has its own object name. Both events are called,
    // with a null entry, and report that name rather than the path.
    TTestDialog other;
    store->LoadForm("WPTDlg/NoSuchDialog", &other.dialog, true, true, true);
    EXPECT_EQ(calls,
              (std::vector<std::string> {"before WPTestDialog found", "after found", "before WPTestDialog found",
                                         "after found", "before WPTestDialog missing", "after missing"}));

    // Saving: ignored writes no texts; a saver that is done writes its own lines.
    TWPLanguageControl saved;
    saved.SetGlobalLanguage("PL");
    saved.BeforeSaveForm = [](TWPLanguageControl&, QWidget*, TWPXMLOneLevel*, bool& ignore) { ignore = true; };
    TTestDialog source;
    saved.SaveForm("WPTDlg/WPTestDialog", &source.dialog, true, true, true);
    // The form's item is created even when the save is ignored; it just has no children.
    ASSERT_NE(saved.FindItem("WPTDlg/WPTestDialog"), nullptr);
    EXPECT_EQ(saved.FindItem("WPTDlg/WPTestDialog")->Count(), 0u);
    // Without this the next save would be ignored as well.
    saved.BeforeSaveForm = nullptr;
    // Returning early leaves done false, so the other controls are saved in the usual way. For
    // chkBold the store must not put "Bold text" over the handler's caption.
    saved.WPLocalSaveObjectStrings = [](QObject* control, TStringList& entries, bool& done, bool&) {
        if (control->objectName() != "chkBold") return;
        entries.SetValue("C", "własny");
        done = true;
    };
    int after = 0;
    saved.AfterSaveForm = [&](TWPLanguageControl&, QWidget*, TWPXMLOneLevel* entry) {
        ++after;
        // The event gets the very node that a lookup finds, so the item is already part of the
        // tree when it is called.
        EXPECT_EQ(entry, saved.FindItem("WPTDlg/WPTestDialog"));
    };
    // Does the work of SaveForm, including the AfterSaveForm call, and also returns the form's
    // item.
    TWPXMLOneLevel* item = saved.SaveFormItem("WPTDlg/WPTestDialog", &source.dialog, true, true, true);
    EXPECT_EQ(after, 1);
    ASSERT_NE(item, nullptr);
    TStringList values;
    int32_t charset = 0;
    ASSERT_TRUE(saved.LoadValues("WPTDlg/WPTestDialog/chkBold", values, charset));
    EXPECT_EQ(Lines(values), std::vector<std::string> {"C=własny"});
}

// Sets every text of the dialog to a Polish one, as a translator would in a designer.
void Translate(TTestDialog& d)
{
    d.dialog.setWindowTitle("Właściwości");
    d.dialog.setToolTip("Okno właściwości");
    d.label->setText("Imię:");
    d.ok->setText("Dobrze");
    d.ok->setToolTip("Zamyka okno");
    d.cancel->setText("Anuluj");
    // An empty caption must survive saving and loading: a fresh dialog starts with "B" and has to
    // end up empty.
    d.speed->setText("");
    d.speed->setToolTip("Pogrubia");
    d.group->setTitle("Ustawienia");
    d.check->setText("Gruby tekst");
    d.check->setToolTip("Całość pogrubiona");
    d.tabs->setTabText(0, "Ogólne");
    d.tabs->setTabText(1, "Więcej");
    d.tabs->setTabToolTip(1, "Dalsze ustawienia");
    d.radio->setTitle("Orientacja");
    // The accelerator in "Pozio&ma" is used by the last test, which presses Alt+M.
    d.radio->SetItems({"&Pionowa", "Pozio&ma", "Kwadratowa"});
    d.copy->setText("&Kopiuj");
    d.paste->setText("&Wklej");
    d.paste->setToolTip("Wkleja schowek");
}

// A snapshot of the texts in a fixed order, with the radio items joined into one string. A text
// newly set in Translate must be added here too, or the round trip will not compare it.
struct TDialogTexts {
    std::vector<QString> texts;
    explicit TDialogTexts(TTestDialog& d)
        : texts {d.dialog.windowTitle(), d.dialog.toolTip(),    d.label->text(),    d.ok->text(),
                 d.ok->toolTip(),        d.cancel->text(),      d.speed->text(),    d.speed->toolTip(),
                 d.group->title(),       d.check->text(),       d.check->toolTip(), d.tabs->tabText(0),
                 d.tabs->tabText(1),     d.tabs->tabToolTip(1), d.radio->title(),   d.radio->Items().join("|"),
                 d.copy->text(),         d.copy->toolTip(),     d.paste->text(),    d.paste->toolTip()}
    {
    }
};

TEST(LanguageControlForms, TextsSavedFromOneFormLoadIntoAFreshOne)
{
    test::EnsureApplicationAndFormats();
    TTestDialog source;
    Translate(source);
    TWPLanguageControl saved;
    saved.SetGlobalLanguage("PL");
    saved.SaveForm("WPTDlg/WPTestDialog", &source.dialog, true, true, true);
    EXPECT_EQ(TWPCustomXMLTree::GetAttribute(saved.FindItem("WPTDlg/WPTestDialog"), "CS"), "1");

    // Through the text, as the file would carry them.
    TWPLanguageControl reread;
    reread.LoadFromString(saved.SaveToString());
    reread.SetGlobalLanguage("PL");
    TTestDialog fresh;
    // The saved dialog has choice 1. Setting 0 here shows that a load brings texts only and leaves
    // the target's choice alone.
    fresh.radio->SetItemIndex(0);
    reread.LoadForm("WPTDlg/WPTestDialog", &fresh.dialog, true, true, true);
    EXPECT_EQ(TDialogTexts(fresh).texts, TDialogTexts(source).texts);
    EXPECT_EQ(fresh.radio->ItemIndex(), 0);
}

TEST(LanguageControlForms, AShadedFormTakesItsCaptionFromTheShippedTextsWhenShown)
{
    test::EnsureApplicationAndFormats();
    std::unique_ptr<TWPLanguageControl> store = ShippedStore();
    // The tab dialog's shipped item carries only its caption so far: the test adds its controls,
    // as the dialog's own texts will.
    TTestDialog polish;
    Translate(polish);
    // The caption is left blank here and written separately below, which has to follow SaveForm
    // because that writes the form's own texts too.
    polish.dialog.setWindowTitle("");
    store->SaveForm("WPTDlg/WPTabDialog", &polish.dialog, true, true, true);
    // Changes the attributes of the form's item. The control items saved just before must survive,
    // as the later checks on the controls depend on them.
    store->SaveValues(
        "WPTDlg/WPTabDialog",
        [] {
            TStringList c;
            c.Add("C=Tabulatory");
            return c;
        }(),
        1);
    // Both settings must be in place before the form is shown: nothing in this test calls
    // LoadForm, the form fetches its texts by itself.
    SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(store.get()));
    SetLocalizeOnCreate(true);

    TWPShadedForm form;
    // The object name picks the item, here WPTDlg/WPTabDialog.
    form.setObjectName("WPTabDialog");
    TTestDialog layout;  // the controls, moved onto the form
    auto* box = new QVBoxLayout(&form);
    // A copy of the child list, because adding a widget to the new layout changes its parent and
    // so alters the dialog's own list during the loop.
    const QObjectList children = layout.dialog.children();
    for (QObject* child : children) {
        // Skips the old layout, which is no widget, and the popup menu, which is a window and must
        // not be laid out among the controls.
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) box->addWidget(w);
    }
    // Passing the flags keeps the menu a popup. Setting the parent alone would reset them and turn
    // it into an embedded child.
    layout.menu->setParent(&form, layout.menu->windowFlags());
    form.resize(360, 420);
    form.show();
    // Qt delivers shortcuts such as the Alt+M below only to the active window.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Tabulatory");
    EXPECT_EQ(layout.check->text(), "Gruby tekst");
    EXPECT_EQ(layout.tabs->tabText(1), "Więcej");
    EXPECT_EQ(layout.radio->Items(), (QStringList {"&Pionowa", "Pozio&ma", "Kwadratowa"}));
    EXPECT_EQ(layout.copy->text(), "&Kopiuj");

    // A person picks the second orientation by its Polish accelerator.
    QTest::keyClick(&form, Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(layout.radio->ItemIndex(), 1);
    const QString folder = qEnvironmentVariable("OV_TEST_OUTPUT", QStringLiteral(OV_TEST_OUTPUT));
    // Saving an image does not create folders, so the folder must exist first.
    QDir().mkpath(folder);
    EXPECT_TRUE(form.grab().save(folder + "/localized_dialog.png"));

    // The switch and the wrapper are global and outlast this test, while the store the wrapper
    // points to is local.
    SetLocalizeOnCreate(false);
    SetGlobalLocalization(nullptr);
}

}  // namespace
}  // namespace ov
