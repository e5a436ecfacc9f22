// Lirna's document windows as a person uses them: opening files of every kind through the main
// window, the recovery of backups after a crash, and saving with the keys and the close question.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/editor/rich_text.h"
#include "lirna/document_loading.h"
#include "lirna/document_opening.h"
#include "lirna/main_form.h"
#include "lirna/mdi_child.h"
#include "lirna/start_up.h"
#include "lirna/wp_actions.h"
#include "platform/core/memory_stream.h"
#include "platform/qt/desktop_opener.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/sys/special_folders.h"
#include "suite/paths.h"
#include "suite/recent.h"
#include "suite/store.h"
#include "tests/lirna/document_test_support.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"
#include "tests/suite/fake_soffice.h"

namespace ov::lirna::test {
namespace {

// The settings these tests change, back to their defaults whatever a test did.
constexpr const char* kOpeningKeys[] = {"UseTemplate", "UseTemplateForExistedFiles", "PageMaker_RemoveTagsOnLoad",
                                        "PageMaker_InsertTagsOnSave", "SaveFileAfterCreate"};

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void RemoveBackups()
{
    const std::filesystem::path folder = std::filesystem::path(GetSettingsPath(CSIDL_APPDATA, "x.bak")).parent_path();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".bak") std::filesystem::remove(it->path(), error);
}

class DocumentWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ov::test::EnsureApplication();
        SetLirnaSettingsFile();
        StartWordEngine();
        RemoveBackups();
        StartForm();
    }
    void TearDown() override
    {
        DropForm();
        for (const char* key : kOpeningKeys) StoreWriteBool(false, key, "main");
        RemoveBackups();
        EXPECT_EQ(dialogs_.AnswersLeft(), 0u);
    }
    // A fresh main window, as a new start of the program shows it.
    void StartForm()
    {
        form_ = std::make_unique<TWPMainForm>();
        form_->show();
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        QTest::qWait(20);
    }
    // The main window ends without closing its documents, as when the program is killed.
    void DropForm()
    {
        if (form_)
            for (TWPMDIChild* child : form_->Children()) child->WPRichText1().SetModified(false);
        form_.reset();
    }
    std::string Copy(const std::string& data, const std::string& name)
    {
        std::filesystem::copy_file(LirnaData(data), folder_ / name);
        return folder_ / name;
    }
    bool InRecent(const std::string& name) const
    {
        const TStringList& files = form_->Recent().Files();
        for (int32_t i = 0; i < files.Count(); ++i)
            if (files[i] == name) return true;
        return false;
    }
    void Type(TWPMDIChild* child, const QString& text)
    {
        child->WPRichText1().setFocus();
        ov::test::TypeText(&child->WPRichText1(), text);
        // A key that is not a character puts the waiting characters in.
        QTest::keyClick(&child->WPRichText1(), Qt::Key_Right);
        QTest::qWait(10);
    }

    TFakeCommonDialogs dialogs_;
    TDialogsOverride override_{dialogs_};
    TFakeDesktopOpener opener_;
    DocumentStartupFirst startup_;
    ov::test::TempFolder folder_{"lirna_windows"};
    ov::test::FakeSoffice soffice_{folder_.Path() / "office"};
    std::unique_ptr<TWPMainForm> form_;
};

TEST_F(DocumentWindowTest, FilesOfEveryKindOpenInTheirWindowUnderTheirName)
{
    SetDesktopOpener(&opener_);
    struct TCase {
        std::string file;  // in the test data
        std::string name;  // as copied, the caption
        std::string officeOutput;  // what the fake office hands back; empty when it must not be asked
        std::string expected;  // a line the opened document holds
    } cases[] = {
        {"lirna/letter.rtf", "letter.rtf", "", "Zażółć gęślą jaźń"},
        // A byte-order mark hides the signature: the file falls through to the converters,
        // which read RTF themselves.
        {"lirna/letter.rtf", "marked.rtf", "", "Zażółć gęślą jaźń"},
        {"lirna/letter.pdf", "letter.pdf", "", "Szanowni Państwo, oto pogrubienie, kursywa, podkreślenie i czerwień."},
        {"lirna/letter.odt", "letter.odt", "lirna/letter.odt.rtf", "Podpunkt źródłowy"},
        {"lirna/letter.doc", "letter.doc", "lirna/letter.doc.rtf", "Więcej na https://www.example.org/ – dziękujemy."},
        {"html/libreoffice.html", "libreoffice.html", "", ""},
        {"text/polish-cp1250.txt", "polish-cp1250.txt", "", ""},
    };
    size_t windows = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Copy(c.file, c.name);
        if (c.name == "marked.rtf") WriteBytes(file, "\xEF\xBB\xBF" + ReadBytes(file));
        if (!c.officeOutput.empty()) soffice_.SetOutput(ReadBytes(LirnaData(c.officeOutput)));
        const size_t callsBefore = soffice_.Calls().size();
        TWPMDIChild* child = form_->OpenDocument(file, true, false);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(form_->Children().size(), ++windows);
        EXPECT_EQ(soffice_.Calls().size() - callsBefore, c.officeOutput.empty() ? 0u : 1u);
        EXPECT_EQ(child->windowTitle().toStdString(), c.name);
        EXPECT_EQ(child->FileName(), file);
        EXPECT_FALSE(child->WPRichText1().GetModified());
        EXPECT_EQ(form_->Recent().Files()[0], file);
        EXPECT_EQ(form_->WPActions().ActiveEditor(), &child->WPRichText1());
        const std::string text = BodyText(child->WPRichText1());
        EXPECT_FALSE(text.empty());
        if (!c.expected.empty()) {
            EXPECT_NE(text.find(c.expected + "\n"), std::string::npos) << text;
        }
    }
    EXPECT_TRUE(dialogs_.Questions().empty());
    EXPECT_TRUE(opener_.Opened.empty());
    SetDesktopOpener(nullptr);
    ov::test::KeepShot(form_.get(), "lirna-opened-kinds.png");
}

