// The localization bridge: engine strings from a store, forms loading their texts, and the
// dialog components' link to the environment.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/editor/custom_attr_dlg.h"
#include "engine/editor/editor_environment.h"
#include "engine/editor/localization_interface.h"
#include "engine/editor/localize_form.h"
#include "engine/editor/rtf_edit.h"
#include "engine/model/edit_unit.h"
#include "engine/model/text_block.h"
#include "engine/model/vcl_strings.h"
#include "platform/core/string_list.h"
#include "tests/engine/editor/editor_test_support.h"

namespace ov {
namespace {

// A store over a map of path to text. A form's item gives its title ("<path>") and the texts of
// its labels ("<path>/<label name>").
class MapLocalization : public IWPLocalizationInterface {
public:
    // Keys are whole paths. LoadForm, LoadValues and LoadString read this one map and SaveString
    // writes to it, so a test can change a text between two loads by assigning to it.
    std::map<std::string, std::string> Texts;
    // One entry per LoadForm call, whether or not a text was found, so its size counts the loads.
    std::vector<std::string> LoadedForms;

    void SaveForm(const std::string&, QWidget*, bool, bool, bool) override { }
    void LoadForm(const std::string& path, QWidget* form, bool withMenus, bool withCaptions, bool withHints) override
    {
        EXPECT_TRUE(withMenus && withCaptions && withHints);
        LoadedForms.push_back(path);
        if (auto it = Texts.find(path); it != Texts.end()) form->setWindowTitle(QString::fromStdString(it->second));
        // findChildren searches the whole tree below the form, so labels inside nested widgets are
        // reached too. A label is matched by its object name: "labPosition" on the form
        // "WPTDlg/WPTabDialog" looks up "WPTDlg/WPTabDialog/labPosition". Without an entry it
        // keeps the text it was built with.
        for (QLabel* label : form->findChildren<QLabel*>())
            if (auto it = Texts.find(path + "/" + label->objectName().toStdString()); it != Texts.end())
                label->setText(QString::fromStdString(it->second));
    }
    void SaveValues(const std::string&, const TStringList&, int32_t) override { }
    // On a missing path it returns before touching the list or the charset, so the caller's values
    // survive a failed load.
    bool LoadValues(const std::string& path, TStringList& values, int32_t& charset) override
    {
        auto it = Texts.find(path);
        if (it == Texts.end()) return false;
        // The list may hold lines from an earlier load; clearing it makes the result exactly one
        // "C=" line.
        values.Clear();
        values.Add("C=" + it->second);
        // Differs from the 1 that LoadString gives and from the 7 a test starts with, so a check
        // on the charset shows that this method set it.
        charset = 238;
        return true;
    }
    void SaveString(const std::string& path, const std::string& value, int32_t) override { Texts[path] = value; }
    bool LoadString(const std::string& path, std::string& value, int32_t& charset) override
    {
        auto it = Texts.find(path);
        if (it == Texts.end()) return false;
        value = it->second;
        charset = 1;
        return true;
    }
};

// Installs a store as the process-wide one for one test and puts everything back after it.
class LocalizationTest : public ::testing::Test {
protected:
    // The wrapper gets the plain address of the fixture's member, so the store must outlive the
    // global wrapper; TearDown removes the wrapper while the member still exists.
    void SetUp() override
    {
        test::EnsureEditorStartup();
        SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(&store_));
    }
    // The store, the create flag, the engine strings, the property names and the unit are all
    // process-wide. Left alone, Polish texts would reach later tests that expect the defaults,
    // such as "Ready" and centimetres in WithoutAStoreNothingChanges.
    void TearDown() override
    {
        SetGlobalLocalization(nullptr);
        SetLocalizeOnCreate(false);
        ResetVCLStrings();
        ResetPagePropertyNames();
        SetGlobalValueUnit(euCm);
    }
    MapLocalization store_;
};

TEST_F(LocalizationTest, EngineStringsTakeTheStoredPolishTexts)
{
    store_.Texts = {
        {"WPString/meDefaultUnit_INCH_or_CM", "CAL"},
        {"WPString/meReady", "Gotowy"},
        {"WPString/meUnitCm", "cm"},
        {"WPString/meSaveChangedText", "Zapisać zmiany w dokumencie ?"},
        {"WPString/wpThumbnails", "Miniatury"},
        {"WPString/HFK/wpIsHeader", "Nagłówek"},
        {"WPString/HFK/wpIsOwnerSelected", "Wybrany"},
        {"WPString/HFR/wpraOnOddPages", "strony nieparzyste"},
        {"WPString/HFR/wpraNotOnFirstPage", "bez pierwszej strony"},
    };
    // Starting from inches, which is not what TearDown restores, shows that the unknown word "CAL"
    // leaves the unit alone instead of setting it to centimetres.
    SetGlobalValueUnit(euInch);
    LocalizeEngineStrings();
    EXPECT_EQ(VCLString(meReady), "Gotowy");
    EXPECT_EQ(VCLString(meUnitCm), "cm");
    EXPECT_EQ(VCLString(meSaveChangedText), "Zapisać zmiany w dokumencie ?");
    EXPECT_EQ(VCLString(wpThumbnails), "Miniatury");
    EXPECT_EQ(VCLString(meReading), "reading ...");  // not in the store: kept
    EXPECT_STREQ(PagePropertyKindName(wpIsHeader), "Nagłówek");
    EXPECT_STREQ(PagePropertyKindName(wpIsOwnerSelected), "Wybrany");
    EXPECT_STREQ(PagePropertyKindName(wpIsFooter), "Footer");
    EXPECT_STREQ(PagePropertyRangeName(wpraOnOddPages), "strony nieparzyste");
    EXPECT_STREQ(PagePropertyRangeName(wpraNotOnFirstPage), "bez pierwszej strony");
    EXPECT_STREQ(PagePropertyRangeName(wpraOnAllPages), "all pages");
    // "CAL" is neither unit word: the dialogs' unit stays.
    EXPECT_EQ(GlobalValueUnit(), euInch);

    // For the words that are recognised, start is the opposite unit, so a pass needs a real
    // change. "Inch" beside "INCH" shows that letter case does not matter, and "cale" must leave
    // the starting unit in place.
    struct Case {
        const char* word;
        TWPEditUnit start, unit;
    } cases[] = {{"cm", euInch, euCm}, {"INCH", euCm, euInch}, {"Inch", euCm, euInch}, {"cale", euInch, euInch}};
    for (const Case& c : cases) {
        store_.Texts["WPString/meDefaultUnit_INCH_or_CM"] = c.word;
        // The unit carries over between rows, so each row sets its own start: after "cm" it is
        // euCm, and the "cale" row needs euInch.
        SetGlobalValueUnit(c.start);
        LocalizeEngineStrings();
        EXPECT_EQ(GlobalValueUnit(), c.unit) << c.word;
    }
}

TEST_F(LocalizationTest, WithoutAStoreNothingChanges)
{
    // Both entries would show if they were read: "Gotowy" would replace "Ready" and "INCH" would
    // move the unit from centimetres.
    store_.Texts = {{"WPString/meReady", "Gotowy"}, {"WPString/meDefaultUnit_INCH_or_CM", "INCH"}};
    SetGlobalLocalization(nullptr);
    LocalizeEngineStrings();
    EXPECT_EQ(VCLString(meReady), "Ready");
    EXPECT_EQ(GlobalValueUnit(), euCm);

    // A wrapper without an interface answers nothing.
    SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(nullptr));
    LocalizeEngineStrings();
    EXPECT_EQ(VCLString(meReady), "Ready");
    // The values "kept" and 7 are markers: a failed load must leave its output arguments as they
    // were.
    std::string value = "kept";
    int32_t charset = 7;
    TStringList values;
    EXPECT_FALSE(GlobalLocalization()->LoadString("WPString/meReady", value, charset));
    EXPECT_FALSE(GlobalLocalization()->LoadValues("WPString/meReady", values, charset));
    EXPECT_EQ(value, "kept");
    EXPECT_EQ(charset, 7);