TEST_F(DocumentWindowTest, NativeDocumentsNeverGoThroughTheFallbacks)
{
    // A native document holding RTF is read as it is, and one the native reader refuses is not
    // handed to the converters or the office suite either.
    const std::string native = folder_ / "szablon.WPT";
    {
        TWPRichText source;
        ASSERT_TRUE(source.LoadFromFile(LirnaData("lirna/letter.rtf")));
        WriteBytes(native, source.SaveToString("WPT"));
    }
    TWPMDIChild* child = form_->OpenDocument(native, true, false);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->windowTitle().toStdString(), "szablon.WPT");
    EXPECT_NE(BodyText(child->WPRichText1()).find("Zażółć gęślą jaźń\n"), std::string::npos);
    EXPECT_TRUE(soffice_.Calls().empty());
    EXPECT_TRUE(dialogs_.Questions().empty());
}

// A file is read by what it holds where its name's type does not match: RTF saved under a
// .wpt name (Save as with the name typed and the type left at RTF) opens with its text, as does
// text named .rtf; an empty file opens as an empty document. None is handed to the converters.
TEST_F(DocumentWindowTest, AFileIsReadByWhatItHoldsWhereItsNameSaysOtherwise)
{
    const std::string rtf = ReadBytes(LirnaData("lirna/letter.rtf"));
    const struct {
        const char* name;
        std::string bytes;
        const char* expected;  // a line the document holds; "" for an empty document
    } cases[] = {
        {"raport.wpt", rtf, "Zażółć gęślą jaźń"},
        {"raport2.WPT", rtf, "Zażółć gęślą jaźń"},
        {"notatka.rtf", "Zwykły tekst\r\nDruga linia\r\n", "Druga linia"},
        {"pusty.wpt", "", ""},
        {"pusty.rtf", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder_ / c.name;
        WriteBytes(file, c.bytes);
        TWPMDIChild* child = form_->OpenDocument(file, true, false);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->windowTitle().toStdString(), c.name);
        EXPECT_EQ(child->FileName(), file);
        const std::string text = BodyText(child->WPRichText1());
        if (*c.expected == '\0') {
            EXPECT_EQ(text.find_first_not_of("\n"), std::string::npos) << text;
        } else {
            EXPECT_NE(text.find(std::string(c.expected) + "\n"), std::string::npos) << text;
        }
        EXPECT_FALSE(child->WPRichText1().GetModified());
    }
    EXPECT_TRUE(soffice_.Calls().empty());
    EXPECT_TRUE(dialogs_.Questions().empty());
}

// The native reader finds nothing it knows in another format's bytes: it reports a failure,
// never an empty document that a save would write over the file.
TEST_F(DocumentWindowTest, TheNativeReaderRefusesAnotherFormat)
{
    TWPRichText editor;
    TMemoryStream stream;
    const std::string rtf = ReadBytes(LirnaData("lirna/letter.rtf"));
    stream.Write(rtf.data(), int64_t(rtf.size()));
    stream.Seek(0, soBeginning);
    bool failed = false;
    try {
        failed = !editor.LoadFromStream(stream, "WPT", true);
    } catch (const std::exception&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
}

TEST_F(DocumentWindowTest, AFileWithoutConvertersAsksToFetchThem)
{
    SetDesktopOpener(&opener_);
    const std::string file = folder_ / "dziwny.xyz";
    WriteBytes(file, "Tekst w nieznanym formacie");
    soffice_.SetMode(ov::test::FakeSoffice::Mode::FailInput);
    struct TCase {
        TMsgResult answer;
        bool openerWorks;
        std::vector<std::string> opened;
        size_t questions;
    } cases[] = {
        {TMsgResult::No, true, {}, 1},
        {TMsgResult::Yes, true, {std::string("url:") + kConverterPackUrl}, 1},
        {TMsgResult::Yes, false, {std::string("url:") + kConverterPackUrl}, 2},
    };
    for (const TCase& c : cases) {
        opener_.Opened.clear();
        opener_.Result = c.openerWorks;
        const size_t before = dialogs_.Questions().size();
        dialogs_.AnswerMessage(c.answer);
        if (c.questions == 2) dialogs_.AnswerMessage(TMsgResult::Ok);
        TWPMDIChild* child = form_->OpenDocument(file, true, false);
        ASSERT_NE(child, nullptr);
        ASSERT_EQ(dialogs_.Questions().size() - before, c.questions);
        const TDialogQuestion& question = dialogs_.Questions()[before];
        EXPECT_EQ(question.Caption, "Brak wymaganych konwerterów");
        EXPECT_EQ(question.Buttons, TMsgButtons::YesNo);
        EXPECT_NE(question.Text.find("Czy chcesz teraz pobrać zestaw konwerterów ?"), std::string::npos);
        if (c.questions == 2) {
            EXPECT_EQ(dialogs_.Questions()[before + 1].Caption, "Nie można wywołać połączenia internetowego");
        }
        EXPECT_EQ(opener_.Opened, c.opened);
        // The editor read what it could, and the window keeps the file's name.
        EXPECT_EQ(child->windowTitle().toStdString(), "dziwny.xyz");
        // Opened again while its window is there, the file would only come forward.
        child->WPRichText1().SetModified(false);
        child->parentWidget()->close();
        QTest::qWait(10);
    }
    // Without messages nothing is asked.
    ASSERT_NE(form_->OpenDocument(file, false, false), nullptr);
    SetDesktopOpener(nullptr);
}

TEST_F(DocumentWindowTest, AFailedLoadLeavesAnUntitledWindowThatSavesNothingOverTheFile)
{
    // The engine reads whatever bytes it gets; what fails is reading them. The process's own
    // memory file is a regular file whose first byte gives an I/O error.
    const std::string file = "/proc/self/mem";
    soffice_.SetMode(ov::test::FakeSoffice::Mode::FailInput);
    dialogs_.AnswerMessage(TMsgResult::Ok);
    TWPMDIChild* child = form_->OpenDocument(file, true, false);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Text.rfind("Nie można otworzyć pliku \"" + file + "\". ", 0), 0u)
        << dialogs_.Questions()[0].Text;
    EXPECT_EQ(dialogs_.Questions()[0].Icon, TMsgIcon::Information);
    EXPECT_EQ(child->windowTitle().toStdString(), "Bez nazwy 1");
    EXPECT_TRUE(child->FileName().empty());
    EXPECT_FALSE(InRecent(file));
    // Save asks for a name instead of writing over the file.
    Type(child, "Tekst");
    dialogs_.AnswerCancel();
    QTest::keyClick(&child->WPRichText1(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(dialogs_.Questions()[1].Kind, "SaveFile");
}

TEST_F(DocumentWindowTest, UntitledWindowsAreNumberedAndTemplatesOpenUntitled)
{
    const std::string templ = Copy("lirna/letter.rtf", "szablon.rtf");
    EXPECT_EQ(form_->OpenDocument("", true, false)->windowTitle().toStdString(), "Bez nazwy 1");
    EXPECT_EQ(form_->OpenDocument(folder_ / "brak.rtf", true, false)->windowTitle().toStdString(), "Bez nazwy 2");

    StoreWriteBool(true, "UseTemplate", "main");
    StoreWriteString(templ, "TemplateFileName", "main");
    for (const std::string& name : {std::string(), templ}) {
        SCOPED_TRACE(name);
        TWPMDIChild* child = form_->OpenDocument(name, true, false);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->windowTitle().toStdString(), "Bez nazwy " + std::to_string(form_->Children().size()));
        EXPECT_TRUE(child->FileName().empty());
        EXPECT_NE(BodyText(child->WPRichText1()).find("Zażółć gęślą jaźń\n"), std::string::npos);
    }
    EXPECT_FALSE(InRecent(templ));
    StoreWriteBool(false, "UseTemplate", "main");

    // A file added to the template keeps both texts and its own name.
    StoreWriteBool(true, "UseTemplateForExistedFiles", "main");
    const std::string file = folder_ / "dopisek.rtf";
    WriteBytes(file, "{\\rtf1\\ansi Dopisek do szablonu\\par}");
    TWPMDIChild* child = form_->OpenDocument(file, true, false);
    ASSERT_NE(child, nullptr);
    const std::string text = BodyText(child->WPRichText1());
    EXPECT_NE(text.find("Zażółć gęślą jaźń\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Dopisek do szablonu"), std::string::npos) << text;
    EXPECT_EQ(child->windowTitle().toStdString(), "dopisek.rtf");
    EXPECT_EQ(form_->Recent().Files()[0], file);
    StoreWriteBool(false, "UseTemplateForExistedFiles", "main");

    // Asked for, a new document gets its name at once; a file opened is not asked about.
    StoreWriteBool(true, "SaveFileAfterCreate", "main");
    dialogs_.AnswerFiles({folder_ / "od-razu"});
    TWPMDIChild* named = form_->OpenDocument("", true, false);
    EXPECT_EQ(named->windowTitle().toStdString(), "od-razu.rtf");
    EXPECT_TRUE(std::filesystem::exists(folder_ / "od-razu.rtf"));
    const size_t asked = dialogs_.Questions().size();
    form_->OpenDocument(file, true, false);
    EXPECT_EQ(dialogs_.Questions().size(), asked);
}

TEST_F(DocumentWindowTest, RepairsRunOnTheOpenedDocumentAsTheSettingsAsk)
{
    const std::string file = folder_ / "tagi.rtf";
    WriteBytes(file, "{\\rtf1\\ansi\\ansicpg1250 <Nag\\'b3\\'f3wek>Tytu\\'b3\\par <Tre\\'9c\\'e6>Zwyk\\'b3y akapit\\par}");
    TWPMDIChild* first = form_->OpenDocument(file, true, false);
    EXPECT_EQ(BodyText(first->WPRichText1()), "<Nagłówek>Tytuł\n<Treść>Zwykły akapit\n");
    // Its window closed, the file is read anew.
    first->parentWidget()->close();
    QTest::qWait(10);
    StoreWriteBool(true, "PageMaker_RemoveTagsOnLoad", "main");
    EXPECT_EQ(BodyText(form_->OpenDocument(file, true, false)->WPRichText1()), "Tytuł\nZwykły akapit\n");
}

TEST_F(DocumentWindowTest, BackupsAreRestoredByANewStartUnderTheirOldCaption)
{
    const std::string file = Copy("lirna/letter.rtf", "letter.rtf");
    TWPMDIChild* child = form_->OpenDocument(file, true, false);
    ASSERT_NE(child, nullptr);
    Type(child, QString::fromUtf8("Źdźbło "));
    ASSERT_TRUE(child->AutoSave());
    const std::string backup = child->BackupFileName();
    TWPMDIChild* untitled = form_->OpenDocument("", true, false);
    Type(untitled, QString::fromUtf8("Nowa notatka"));
    ASSERT_TRUE(untitled->AutoSave());
    // A stray backup without the time stamp is no copy of ours.
    WriteBytes(GetSettingsPath(CSIDL_APPDATA, "x.bak"), "{\\rtf1 obcy\\par}");

    DropForm();
    StartForm();
    ASSERT_EQ(form_->Children().size(), 2u);
    TWPMDIChild* restored = form_->Children()[0]->FileName() == "letter.rtf" ? form_->Children()[0]
                                                                              : form_->Children()[1];
    TWPMDIChild* note = restored == form_->Children()[0] ? form_->Children()[1] : form_->Children()[0];
    // The caption says the window holds a recovered copy.
    EXPECT_EQ(restored->windowTitle().toStdString(), "letter.rtf (kopia odzyskana)");
    EXPECT_EQ(restored->DocumentCaption(), "letter.rtf");
    EXPECT_EQ(restored->FileName(), "letter.rtf");
    EXPECT_TRUE(restored->WPRichText1().GetModified());
    EXPECT_NE(BodyText(restored->WPRichText1()).find("Źdźbło "), std::string::npos);
    EXPECT_EQ(note->windowTitle().toStdString(), "Bez nazwy 1 (kopia odzyskana)");
    EXPECT_NE(BodyText(note->WPRichText1()).find("Nowa notatka"), std::string::npos);
    EXPECT_EQ(ReadBytes(file), ReadBytes(LirnaData("lirna/letter.rtf")));
    EXPECT_FALSE(InRecent("letter.rtf"));
    ov::test::KeepShot(form_.get(), "lirna-recovered.png");

    // The copy stays until the window writes its own, so a second crash loses nothing.
    EXPECT_EQ(restored->RestoredBackup(), backup);
    EXPECT_TRUE(std::filesystem::exists(backup));
    ASSERT_TRUE(restored->AutoSave());
    EXPECT_FALSE(std::filesystem::exists(backup));
    const std::string own = restored->BackupFileName();
    EXPECT_TRUE(std::filesystem::exists(own));
    // The window's own copy carries the document's name, not the mark, so a second recovery
    // shows the name once.
    EXPECT_EQ(std::filesystem::path(own).filename().string().rfind("letter.rtf.", 0), 0u) << own;
    EXPECT_EQ(RecoveredDocumentName(own), "letter.rtf");

    // Closed unsaved, both copies of the note go; the stray file stays.
    const std::string noteBackup = note->RestoredBackup();
    ASSERT_TRUE(note->AutoSave());
    const std::string noteOwn = note->BackupFileName();
    form_->MDIArea()->setActiveSubWindow(nullptr);
    dialogs_.AnswerMessage(TMsgResult::No);
    note->parentWidget()->close();
    QTest::qWait(20);
    EXPECT_FALSE(std::filesystem::exists(noteBackup));
    EXPECT_FALSE(std::filesystem::exists(noteOwn));
    EXPECT_TRUE(std::filesystem::exists(GetSettingsPath(CSIDL_APPDATA, "x.bak")));
    dialogs_.AnswerMessage(TMsgResult::No);
    restored->parentWidget()->close();
    QTest::qWait(20);
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_TRUE(form_->Children().empty());
}

TEST_F(DocumentWindowTest, ACrashedRunsBackupIsRestoredByAFreshStartOfTheProgram)
{
    DropForm();
    const std::string file = Copy("lirna/letter.rtf", "letter.rtf");
    const std::filesystem::path startFolder = std::filesystem::current_path();
    auto waitForWindows = [](TWPMainForm& form, size_t count) {
        for (int i = 0; i < 200 && form.Children().size() < count; ++i) QTest::qWait(20);
        return form.Children().size() == count;
    };
    // The first run opens the file of its command line and takes an edit; its autosave timer
    // writes the backup.
    std::unique_ptr<TLirnaSession> first = StartLirna("lirna", {file});
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(waitForWindows(*first->MainForm, 1));
    TWPMDIChild* child = first->MainForm->Children()[0];
    Type(child, QString::fromUtf8("Źdźbło "));
    child->SetAutoSaveMinutes(0.001);
    for (int i = 0; i < 200 && RecoveryBackups().empty(); ++i) QTest::qWait(20);
    child->SetAutoSaveMinutes(0);
    ASSERT_EQ(RecoveryBackups().size(), 1u);
    const std::string backup = RecoveryBackups()[0];
    EXPECT_EQ(backup, child->BackupFileName());
    // The run ends as a crash ends it: no window is closed, the backup stays.
    child->WPRichText1().SetModified(false);
    first.reset();
    ASSERT_TRUE(std::filesystem::exists(backup));

    // A fresh start without a file restores it: changed, under its old caption.
    std::unique_ptr<TLirnaSession> second = StartLirna("lirna", {});
    ASSERT_NE(second, nullptr);
    TWPMainForm& form = *second->MainForm;
    ASSERT_TRUE(waitForWindows(form, 1));
    TWPMDIChild* restored = form.Children()[0];
    EXPECT_EQ(restored->windowTitle().toStdString(), "letter.rtf (kopia odzyskana)");
    EXPECT_TRUE(restored->WPRichText1().GetModified());
    EXPECT_NE(BodyText(restored->WPRichText1()).find("Źdźbło "), std::string::npos);
    EXPECT_EQ(ReadBytes(file), ReadBytes(LirnaData("lirna/letter.rtf")));
    QTest::qWait(100);
    ov::test::KeepShot(&form, "lirna-fresh-start-recovered.png");
    // The copy stays until the window has its own.
    EXPECT_TRUE(std::filesystem::exists(backup));
    Type(restored, QString::fromUtf8("i trawa "));
    ASSERT_TRUE(restored->AutoSave());
    const std::string own = restored->BackupFileName();
    EXPECT_TRUE(std::filesystem::exists(own));

    // Ended unsaved, no copy is left.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    dialogs_.AnswerMessage(TMsgResult::No);
    QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier);
    QTest::qWait(20);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(std::filesystem::exists(backup));
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_TRUE(RecoveryBackups().empty());
    second.reset();
    std::filesystem::current_path(startFolder);
}