    // Through an interface the wrapper forwards.
    TWPLocalizationInterface wrapper(&store_);
    EXPECT_TRUE(wrapper.LoadValues("WPString/meReady", values, charset));
    // GetText ends each line with a line break, hence the trailing "\r\n" after the single entry.
    EXPECT_EQ(values.GetText(), "C=Gotowy\r\n");
    EXPECT_EQ(charset, 238);
    EXPECT_EQ(QueryLocalizationInterface(nullptr), nullptr);
    QObject plain;
    EXPECT_EQ(QueryLocalizationInterface(&plain), nullptr);
}

// A formatting dialog that builds its controls in its constructor, after the bases.
class TabDialog : public TWPShadedForm {
public:
    // The controls do not exist yet while the base constructors run, so texts loaded there would
    // miss the label. By the first show, the names and the label are in place.
    explicit TabDialog(TWPCustomAttrDlg* dialog = nullptr, const char* name = "WPTabDialog") : TWPShadedForm(dialog)
    {
        setObjectName(QString::fromUtf8(name));
        setWindowTitle(QStringLiteral("Tabs"));
        auto* layout = new QVBoxLayout(this);
        Label = new QLabel(QStringLiteral("Position"), this);
        Label->setObjectName(QStringLiteral("labPosition"));
        layout->addWidget(Label);
        resize(260, 80);
    }
    // Owned by the form as its Qt parent; the pointer is valid as long as the form is.
    QLabel* Label;
};