TEST_F(DocumentWindowTest, EndingTheProgramWithoutSavingRemovesTheBackups)
{
    TWPMDIChild* child = form_->OpenDocument("", true, false);
    Type(child, QString::fromUtf8("Do wyrzucenia"));
    ASSERT_TRUE(child->AutoSave());
    DropForm();
    StartForm();
    ASSERT_EQ(form_->Children().size(), 1u);
    TWPMDIChild* restored = form_->Children()[0];
    Type(restored, QString::fromUtf8(" i jeszcze"));
    ASSERT_TRUE(restored->AutoSave());
    const std::string backups[] = {restored->RestoredBackup(), restored->BackupFileName()};
    dialogs_.AnswerMessage(TMsgResult::No);
    QTest::keyClick(form_.get(), Qt::Key_X, Qt::AltModifier);
    QTest::qWait(20);
    EXPECT_FALSE(form_->isVisible());
    for (const std::string& backup : backups) EXPECT_FALSE(std::filesystem::exists(backup)) << backup;
}

TEST_F(DocumentWindowTest, ARestoredDocumentSavesThroughSaveAsAndItsBackupGoes)
{
    TWPMDIChild* child = form_->OpenDocument("", true, false);
    Type(child, QString::fromUtf8("Odzyskany tekst"));
    ASSERT_TRUE(child->AutoSave());
    DropForm();
    StartForm();
    ASSERT_EQ(form_->Children().size(), 1u);
    TWPMDIChild* restored = form_->Children()[0];
    const std::string backup = restored->RestoredBackup();
    ASSERT_TRUE(std::filesystem::exists(backup));
    // Its name has no folder: Ctrl+S asks for one.
    const std::string target = folder_ / "odzyskany";
    dialogs_.AnswerFiles({target});
    QTest::keyClick(&restored->WPRichText1(), Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(10);
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Kind, "SaveFile");
    EXPECT_EQ(dialogs_.Questions()[0].FileName, "Bez nazwy 1");
    EXPECT_TRUE(std::filesystem::exists(target + ".rtf"));
    EXPECT_EQ(restored->windowTitle().toStdString(), "odzyskany.rtf");
    EXPECT_FALSE(restored->WPRichText1().GetModified());
    EXPECT_FALSE(std::filesystem::exists(backup));
    EXPECT_EQ(form_->Recent().Files()[0], target + ".rtf");
}

TEST_F(DocumentWindowTest, SavingByKeysAndByTheCloseQuestion)
{
    // No window: the document commands are off.
    EXPECT_FALSE(form_->Action("MSave")->isEnabled());
    EXPECT_FALSE(form_->Action("MSaveAs")->isEnabled());
    const std::string file = Copy("lirna/letter.rtf", "list.rtf");
    TWPMDIChild* child = form_->OpenDocument(file, true, false);
    EXPECT_TRUE(form_->Action("MSave")->isEnabled());
    EXPECT_EQ(form_->Action("MSave"), form_->WPActions().ASaveFile);

    // Ctrl+S writes a named RTF in place without a question, and removes the backup written
    // before it, which holds less than the file: a crash then brings back nothing older.
    Type(child, QString::fromUtf8("Gżegżółka "));
    ASSERT_TRUE(child->AutoSave());
    const std::string firstBackup = child->BackupFileName();
    ASSERT_TRUE(std::filesystem::exists(firstBackup));
    Type(child, QString::fromUtf8("Dudek "));
    QTest::keyClick(&child->WPRichText1(), Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(10);
    EXPECT_TRUE(dialogs_.Questions().empty());
    EXPECT_FALSE(child->WPRichText1().GetModified());
    EXPECT_FALSE(std::filesystem::exists(firstBackup));
    {
        TWPRichText reader;
        ASSERT_TRUE(reader.LoadFromFile(file));
        EXPECT_NE(BodyText(reader).find("Gżegżółka "), std::string::npos);
    }

    // Ctrl+Shift+S as HTML: the format's extension is added, the caption and the backup follow
    // the new name.
    Type(child, QString::fromUtf8("Czajka "));
    ASSERT_TRUE(child->AutoSave());
    const std::string oldBackup = child->BackupFileName();
    TDialogAnswer answer;
    answer.Files = {folder_ / "strona"};
    answer.FilterIndex = 4;
    dialogs_.Answer(answer);
    QTest::keyClick(&child->WPRichText1(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(10);
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Filter, kSaveDialogFilter);
    EXPECT_EQ(child->windowTitle().toStdString(), "strona.html");
    EXPECT_EQ(child->FileName(), folder_ / "strona.html");
    EXPECT_EQ(form_->Recent().Files()[0], folder_ / "strona.html");
    // The save leaves no backup older than the file; the next change's is named after it.
    EXPECT_FALSE(std::filesystem::exists(oldBackup));
    EXPECT_TRUE(child->BackupFileName().empty());
    Type(child, QString::fromUtf8("Sikorka "));
    ASSERT_TRUE(child->AutoSave());
    EXPECT_EQ(std::filesystem::path(child->BackupFileName()).filename().string().rfind("strona.html.", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(child->BackupFileName()));

    // An untitled document: Yes to the close question asks for a name, saves, then closes.
    TWPMDIChild* untitled = form_->OpenDocument("", true, false);
    Type(untitled, QString::fromUtf8("Ostatnie słowo"));
    dialogs_.AnswerMessage(TMsgResult::Yes);
    dialogs_.AnswerFiles({folder_ / "ostatnie.rtf"});
    untitled->parentWidget()->close();
    QTest::qWait(20);
    EXPECT_EQ(form_->Children().size(), 1u);
    TWPRichText reader;
    ASSERT_TRUE(reader.LoadFromFile(folder_ / "ostatnie.rtf"));
    EXPECT_EQ(BodyText(reader), "Ostatnie słowo\n");

    // The insert-tags command keeps its tick in the settings at once.
    form_->WPActions().AInsertPMTag->trigger();
    EXPECT_TRUE(StoreReadBool("PageMaker_InsertTagsOnSave", "main", false));
    form_->WPActions().AInsertPMTag->trigger();
    EXPECT_FALSE(StoreReadBool("PageMaker_InsertTagsOnSave", "main", true));
}

// Save as to a type no converter here writes: No to fetching converters and Escape in the
// second dialog wrote nothing, so the window keeps its name and its change, and Ctrl+S then
// writes the file it names without a question. A new document keeps its "Bez nazwy N" and
// names no file that was never written.
TEST_F(DocumentWindowTest, ASaveAsThatWroteNothingLeavesTheWindowAsItWas)
{
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "a named document" : "a new document");
        const std::string file = named ? Copy("lirna/letter.rtf", "proba-word.rtf") : std::string();
        TWPMDIChild* child = form_->OpenDocument(file, true, false);
        ASSERT_NE(child, nullptr);
        Type(child, QString::fromUtf8("Dopisek "));
        const std::string title = child->windowTitle().toStdString();
        EXPECT_EQ(title, named ? "proba-word.rtf" : "Bez nazwy 1");

        const size_t asked = dialogs_.Questions().size();
        TDialogAnswer word;
        word.Files = {folder_ / "proba-word"};
        word.FilterIndex = 3;
        dialogs_.Answer(word);
        dialogs_.AnswerMessage(TMsgResult::No);
        dialogs_.AnswerCancel();
        QTest::keyClick(&child->WPRichText1(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs_.AnswersLeft() == 0; }));
        ASSERT_EQ(dialogs_.Questions().size(), asked + 3);
        EXPECT_EQ(dialogs_.Questions()[asked + 1].Caption, "Brak konwertera");
        EXPECT_EQ(dialogs_.Questions()[asked + 2].Kind, "SaveFile");
        // The second dialog, the program's own, offers the name typed in the first.
        EXPECT_EQ(dialogs_.Questions()[asked + 2].FileName, folder_ / "proba-word");
        EXPECT_EQ(dialogs_.Questions()[asked + 2].Filter, dialogs_.Questions()[asked].Filter);
        EXPECT_EQ(child->windowTitle().toStdString(), title);
        EXPECT_EQ(child->FileName(), file);
        EXPECT_TRUE(child->WPRichText1().GetModified());
        for (const char* name : {"proba-word.doc", "proba-word.RTF"})
            EXPECT_FALSE(std::filesystem::exists(folder_ / name)) << name;
        if (!named) {
            child->WPRichText1().SetModified(false);
            continue;
        }

        QTest::keyClick(&child->WPRichText1(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([child] { return !child->WPRichText1().GetModified(); }));
        EXPECT_EQ(dialogs_.Questions().size(), asked + 3);
        EXPECT_FALSE(std::filesystem::exists(folder_ / "proba-word.RTF"));
        TWPRichText reader;
        ASSERT_TRUE(reader.LoadFromFile(file));
        EXPECT_NE(BodyText(reader).find("Dopisek "), std::string::npos) << BodyText(reader);
    }
}

// Save as text by keys: a new document of typed words is written without a question; one with
// a bold word asks whether to lose its look, No writes nothing and leaves the window as it was,
// Yes writes the words. Each later Ctrl+S of the text file asks again, while the window still
// shows what the file does not hold.
TEST_F(DocumentWindowTest, SaveAsTextAsksBeforeTheLookIsLost)
{
    TWPMDIChild* plain = form_->OpenDocument("", true, false);
    ASSERT_NE(plain, nullptr);
    Type(plain, QString::fromUtf8("Zwykłe słowa"));
    TDialogAnswer text;
    text.Files = {folder_ / "slowa"};
    text.FilterIndex = 2;
    dialogs_.Answer(text);
    QTest::keyClick(&plain->WPRichText1(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs_.AnswersLeft() == 0; }));
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(ReadAll(folder_ / "slowa.txt"),
              "Zwyk\xB3"
              "e s\xB3owa");
    EXPECT_EQ(plain->windowTitle().toStdString(), "slowa.txt");

    TWPMDIChild* child = form_->OpenDocument("", true, false);
    ASSERT_NE(child, nullptr);
    Type(child, QString::fromUtf8("Zwykłe "));
    QTest::keyClick(&child->WPRichText1(), Qt::Key_B, Qt::ControlModifier);
    Type(child, QString::fromUtf8("pogrubione"));
    ov::test::KeepShot(form_.get(), "lirna_text_bold.png");
    const std::string title = child->windowTitle().toStdString();
    EXPECT_EQ(title, "Bez nazwy 2");

    text.Files = {folder_ / "pogrubione"};
    for (const TMsgResult answer : {TMsgResult::No, TMsgResult::Yes}) {
        SCOPED_TRACE(answer == TMsgResult::No ? "No" : "Yes");
        const size_t asked = dialogs_.Questions().size();
        dialogs_.Answer(text);
        dialogs_.AnswerMessage(answer);
        QTest::keyClick(&child->WPRichText1(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs_.AnswersLeft() == 0; }));
        ASSERT_EQ(dialogs_.Questions().size(), asked + 2);
        EXPECT_NE(dialogs_.Questions()[asked + 1].Text.find("zostaną utracone"), std::string::npos);
        EXPECT_EQ(dialogs_.Questions()[asked + 1].Buttons, TMsgButtons::YesNo);
    }
    EXPECT_EQ(ReadAll(folder_ / "pogrubione.txt"),
              "Zwyk\xB3"
              "e pogrubione");
    EXPECT_EQ(child->windowTitle().toStdString(), "pogrubione.txt");
    EXPECT_FALSE(child->WPRichText1().GetModified());

    // Ctrl+S asks again; No leaves the file and the change.
    Type(child, QString::fromUtf8(" dalej"));
    dialogs_.AnswerMessage(TMsgResult::No);
    QTest::keyClick(&child->WPRichText1(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return dialogs_.AnswersLeft() == 0; }));
    EXPECT_NE(dialogs_.Questions().back().Text.find("zostaną utracone"), std::string::npos);
    EXPECT_EQ(ReadAll(folder_ / "pogrubione.txt"),
              "Zwyk\xB3"
              "e pogrubione");
    EXPECT_TRUE(child->WPRichText1().GetModified());
}