TEST_F(LocalizationTest, AShadedFormLoadsItsTextsOnceWhenFirstShown)
{
    store_.Texts = {{"WPTDlg/WPTabDialog", "Tabulatory"}, {"WPTDlg/WPTabDialog/labPosition", "Pozycja"}};
    SetLocalizeOnCreate(true);
    TabDialog form;
    EXPECT_EQ(form.GetLocalizePath(), "WPTDlg/WPTabDialog");
    // Construction alone loads nothing, even with localizing on creation switched on.
    EXPECT_TRUE(store_.LoadedForms.empty());
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(store_.LoadedForms, std::vector<std::string> {"WPTDlg/WPTabDialog"});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tabulatory"));
    EXPECT_EQ(form.Label->text(), QStringLiteral("Pozycja"));
    form.grab().save(QString::fromStdString(test::TestOutputFolder() + "/localized_form.png"));
    form.hide();
    form.show();
    // A second load would append the path again and make this 2.
    EXPECT_EQ(store_.LoadedForms.size(), 1u);

    // LocalizeName replaces the component name; without a name only the group and "/" remain.
    TabDialog unnamed(nullptr, "");
    EXPECT_EQ(unnamed.GetLocalizePath(), "WPTDlg/");
    unnamed.LocalizeName = "WPTabDialog";
    EXPECT_EQ(unnamed.GetLocalizePath(), "WPTDlg/WPTabDialog");
    TWPLocalizeForm plain;
    plain.setObjectName(QStringLiteral("Plain"));
    // The plain form has no group in front of its name; the "WPTDlg/" part comes with the shaded
    // form.
    EXPECT_EQ(plain.GetLocalizePath(), "Plain");

    // No texts with NoLocalize, or while forms are not localized on creation.
    TabDialog refusing;
    refusing.NoLocalize = true;
    refusing.show();
    SetLocalizeOnCreate(false);
    TabDialog later;
    later.show();
    QApplication::processEvents();
    // Still the one load of the first form: neither the refusing form nor the later one reached
    // the store.
    EXPECT_EQ(store_.LoadedForms.size(), 1u);
    EXPECT_EQ(later.windowTitle(), QStringLiteral("Tabs"));
    // A direct call loads the texts even while localizing on creation is off.
    later.LoadTexts();
    EXPECT_EQ(later.windowTitle(), QStringLiteral("Tabulatory"));
}

// A dialog component as every formatting dialog's is: ask to modify, make the form, let the
// environment decide, show it.
class TabDialogComponent : public TWPCustomAttrDlg {
public:
    // The form is stored in the member before BeforeExecute runs, because the environment's
    // handlers receive it and compare it with Form. After a refusal it stays there, hidden, until
    // the next call replaces it.
    bool Execute() override
    {
        if (!CanModify()) return false;
        Form = std::make_unique<TabDialog>(this);
        if (!BeforeExecute(Form.get())) return false;
        Form->show();
        return true;
    }
    // The form also has the editor's window as its Qt parent, so it must be destroyed before that
    // window, or both would delete it. In the test the dialog is declared after the editor and
    // therefore goes first.
    std::unique_ptr<TabDialog> Form;
};

TEST_F(LocalizationTest, TheEnvironmentCanStopADialog)
{
    TVOZadezEnviroment* environment = EditorEnvironment();
    ASSERT_NE(environment, nullptr);
    auto ed = test::ShownEditor(300, 200);
    TabDialogComponent dialog;
    dialog.SetEditBox(ed.get());
    std::vector<std::string> calls;
    bool allow = false;
    // The answer goes back through the show reference, which arrives as true. The variable allow
    // is captured by reference, so the same handler refuses the first Execute and permits the
    // second.
    environment->BeforeExecuteDialog = [&](TVOZadezEnviroment& sender, TWPCustomRtfEdit* editor, QObject* ctrl,
                                           QObject* form, bool& show) {
        EXPECT_EQ(&sender, environment);
        EXPECT_EQ(editor, ed.get());
        EXPECT_EQ(ctrl, &dialog);
        EXPECT_EQ(form, dialog.Form.get());
        EXPECT_TRUE(show);
        calls.push_back("before execute");
        show = allow;
    };
    environment->BeforeShowDialog = [&](TVOZadezEnviroment&, TWPCustomRtfEdit* editor, QObject* ctrl, QObject* form) {
        EXPECT_EQ(editor, ed.get());
        EXPECT_EQ(ctrl, &dialog);
        EXPECT_EQ(form, dialog.Form.get());
        calls.push_back("before show");
    };
    dialog.OnShowDialog = [&](QWidget* form) {
        EXPECT_EQ(form, dialog.Form.get());
        calls.push_back("on show");
    };

    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(calls, std::vector<std::string> {"before execute"});
    EXPECT_FALSE(dialog.Form->isVisible());
    EXPECT_EQ(dialog.Form->Dialog(), &dialog);
    EXPECT_EQ(dialog.Form->parentWidget(), ed->window());

    allow = true;
    calls.clear();
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(dialog.Form->isVisible());
    // The environment decides first, then hears of the coming show, and the component's own event
    // comes last.
    EXPECT_EQ(calls, (std::vector<std::string> {"before execute", "before show", "on show"}));
    dialog.Form.reset();

    // A read-only editor stops the dialog before its form is made.
    calls.clear();
    ed->SetReadonly(true);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.Form, nullptr);
    EXPECT_TRUE(calls.empty());
    // The environment outlives this test, while the handlers refer to its local variables, so they
    // must be removed before those go out of scope.
    environment->BeforeExecuteDialog = nullptr;
    environment->BeforeShowDialog = nullptr;
}

TEST_F(LocalizationTest, CanModifyRecordsAndMarksTheEditor)
{
    auto ed = test::ShownEditor(300, 200);
    TWPCustomAttrDlg dialog;
    EXPECT_TRUE(dialog.CanModify());  // no editor
    // With no editor linked, modifying is allowed and the flag reads true.
    EXPECT_TRUE(dialog.EditBoxWasModified);
    EXPECT_FALSE(dialog.Execute());

    dialog.SetEditBox(ed.get());
    int changes = 0;
    ed->OnChange = [&](TWPCustomRtfEdit&) { ++changes; };
    // Gives the first CanModify an unmodified editor to record.
    ed->SetModified(false);
    EXPECT_TRUE(dialog.CanModify());
    // The flag holds the editor's state from before the call, while the call itself marks the
    // editor as modified. So the first call records false, and the second, finding the mark of the
    // first, records true.
    EXPECT_FALSE(dialog.EditBoxWasModified);
    EXPECT_TRUE(ed->GetModified());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(dialog.CanModify());
    EXPECT_TRUE(dialog.EditBoxWasModified);

    ed->SetReadonly(true);
    ed->SetModified(false);
    EXPECT_FALSE(dialog.CanModify());
    EXPECT_FALSE(ed->GetModified());
    // Two permitted calls gave two change events; the refused one added none and left the modified
    // mark clear.
    EXPECT_EQ(changes, 2);

    // The link goes with the editor.
    ed.reset();
    // The dialog outlives its editor here, so its link must be cleared; CanModify then answers as
    // it did before an editor was set.
    EXPECT_EQ(dialog.EditBox(), nullptr);
    EXPECT_TRUE(dialog.CanModify());
}

}  // namespace
}  // namespace ov