TEST_F(DocumentWindowTest, QuittingWhenASaveFailsKeepsTheProgramAndEveryChange)
{
    std::filesystem::create_directory(folder_ / "teczka");
    const std::string file = Copy("lirna/letter.rtf", "teczka/list.rtf");
    const std::string original = ReadAll(file);
    TWPMDIChild* opened = form_->OpenDocument(file, true, false);
    Type(opened, QString::fromUtf8("Żółw "));
    TWPMDIChild* untitled = form_->OpenDocument("", true, false);
    Type(untitled, QString::fromUtf8("Nowy"));
    // Its folder can no longer take a file (a read-only folder, a removed disk): the writer
    // cannot make its file.
    std::filesystem::rename(folder_ / "teczka", folder_ / "gdzie indziej");

    // Yes to the quit's question: the save fails, the message says why, and the program runs on.
    dialogs_.AnswerMessage(TMsgResult::Yes);
    dialogs_.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(form_->close());
    QTest::qWait(20);
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    const TDialogQuestion failure = dialogs_.Questions()[1];
    EXPECT_EQ(failure.Kind, "MessageBox");
    EXPECT_EQ(failure.Icon, TMsgIcon::Error);
    EXPECT_EQ(failure.Text, "Nie można zapisać pliku \"" + file + "\".\nNie ma takiego pliku ani katalogu.");
    EXPECT_TRUE(form_->isVisible());
    ASSERT_EQ(form_->Children().size(), 2u);
    EXPECT_TRUE(opened->WPRichText1().GetModified());
    EXPECT_TRUE(untitled->WPRichText1().GetModified());
    EXPECT_EQ(ReadAll(folder_ / "gdzie indziej/list.rtf"), original);

    // Closing the window alone, and Ctrl+S, fail the same way and keep it.
    form_->MDIArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(opened->parentWidget()));
    QTest::qWait(10);
    dialogs_.AnswerMessage(TMsgResult::Yes);
    dialogs_.AnswerMessage(TMsgResult::Ok);
    EXPECT_FALSE(opened->parentWidget()->close());
    ASSERT_EQ(dialogs_.Questions().size(), 4u);
    EXPECT_EQ(dialogs_.Questions()[3].Text, failure.Text);
    dialogs_.AnswerMessage(TMsgResult::Ok);
    QTest::keyClick(&opened->WPRichText1(), Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(10);
    ASSERT_EQ(dialogs_.Questions().size(), 5u);
    EXPECT_EQ(dialogs_.Questions()[4].Text, dialogs_.Questions()[1].Text);
    EXPECT_EQ(form_->Children().size(), 2u);
    EXPECT_TRUE(opened->WPRichText1().GetModified());
}

TEST_F(DocumentWindowTest, QuitAnsweredNoThenCancelLeavesEveryDocumentAsItWas)
{
    TWPMDIChild* first = form_->OpenDocument("", true, false);
    Type(first, QString::fromUtf8("Pierwszy"));
    TWPMDIChild* second = form_->OpenDocument("", true, false);
    Type(second, QString::fromUtf8("Drugi"));

    dialogs_.AnswerMessage(TMsgResult::No);
    dialogs_.AnswerMessage(TMsgResult::Cancel);
    EXPECT_FALSE(form_->close());
    QTest::qWait(20);
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(dialogs_.Questions()[0].Text, "Czy zapisać zmiany w dokumencie \"Bez nazwy 1\" ?");
    EXPECT_EQ(dialogs_.Questions()[1].Text, "Czy zapisać zmiany w dokumencie \"Bez nazwy 2\" ?");
    ASSERT_EQ(form_->Children().size(), 2u);
    EXPECT_TRUE(first->WPRichText1().GetModified());
    EXPECT_TRUE(second->WPRichText1().GetModified());
    // The first one is still backed up, and closing it still asks.
    ASSERT_TRUE(first->AutoSave());
    EXPECT_TRUE(std::filesystem::exists(first->BackupFileName()));
    dialogs_.AnswerMessage(TMsgResult::Cancel);
    EXPECT_FALSE(first->parentWidget()->close());
    EXPECT_EQ(dialogs_.Questions().size(), 3u);

    // No for both: only now do the windows go, with their backups.
    const std::string backup = first->BackupFileName();
    dialogs_.AnswerMessage(TMsgResult::No);
    dialogs_.AnswerMessage(TMsgResult::No);
    EXPECT_TRUE(form_->close());
    QTest::qWait(20);
    EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST_F(DocumentWindowTest, ASaveOnAFullDiskSaysWhyAndKeepsTheOldFile)
{
    const std::string file = Copy("lirna/letter.rtf", "pelny.rtf");
    const std::string original = ReadAll(file);
    TWPMDIChild* child = form_->OpenDocument(file, true, false);
    Type(child, QString::fromUtf8("Więcej niż się zmieści "));
    {
        // The file system takes only a few bytes of any file: every longer write is refused.
        rlimit before {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = 64;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        dialogs_.AnswerMessage(TMsgResult::Ok);
        QTest::keyClick(&child->WPRichText1(), Qt::Key_S, Qt::ControlModifier);
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldSignal);
    }
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Icon, TMsgIcon::Error);
    // The reason in Polish.
    EXPECT_EQ(dialogs_.Questions()[0].Text, "Nie można zapisać pliku \"" + file + "\".\nPlik jest zbyt duży.");
    EXPECT_TRUE(child->WPRichText1().GetModified());
    EXPECT_EQ(ReadAll(file), original);
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << "a temporary file was left: " << entry.path();
}

}  // namespace
}  // namespace ov::lirna::test
