// The common dialogs: each for real, answered by keys and clicks as a person would, and each
// through the scripted fake; the filter conversion and patterns that ignore case.
#include "platform/qt/common_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <fstream>
#include <functional>

#include "platform/core/exception.h"
#include "platform/qt/fake_common_dialogs.h"
#include "platform/qt/fake_printer_service.h"
#include "platform/qt/printer_service.h"
#include "platform/qt/printer_setup_dialog.h"
#include "platform/qt/qt_translation.h"
#include "tests/platform/core/temp_folder.h"
#include "tests/platform/qt/english_words.h"
#include "tests/platform/qt/qt_test_support.h"
#include "tests/platform/qt/service_test_support.h"

namespace ov {
namespace {

// The table for `QtNameFilters`: a filter is description and pattern pairs split by "|", and each
// pair becomes one Qt filter with its patterns in brackets. Semicolons, with or without a space
// after them, become single spaces, so "Obrazy|*.png; *.jpg" gives "Obrazy (*.png *.jpg)". An
// empty filter and a description without a pattern both give an empty list.
TEST(CommonDialogsTest, FiltersConvertInOnePlace)
{
    // The patterns stay as written: the save dialog gives a name the first one's extension.
    const std::pair<std::string, QStringList> cases[] = {
        {"Text|*.A;*.B", {"Text (*.A *.B)"}},
        {"Pliki RTF (*.rtf)|*.rtf|Wszystkie|*.*", {"Pliki RTF (*.rtf) (*.rtf)", "Wszystkie (*.*)"}},
        {"Obrazy|*.png; *.jpg", {"Obrazy (*.png *.jpg)"}},
        {"", {}},
        {"Bez wzorca", {}},
    };
    for (const auto& [filter, expected] : cases) EXPECT_EQ(QtNameFilters(filter), expected) << filter;
    // A name matches when one pattern of the list covers it to its end, whatever the case of the
    // letters: "ŻÓŁW.TXT" matches through the first of two patterns, while "x.rtf.bak" fails
    // "*.rtf" because ".bak" is left over. A bare "*" also takes a name without a dot.
    const std::tuple<std::string, std::string, bool> patterns[] = {
        {"a.rtf", "*.RTF", true},        {"A.RTF", "*.rtf", true},     {"b.txt", "*.RTF", false},
        {"ŻÓŁW.TXT", "*.txt;*.rtf", true}, {"x.rtf.bak", "*.rtf", false}, {"notatki", "*", true},
    };
    for (const auto& [name, pattern, match] : patterns) EXPECT_EQ(MatchesPattern(name, pattern), match) << name;
}

// The word processor's and the spreadsheet's save types, as their save dialogs list them.
constexpr const char* kDocumentTypes =
    "Rich Text Format (*.rtf)|*.rtf|Plik tekstowy ANSI (*.txt)|*.txt|Word 97-2002 & 6.0/95 (*.doc)|*.doc|"
    "Dokument HTML (*.html)|*.html|Works 2000 (*.wps)|*.wps";
// Two types here share "*.xls", the second and the fourth, so an extension alone does not tell
// them apart. The tests below count types from 1 (vts 1, xls 2, txt 3, xls 4); a change in the
// order changes their expected numbers.
constexpr const char* kWorkbookTypes =
    "Skoroszyt Orvella (*.vts) |*.vts|Microsoft Excel 4.0 (*.xls)|*.xls|Tekst (rozdzielany znakami "
    "tabulacji) (*.txt)|*.txt|Microsoft Excel 5.0 (*.xls)|*.xls";

// `ResolveSaveChoice` gives its result in two ways: it returns the name to write and puts the type
// to write into `FilterIndex`. An extension the chosen type lists changes nothing, one that
// another type lists moves the index there, and an unknown one leaves both alone. Only a name with
// no extension may get one added.
TEST(CommonDialogsTest, SaveChoiceFollowsTheTypedExtension)
{
    struct Case {
        const char* filter;
        // Counted from 1, as is `type` below. In kDocumentTypes, 1 is rtf, 2 txt, 3 doc, 4 html
        // and 5 wps.
        int32_t chosen;
        // Empty means that nothing is added to a name without an extension. When it is set, the
        // chosen type still decides what is added: "rtf" with type 4 turns "/d/polski" into
        // "/d/polski.html".
        const char* defaultExt;
        // Only a dot in the last part of the path counts: "/d.v1/polski" has no extension and gets
        // ".txt". Whatever follows that dot is left alone, even when it is no known type:
        // "wersja.2" and "x." stay as typed. Case is ignored when looking for the type but kept in
        // the name.
        const char* typed;
        const char* name;  // as written
        int32_t type;  // as written
    } cases[] = {
        {kDocumentTypes, 1, "", "/d/x.txt", "/d/x.txt", 2},  // another listed type's extension picks it
        {kDocumentTypes, 4, "", "/d/x.TXT", "/d/x.TXT", 2},
        {kDocumentTypes, 2, "", "/d/x.Html", "/d/x.Html", 4},
        {kDocumentTypes, 4, "", "/d/polski.html", "/d/polski.html", 4},
        {kDocumentTypes, 4, "", "/d/polski", "/d/polski", 4},  // no default: the caller adds it
        {kDocumentTypes, 4, "rtf", "/d/polski", "/d/polski.html", 4},  // the chosen type's, not the default
        {kDocumentTypes, 2, "rtf", "/d.v1/polski", "/d.v1/polski.txt", 2},
        {kDocumentTypes, 3, "rtf", "/d/x.foo", "/d/x.foo", 3},  // unknown: the name and the type stay
        {kDocumentTypes, 1, "rtf", "/d/wersja.2", "/d/wersja.2", 1},
        {kDocumentTypes, 1, "rtf", "/d/x.", "/d/x.", 1},
        {kWorkbookTypes, 2, "vts", "/d/x.xls", "/d/x.xls", 2},  // the chosen type lists it: it stays
        {kWorkbookTypes, 3, "vts", "/d/x.xls", "/d/x.xls", 4},  // of two, the later listed
        {kWorkbookTypes, 1, "vts", "/d/x.txt", "/d/x.txt", 3},
        {kWorkbookTypes, 4, "vts", "/d/x.VTS", "/d/x.VTS", 1},
        {kWorkbookTypes, 3, "vts", "/d/tabela", "/d/tabela.txt", 3},
        {kWorkbookTypes, 2, "vts", "/d/tabela", "/d/tabela.xls", 2},
        {"Wszystkie|*.*|Tekst|*.txt", 1, "txt", "/d/x.txt", "/d/x.txt", 1},  // "all" lists every name
        {"Wszystkie|*.*|Tekst|*.txt", 1, "txt", "/d/x", "/d/x.txt", 1},
    };
    // Each row needs a question of its own, because the call writes the resulting type back into
    // it.
    for (const Case& c : cases) {
        TFileQuestion question;
        question.Filter = c.filter;
        question.FilterIndex = c.chosen;
        question.DefaultExt = c.defaultExt;
        EXPECT_EQ(ResolveSaveChoice(question, c.typed), c.name) << c.typed << " " << c.chosen;
        // Read after the call above, which changes the index: for the first row it goes in as 1
        // and comes out as 2.
        EXPECT_EQ(question.FilterIndex, c.type) << c.typed << " " << c.chosen;
    }
}

// `MessageBox` returns only once the box is closed, so the answer has to be set up with
// `WhenModal` beforehand; it runs while the call waits. Esc gives Cancel where there is such a
// button, No in a box with Yes and No, and Ok in a box with Ok alone.
TEST(CommonDialogsTest, MessageBoxAnswersItsButtonsAndEsc)
{
    test::EnsureApplication();
    TQtCommonDialogs dialogs;
    struct Case {
        TMsgButtons Buttons;
        QMessageBox::StandardButton Click;  // NoButton: Esc
        TMsgResult Expected;
    } cases[] = {
        {TMsgButtons::YesNoCancel, QMessageBox::Yes, TMsgResult::Yes},
        {TMsgButtons::YesNoCancel, QMessageBox::No, TMsgResult::No},
        {TMsgButtons::YesNoCancel, QMessageBox::NoButton, TMsgResult::Cancel},
        {TMsgButtons::YesNo, QMessageBox::NoButton, TMsgResult::No},
        {TMsgButtons::OkCancel, QMessageBox::Ok, TMsgResult::Ok},
        {TMsgButtons::Ok, QMessageBox::NoButton, TMsgResult::Ok},
    };
    // Declared outside the loop so that one picture is kept for the six boxes, which would all
    // share the same file name.
    bool first = true;
    for (const Case& c : cases) {
        // The callback holds `c` and `first` by reference. Both are still alive when it runs,
        // because `MessageBox` below does not return before the box has been answered.
        test::WhenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(box->text(), QStringLiteral("Zapisać zmiany w dokumencie?"));
            if (first) test::KeepShot(box, "message_box.png");
            first = false;
            if (c.Click == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->button(c.Click), Qt::LeftButton);
        });
        EXPECT_EQ(dialogs.MessageBox(nullptr, "Zapisać zmiany w dokumencie?", "Lirna", TMsgIcon::Question, c.Buttons),
                  c.Expected);
    }
}

// Return is sent to the box and not to one of its buttons, so the answer is that of the default
// button. `YesNoDefaultNo` differs from `YesNo` just there: Enter gives No instead of Yes, while a
// click on Yes still gives Yes.
TEST(CommonDialogsTest, EnterAnswersTheDefaultButton)
{
    test::EnsureApplication();
    TQtCommonDialogs dialogs;
    for (const auto& [buttons, expected] : {std::pair {TMsgButtons::YesNo, TMsgResult::Yes},
                                            std::pair {TMsgButtons::YesNoCancel, TMsgResult::Yes},
                                            std::pair {TMsgButtons::YesNoDefaultNo, TMsgResult::No},
                                            std::pair {TMsgButtons::OkCancel, TMsgResult::Ok}}) {
        test::WhenModal([](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(dialogs.MessageBox(nullptr, "Zastąpić?", "Lirna", TMsgIcon::Question, buttons), expected);
    }
    // Esc and the two buttons still answer as their names say.
    for (const auto& [click, expected] : {std::pair {QMessageBox::Yes, TMsgResult::Yes},
                                          std::pair {QMessageBox::NoButton, TMsgResult::No}}) {
        // The value is copied under a new name because a lambda cannot capture a structured
        // binding directly before C++20.
        test::WhenModal([button = click](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            if (button == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
        EXPECT_EQ(dialogs.MessageBox(nullptr, "Zastąpić?", "Lirna", TMsgIcon::Question, TMsgButtons::YesNoDefaultNo),
                  expected);
    }
}

// googletest builds a new fixture for each test, so each one starts with its own folder holding
// the same three small files. A file that one test adds, such as a picture or a subfolder, is not
// seen by the next.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        // "a.rtf" and "C.RTF" differ in the case of their extension, so a filter that takes both
        // shows that case is ignored even where file names are case-sensitive. "b.txt" is the file
        // an RTF filter has to leave out.
        for (const char* name : {"a.rtf", "b.txt", "C.RTF"}) {
            QFile file(QString::fromStdString(folder / name));
            // A fatal failure in `SetUp` makes googletest skip the test body, so no dialog opens
            // over a folder that lacks its files.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }
    test::TempFolder folder{"dialogs"};
    // Built together with the fixture, before `SetUp` calls `EnsureApplication`, so its
    // constructor has to manage without an application object.
    TQtCommonDialogs dialogs;
};

// The names the dialog's list shows, once it has read the folder and found at least that many.
QStringList ListedNames(QFileDialog* dialog, int atLeast)
{
    // "listView", like "fileNameEdit" and "fileTypeCombo" further down, is the object name Qt's
    // own file dialog gives its widget. A native desktop dialog has no such children, and the
    // lookups would give null.
    auto* view = dialog->findChild<QAbstractItemView*>("listView");
    QStringList names;
    if (!view) return names;
    // The dialog reads the folder in the background, so rows appear some time after it is shown.
    // If fewer than `atLeast` have come within five seconds, the list returned is empty and the
    // caller's comparison fails.
    if (!QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= atLeast; }, 5000)) return names;
    // The wait above ends as soon as enough rows are there. This pause gives a row that ought to
    // be filtered out time to turn up as well; without it such a row could be missed.
    QTest::qWait(100);
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    // Makes the result independent of the order in the view. The sort compares case, so capitals
    // come first: "C.RTF" stands before "a.rtf".
    names.sort();
    return names;
}

// The question goes in with the second type chosen, "*.RTF", and the list has to show the files of
// that type in either case. The typed name comes back as a full path in the folder, and the index
// is still 2 afterwards.
TEST_F(FileDialogTest, OpenListsPatternsInEitherCaseAndReturnsTheChoice)
{
    TFileQuestion question;
    question.Title = "Otwórz";
    question.Filter = "Tekst|*.txt|Dokumenty RTF|*.RTF";
    question.FilterIndex = 2;
    question.InitialDir = folder.Path().string();
    // Filled by the callback while `OpenFile` waits and compared after it returns, so it has to
    // live outside the lambda.
    QStringList listed;
    test::WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // The folder holds two files the filter takes (and one it must not list).
        listed = ListedNames(dialog, 2);
        test::KeepShot(dialog, "open_dialog.png");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, "a.rtf");
        QTest::keyClick(name, Qt::Key_Return);
    });
    const std::optional<std::string> file = dialogs.OpenFile(nullptr, question);
    EXPECT_EQ(listed, (QStringList{"C.RTF", "a.rtf"}));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(*file, folder / "a.rtf");
    EXPECT_EQ(question.FilterIndex, 2);
}

// Two dialogs in a row, each with its own `WhenModal` set just before the call that opens it. The
// first turns the typed "nowy" into "nowy.rtf"; the second is left with Esc and gives no value.
TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionAndCancelGivesNothing)
{
    TFileQuestion question;
    question.Title = "Zapisz jako";
    question.Filter = "Dokumenty RTF|*.rtf";
    question.InitialDir = folder.Path().string();
    question.DefaultExt = "rtf";
    test::WhenModal([&](QWidget* w) {
        auto* name = w->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // Whatever the field already holds goes first, so that the typed keys make up the whole
        // name.
        name->clear();
        QTest::keyClicks(name, "nowy");
        test::KeepShot(w, "save_dialog.png");
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.SaveFile(nullptr, question), std::optional<std::string>(folder / "nowy.rtf"));
    test::WhenModal([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    // No filter is set here: `OpenPicture` writes its own into the question, and it can be read
    // there afterwards even though the dialog was cancelled.
    TFileQuestion picture;
    picture.InitialDir = folder.Path().string();
    EXPECT_EQ(dialogs.OpenPicture(nullptr, picture), std::nullopt);
    EXPECT_NE(picture.Filter.find("*.png"), std::string::npos);
}

// Goes through each type of each list, picks it in the dialog and types a name without an
// extension. Both results are checked: the extension added to the name, and the index, which must
// be the type picked.
TEST_F(FileDialogTest, SaveGivesBackEveryTypeChosenByKeys)
{
    struct Program {
        const char* filter;
        const char* defaultExt;
        // The extension expected for each type, in the order of the filter. An empty one means the
        // name comes back bare, which is the case where the program gives no default extension.
        std::vector<const char*> extensions;
    } programs[] = {
        {kDocumentTypes, "", {"", "", "", "", ""}},
        {kDocumentTypes, "rtf", {"rtf", "txt", "doc", "html", "wps"}},
        {kWorkbookTypes, "vts", {"vts", "xls", "txt", "xls"}},
    };
    for (const Program& program : programs) {
        // Starts at 1 because `FilterIndex` does; the lookup in `extensions` below takes one off
        // again.
        for (int32_t index = 1; index <= int32_t(program.extensions.size()); ++index) {
            SCOPED_TRACE(std::string(program.filter) + " " + std::to_string(index));
            TFileQuestion question;
            question.Title = "Zapisz jako";
            question.Filter = program.filter;
            question.DefaultExt = program.defaultExt;
            // The proposed name carries the folder too. `InitialDir` is not set, so the dialog has
            // to take its folder from here for the result to lie in the test's folder.
            question.FileName = folder / "polski";
            QStringList shown;
            test::WhenModal([&](QWidget* w) {
                // Without the combo box `shown` stays empty, and the check of its size after the
                // call fails.
                if (auto* types = w->findChild<QComboBox*>("fileTypeCombo"))
                    for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
                // Only the fourth type asks for a picture; the others pass an empty string. The
                // default extension is part of the picture's name, which keeps the three programs
                // apart.
                test::ChooseFileTypeAndName(w, index, QStringLiteral("polski"),
                                  index == 4 ? QStringLiteral("save_types_%1.png").arg(program.defaultExt) : QString());
            });
            const std::optional<std::string> file = dialogs.SaveFile(nullptr, question);
            ASSERT_TRUE(file.has_value());
            const std::string extension = program.extensions[size_t(index - 1)];
            EXPECT_EQ(*file, folder / (extension.empty() ? "polski" : "polski." + extension));
            // The index matters most for the two "*.xls" types: 2 and 4 both give "polski.xls",
            // and only this number tells the caller which format to write.
            EXPECT_EQ(question.FilterIndex, index);
            // The list shows the descriptions as the program wrote them.
            ASSERT_EQ(shown.size(), qsizetype(program.extensions.size()));
            // Fails if the dialog repeats the patterns after the description: "Rich Text Format
            // (*.rtf)" begins the filter, "Rich Text Format (*.rtf) (*.rtf)" does not.
            EXPECT_TRUE(QString::fromUtf8(program.filter).startsWith(shown[0])) << shown[0].toStdString();
        }
    }
    // An extension typed names its own type, whichever is chosen.
    const std::tuple<const char*, int, const char*, int> typed[] = {
        {kDocumentTypes, 1, "polski.txt", 2}, {kDocumentTypes, 2, "polski.html", 4},
        {kWorkbookTypes, 3, "polski.xls", 4}, {kWorkbookTypes, 2, "polski.XLS", 2},
        {kWorkbookTypes, 4, "polski.vts", 1},
    };
    // These are the rules of `ResolveSaveChoice` seen through the dialog. With type 3 chosen,
    // "polski.xls" gives 4, the later of the two that list it; with type 2 chosen, "polski.XLS"
    // stays at 2, because the chosen type already takes it.
    for (const auto& [filter, index, name, type] : typed) {
        TFileQuestion question;
        question.Filter = filter;
        question.DefaultExt = "vts";
        question.InitialDir = folder.Path().string();
        // `index` and `name` are structured bindings, so they are captured by copies of the same
        // name; the rest is held by reference.
        test::WhenModal([&, index = index, name = name](QWidget* w) { test::ChooseFileTypeAndName(w, index, name); });
        EXPECT_EQ(dialogs.SaveFile(nullptr, question), std::optional<std::string>(folder / name)) << name;
        EXPECT_EQ(question.FilterIndex, type) << name;
    }
}

// The order of the start folder: `InitialDir` if given, else the folder of `FileName`, else the
// folder last chosen in, else the documents folder. The steps build on each other, since a file
// chosen in one dialog changes where the next one starts.
TEST_F(FileDialogTest, DialogsStartInTheDocumentsFolderTheLastUsedOrTheAskedOne)
{
    // The user's documents folder, as the desktop names it.
    test::TempFolder config("dialogs-config");
    // Stands in for the user's documents, so that the expected folder does not depend on the
    // machine the test runs on.
    test::TempFolder documents("dialogs-documents");
    {
        // The braces close the stream before any dialog opens; until then the line might still sit
        // in the buffer and not in the file.
        std::ofstream dirs(config / "user-dirs.dirs");
        dirs << "XDG_DOCUMENTS_DIR=\"" << documents.Path().string() << "\"\n";
    }
    // `qgetenv` gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing. The end of the test relies on that difference to put things back as they
    // were.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path().string()));
    std::filesystem::create_directory(folder / "inny");
    // Opens a dialog, notes the folder it starts in and leaves it with Esc. The question is taken
    // by value, so whatever a dialog writes into it does not reach the next check.
    const auto shownFolder = [&](TFileQuestion question, bool save) {
        QString shown;
        test::WhenModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            // If another kind of window comes up, `shown` stays empty and the check fails, but Esc
            // is still sent so that the waiting call can end.
            if (dialog) shown = dialog->directory().absolutePath();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        if (save)
            dialogs.SaveFile(nullptr, question);
        else
            dialogs.OpenFiles(nullptr, question);
        return shown.toStdString();
    };
    {
        // A folder chosen once, then removed: the documents folder, never the working folder.
        test::TempFolder gone("dialogs-gone");
        // The remembered folder is not kept in the question, and `StartFolder` sees it without
        // being given a dialogs object. Choosing in `gone` therefore also replaces whatever folder
        // an earlier test left behind, so the checks below start from a known state.
        TFileQuestion question;
        question.InitialDir = gone.Path().string();
        test::WhenModal([&](QWidget* w) { test::ChooseFileTypeAndName(w, 1, QStringLiteral("raz")); });
        ASSERT_TRUE(dialogs.SaveFile(nullptr, question).has_value());
    }
    // Names neither a folder nor a file, so the answer can come only from the last used folder or
    // the documents folder. It is used again at the end, where the last used one has to win.
    TFileQuestion none;
    EXPECT_EQ(StartFolder(none), documents.Path().string());
    EXPECT_EQ(shownFolder(none, false), documents.Path().string());
    EXPECT_EQ(shownFolder(none, true), documents.Path().string());
    // The folder of the proposed name, then the one asked for.
    TFileQuestion named;
    // Only the folder part counts: "inny" exists, "dokument" does not, and the dialog opens in
    // "inny".
    named.FileName = folder / "inny/dokument";
    EXPECT_EQ(shownFolder(named, true), (folder.Path() / "inny").string());
    // Now both are set and point to different folders, which shows that `InitialDir` goes before
    // the folder of the name.
    named.InitialDir = folder.Path().string();
    EXPECT_EQ(shownFolder(named, true), folder.Path().string());
    // A file chosen in a folder makes it the next dialog's.
    TFileQuestion open;
    open.InitialDir = folder.Path().string();
    test::WhenModal([&](QWidget* w) { test::ChooseFileTypeAndName(w, 1, QStringLiteral("b.txt")); });
    ASSERT_TRUE(dialogs.OpenFile(nullptr, open).has_value());
    // The same empty question that gave the documents folder above now gives the folder in which
    // "b.txt" was chosen.
    EXPECT_EQ(shownFolder(none, false), folder.Path().string());
    EXPECT_EQ(StartFolder(none), folder.Path().string());
    // The environment belongs to the whole process, so later tests would see the temporary folder
    // too. A variable that was not set has to be removed again; setting it to an empty value would
    // not be the same.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

// The typed "dokumenty" is relative and is taken from the folder the dialog starts in, so the full
// path returned also depends on that start. The second call is left with Esc and must give no
// value, not the start folder.
TEST_F(FileDialogTest, FolderChoiceStartsWhereAskedAndCancelGivesNothing)
{
    // Made before the dialog opens, so that the name typed later stands for a folder that exists.
    std::filesystem::create_directory(folder / "dokumenty");
    QString shown;
    test::WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->directory().absolutePath();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->clear();
        QTest::keyClicks(name, "dokumenty");
        test::KeepShot(dialog, "folder_dialog.png");
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.SelectFolder(nullptr, "Katalog", folder.Path().string()),
              std::optional<std::string>(folder / "dokumenty"));
    EXPECT_EQ(shown.toStdString(), folder.Path().string());
    test::WhenModal([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.SelectFolder(nullptr, "Katalog", folder.Path().string()), std::nullopt);
}

// The question has no filter of its own, so the list shows what `OpenPicture` itself lets through:
// of the four files in the folder, only the png.
TEST_F(FileDialogTest, PictureOpenShowsThePictureUnderTheCursor)
{
    // One solid colour, so the middle of the preview is pure blue at whatever size the picture is
    // shown.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(folder / "niebieski.png")));
    TFileQuestion question;
    question.Title = "Wstaw obraz";
    question.InitialDir = folder.Path().string();
    QStringList listed;
    test::WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        auto* view = dialog->findChild<QAbstractItemView*>("listView");
        ASSERT_NE(view, nullptr);
        listed = ListedNames(dialog, 1);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        // A click on the file in the list.
        const QModelIndex file = view->model()->index(0, 0, view->rootIndex());
        // `visualRect` is given in the coordinates of the viewport, so the click goes there and
        // not to the view around it.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(file).center());
        auto* preview = dialog->findChild<QLabel*>("preview");
        ASSERT_NE(preview, nullptr);
        // The preview need not be ready when the click returns, so the test waits up to five
        // seconds for a picture to appear in the label.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->pixmap().isNull(); }, 5000));
        const QImage shown = preview->pixmap().toImage();
        // Taken from the middle of whatever size the label holds, so the check does not depend on
        // how the picture was scaled.
        EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(0, 0, 255));
        test::KeepShot(dialog, "picture_dialog.png");
        // Nothing was typed: the click put the file's name into the field, and Return accepts it.
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.OpenPicture(nullptr, question), std::optional<std::string>(folder / "niebieski.png"));
    // Only pictures are listed.
    EXPECT_EQ(listed, QStringList{"niebieski.png"});
}

// The colour and font dialogs are set through their own Qt calls and then accepted, while the
// input line is typed into. Each starts from a value other than the one expected, so a dialog that
// merely gave back its start value would fail.
TEST(CommonDialogsTest, ColourFontAndInputLineForReal)
{
    test::EnsureApplication();
    TQtCommonDialogs dialogs;
    test::WhenModal([](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(10, 20, 30));
        test::KeepShot(dialog, "colour_dialog.png");
        dialog->accept();
    });
    EXPECT_EQ(dialogs.Color(nullptr, clRed), std::optional<TColor>(RGB(10, 20, 30)));
    test::WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    // A cancelled dialog gives no value, not the red it was opened with, so a caller can tell
    // cancelling from choosing the same colour again.
    EXPECT_EQ(dialogs.Color(nullptr, clRed), std::nullopt);

    test::WhenModal([](QWidget* w) {
        auto* dialog = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        QFont font("Liberation Serif");
        font.setPointSize(14);
        font.setBold(true);
        dialog->setCurrentFont(font);
        test::KeepShot(dialog, "font_dialog.png");
        dialog->accept();
    });
    // Differs from the font set in the callback in both name and size, so those two can only have
    // come from the dialog.
    TFont initial;
    initial.Name = "Liberation Sans";
    initial.SetSize(10);
    const std::optional<TFont> font = dialogs.Font(nullptr, initial);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->Name, "Liberation Serif");
    EXPECT_EQ(font->Size(), 14);
    EXPECT_TRUE(font->IsBold());

    test::WhenModal([](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("Arkusz1"));
        // The field opens with the old name in it. With all of it selected the typing replaces it;
        // otherwise the result could be a mix of both names.
        edit->selectAll();
        test::TypeText(edit, QStringLiteral("Zestawienie żółte"));
        test::KeepShot(w, "input_query.png");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.InputQuery(nullptr, "Nazwa arkusza", "Nazwa:", "Arkusz1"),
              std::optional<std::string>("Zestawienie żółte"));
}

// The text is hidden on screen only: the caller gets back exactly what was typed. A second dialog
// is left with Esc after typing, and its "abc" must not come back.
TEST(CommonDialogsTest, PasswordLineHidesWhatIsTypedForReal)
{
    test::EnsureApplication();
    TQtCommonDialogs dialogs;
    const QString typed = QStringLiteral("tajne hasło");
    test::WhenModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Skoroszyt chroniony hasłem"));
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->text().isEmpty());
        test::TypeText(edit, typed);
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // `displayText` is what the field draws, the mask characters in password mode, while
        // `text` would give the real words. That is why the check uses the former.
        EXPECT_FALSE(edit->displayText().contains(QStringLiteral("tajne")));
        test::KeepShot(w, "password_dialog.png");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.Password(nullptr, "Skoroszyt chroniony hasłem", "Podaj hasło:"),
              std::optional<std::string>("tajne hasło"));
    test::WhenModal([](QWidget* w) {
        test::TypeText(w->findChild<QLineEdit*>(), QStringLiteral("abc"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.Password(nullptr, "Skoroszyt chroniony hasłem", "Podaj hasło:"), std::nullopt);
}

// The question and the margins are both input and output: the dialog is filled from them and
// writes them back when accepted. Most runs here accept without touching anything, so a value lost
// on the way in or out shows up as a difference.
TEST(CommonDialogsTest, PrintAndPageSetupForReal)
{
    test::EnsureApplication();
    TQtCommonDialogs dialogs;
    TQtPrinterService printer;
    // The PDF printer is named outright, so the test needs no real printer on the machine.
    ASSERT_TRUE(printer.SetPrinter(TPrinterService::kPdfPrinter));
    TPrintQuestion question;
    question.MinPage = 1;
    question.MaxPage = 9;
    question.FromPage = 2;
    question.ToPage = 4;
    question.Copies = 2;
    question.Collate = false;
    question.LastPageFirst = true;
    test::WhenModal([](QWidget* w) {
        test::KeepShot(w, "print_dialog.png");
        // `accept` belongs to `QDialog`, and the callback is handed a plain `QWidget`, hence the
        // cast.
        static_cast<QDialog*>(w)->accept();
    });
    ASSERT_TRUE(dialogs.Print(nullptr, printer, question));
    EXPECT_EQ(question.FromPage, 2);
    EXPECT_EQ(question.ToPage, 4);
    EXPECT_EQ(question.Copies, 2);
    EXPECT_FALSE(question.Collate);
    EXPECT_TRUE(question.LastPageFirst);
    // "Odwróć" ticked off: the first page first.
    question.LastPageFirst = false;
    test::WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    ASSERT_TRUE(dialogs.Print(nullptr, printer, question));
    EXPECT_FALSE(question.LastPageFirst);
    test::WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(dialogs.Print(nullptr, printer, question));

    // Left and top differ, so the checks below would notice the two being swapped. Both must also
    // come back as the same whole numbers after passing through the dialog's fields.
    TPageMargins margins{720, 1440, 720, 1440};
    test::WhenModal([](QWidget* w) {
        test::KeepShot(w, "page_setup.png");
        static_cast<QDialog*>(w)->accept();
    });
    ASSERT_TRUE(dialogs.PageSetup(nullptr, printer, margins));
    EXPECT_EQ(margins.Left, 720);
    EXPECT_EQ(margins.Top, 1440);
    // The printer still prints on the whole sheet.
    EXPECT_EQ(printer.QtPrinter()->pageLayout().margins(), QMarginsF(0, 0, 0, 0));
}

// Two runs on one fake printer service: the first is accepted and changes it, the second starts
// from that state and is cancelled. The service must be written to on OK only, so after the second
// run the values of the first still hold.
TEST(CommonDialogsTest, PrinterSetupForReal)
{
    test::EnsureApplication();
    TQtCommonDialogs dialogs;
    TFakePrinterService printer({"Laser"});
    // Another printer, Letter and across, chosen by keys and clicks, then OK.
    test::WhenModal([](QWidget* w) {
        auto* dialog = dynamic_cast<TPrinterSetupDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->PrinterBox().currentText(), QString::fromUtf8(TPrinterService::kPdfPrinter));
        EXPECT_EQ(dialog->PaperBox().currentText(), QStringLiteral("A4 (210 × 297 mm)"));
        EXPECT_TRUE(dialog->PortraitButton().isChecked());
        dialog->PrinterBox().setFocus();
        // "Laser" stands first in the list and the PDF printer is the current one, so Home moves
        // the choice. End, in the second run, is meant to move it away from "Laser" again.
        QTest::keyClick(&dialog->PrinterBox(), Qt::Key_Home);
        EXPECT_EQ(dialog->PrinterBox().currentText(), QStringLiteral("Laser"));
        // One step down from A4 is Letter, which comes out as `PaperSize` 1 after OK; the
        // landscape button comes out as `Orientation` 2.
        QTest::keyClick(&dialog->PaperBox(), Qt::Key_Down);
        EXPECT_EQ(dialog->PaperBox().currentText(), QStringLiteral("Letter (215.9 × 279.4 mm)"));
        QTest::mouseClick(&dialog->LandscapeButton(), Qt::LeftButton);
        test::KeepShot(w, "printer_setup.png");
        auto* box = w->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_TRUE(dialogs.PrinterSetup(nullptr, printer));
    EXPECT_EQ(printer.PrinterName(), "Laser");
    EXPECT_EQ(printer.DeviceMode().PaperSize, 1);
    EXPECT_EQ(printer.DeviceMode().Orientation, 2);
    // The page size follows the new orientation: Letter is taller than wide, and across it must be
    // wider than tall.
    EXPECT_GT(printer.PhysicalPage().cx, printer.PhysicalPage().cy);

    // Cancelled after choosing another printer and paper: all as it was.
    test::WhenModal([](QWidget* w) {
        auto* dialog = dynamic_cast<TPrinterSetupDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // Shows that the dialog is filled from the service: landscape was the choice accepted in
        // the first run.
        EXPECT_TRUE(dialog->LandscapeButton().isChecked());
        QTest::keyClick(&dialog->PrinterBox(), Qt::Key_End);
        QTest::keyClick(&dialog->PaperBox(), Qt::Key_Home);
        QTest::mouseClick(&dialog->PortraitButton(), Qt::LeftButton);
        // Esc comes after the printer, the paper and the orientation have all been changed, so
        // anything written to the service before OK would be caught below.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogs.PrinterSetup(nullptr, printer));
    EXPECT_EQ(printer.PrinterName(), "Laser");
    EXPECT_EQ(printer.DeviceMode().PaperSize, 1);
    EXPECT_EQ(printer.DeviceMode().Orientation, 2);
}

// Qt's own texts in the dialogs every window asks through are Polish once the programs' start-up
// helper ran, whatever LANG says (the tests run under LANG=C or none).
TEST(CommonDialogsTest, QtsOwnTextsArePolish)
{
    test::EnsureApplication();
    ASSERT_TRUE(InstallQtTranslation()) << QtTranslationsFolder();
    // A second call must succeed too, since several tests in this program call it and the
    // translation stays in place between them.
    EXPECT_TRUE(InstallQtTranslation());
    test::TempFolder folder("dialogs-polish");
    // Opening for writing creates the file and the temporary closes it at the end of the line. The
    // empty "a.rtf" is there for the question about replacing it at the end of the test.
    ASSERT_TRUE(QFile(QString::fromStdString(folder / "a.rtf")).open(QIODevice::WriteOnly));
    TQtCommonDialogs dialogs;
    TQtPrinterService printer;
    ASSERT_TRUE(printer.SetPrinter(TPrinterService::kPdfPrinter));
    // Each row pairs a picture's name with a call that opens one dialog. The calls hold
    // `question`, `printer` and `dialogs` by reference, so those have to be declared before the
    // table and outlive the loop.
    struct Case {
        const char* shot;
        std::function<void()> open;
    };
    TFileQuestion question;
    question.Title = "Zapisz jako";
    question.Filter = kDocumentTypes;
    question.InitialDir = folder.Path().string();
    const Case cases[] = {
        {"polish_message_box.png",
         [&] { dialogs.MessageBox(nullptr, "Zapisać zmiany?", "Lirna", TMsgIcon::Question, TMsgButtons::YesNoCancel); }},
        {"polish_message_ok.png", [&] { dialogs.MessageBox(nullptr, "Gotowe.", "Lirna", TMsgIcon::None, TMsgButtons::OkCancel); }},
        {"polish_save_dialog.png", [&] { dialogs.SaveFile(nullptr, question); }},
        {"polish_open_dialog.png", [&] { dialogs.OpenFiles(nullptr, question); }},
        {"polish_print_dialog.png", [&] {
             TPrintQuestion pages;
             dialogs.Print(nullptr, printer, pages);
         }},
        // A range of pages asked for shows the range's own controls.
        {"polish_print_dialog_range.png", [&] {
             TPrintQuestion pages;
             pages.MaxPage = 5;
             pages.FromPage = 2;
             pages.ToPage = 3;
             dialogs.Print(nullptr, printer, pages);
         }},
        {"polish_page_setup.png", [&] {
             TPageMargins margins;
             dialogs.PageSetup(nullptr, printer, margins);
         }},
        {"polish_colour_dialog.png", [&] { dialogs.Color(nullptr, clRed); }},
        {"polish_font_dialog.png", [&] { dialogs.Font(nullptr, TFont()); }},
        {"polish_input_query.png", [&] { dialogs.InputQuery(nullptr, "Nazwa", "Nazwa arkusza:", "Arkusz1"); }},
        {"polish_password.png", [&] { dialogs.Password(nullptr, "Hasło", "Podaj hasło:"); }},
    };
    // Each dialog is opened, its visible texts are searched for English ones, and Esc closes it so
    // that `open` returns. The finds are collected in `english`, outside the callback, and
    // reported with the name of the picture.
    for (const Case& c : cases) {
        std::vector<std::string> english;
        test::WhenModal([&](QWidget* w) {
            // Gives the window a moment to settle before its buttons are asked whether they are
            // visible.
            QTest::qWait(50);
            // The print dialog's options are shown too.
            for (QPushButton* button : w->findChildren<QPushButton*>())
                if (button->isVisible() && button->text().remove('&').startsWith(QStringLiteral("Opcje")))
                    QTest::mouseClick(button, Qt::LeftButton);
            // The click may have unfolded more of the dialog, whose texts have to be on show
            // before they are collected.
            QTest::qWait(50);
            // The type the word processor's list names in English, as its makers do.
            english = test::EnglishShown(test::VisibleTexts(w), {"Rich Text Format (*.rtf)"});
            test::KeepShot(w, c.shot);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        c.open();
        EXPECT_TRUE(english.empty()) << c.shot << ": " << ::testing::PrintToString(english);
    }
    // The question before replacing a file, asked by the save dialog itself.
    std::vector<std::string> english;
    QString replaceQuestion;
    // Three windows to answer, one inside the other. The replace question opens while
    // `ChooseFileTypeAndName` is still at work in the save dialog, so its answer has to be set up
    // before that call. Esc there only returns to the save dialog, which then needs an Esc of its
    // own before `SaveFile` can return.
    test::WhenModal([&](QWidget* w) {
        test::WhenModal([&](QWidget* box) {
            if (auto* message = qobject_cast<QMessageBox*>(box)) replaceQuestion = message->text();
            english = test::EnglishShown(test::VisibleTexts(box));
            test::KeepShot(box, "polish_replace_question.png");
            QTest::keyClick(box, Qt::Key_Escape);
            // Set up only after the question has had its Esc, so that the next window met is the
            // save dialog and not the question again.
            test::WhenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        });
        test::ChooseFileTypeAndName(w, 1, QStringLiteral("a"));
    });
    // Turns the typed "a" into "a.rtf", the file that exists. Without it the name would stay "a"
    // and there would be nothing to replace.
    question.DefaultExt = "rtf";
    EXPECT_EQ(dialogs.SaveFile(nullptr, question), std::nullopt);
    EXPECT_TRUE(replaceQuestion.contains(QStringLiteral("a.rtf"))) << replaceQuestion.toStdString();
    EXPECT_TRUE(english.empty()) << ::testing::PrintToString(english);
}

// A file question without a title of its own: the dialog is named by what it does, in Polish,
// as a person finds it among the windows.
TEST(CommonDialogsTest, FileDialogsWithoutATitleAreNamedByWhatTheyDo)
{
    test::EnsureApplication();
    ASSERT_TRUE(InstallQtTranslation()) << QtTranslationsFolder();
    test::TempFolder folder("dialogs-untitled");
    TQtCommonDialogs dialogs;
    // `Title` is left unset on purpose, as the dialog's own wording is what is checked. The same
    // question serves both rows, so the two titles differ only because of the call made.
    TFileQuestion question;
    question.Filter = kDocumentTypes;
    question.InitialDir = folder.Path().string();
    struct Case {
        const char* title;
        std::function<void()> open;
    } cases[] = {
        {"Zapisz jako", [&] { dialogs.SaveFile(nullptr, question); }},
        {"Otwórz", [&] { dialogs.OpenFile(nullptr, question); }},
    };
    for (const Case& c : cases) {
        QString shown;
        test::WhenModal([&](QWidget* w) {
            // Read before Esc, while the window is still open; the comparison waits until the call
            // has returned.
            shown = w->windowTitle();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        c.open();
        EXPECT_EQ(shown.toStdString(), c.title);
    }
}

// The details part a message box may carry: its text under a Polish button, out of sight until
// the button opens it, and the button answers nothing; a box without details has no such part.
// Placed after the tests above: Qt's translation stays installed for the rest of the program.
TEST(CommonDialogsTest, MessageBoxDetailsWaitUnderAPolishButton)
{
    test::EnsureApplication();
    ASSERT_TRUE(InstallQtTranslation()) << QtTranslationsFolder();
    TQtCommonDialogs dialogs;
    // The line ends are "\r\n" here and in `details`. The box's own text is expected back
    // unchanged, but the details field gives its lines with "\n" alone, which is why
    // `shownDetails` is written separately.
    const std::string text = "Nie można otworzyć pliku \"a.xls\".\r\n\r\nCzytnik: plik jest uszkodzony";
    const std::string details = "Czytnik: Compound file: the directory chain reaches sector 63\r\n"
                                "Pakiet biurowy: Error: source file could not be loaded";
    const QString shownDetails = QStringLiteral("Czytnik: Compound file: the directory chain reaches sector 63\n"
                                                "Pakiet biurowy: Error: source file could not be loaded");
    // Finds the button by its role, since its label changes when it is pressed. Qt gives the
    // details button the action role, while Ok and Cancel have roles of their own, so null means
    // that the box has no details part.
    const auto detailsButton = [](QMessageBox* box) -> QAbstractButton* {
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::ActionRole) return button;
        return nullptr;
    };
    test::WhenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromStdString(text));
        auto* field = box->findChild<QTextEdit*>();
        QAbstractButton* button = detailsButton(box);
        // An ASSERT would leave the callback with the box still open and `MessageBox` still
        // waiting. Here the failure is noted and the box closed, so the test can go on.
        if (!field || !button) {
            ADD_FAILURE() << "no details part";
            box->reject();
            return;
        }
        // Shut: the box shows its text and a Polish button, none of the technical words.
        EXPECT_FALSE(field->isVisible());
        EXPECT_EQ(button->text(), QStringLiteral("Pokaż szczegóły..."));
        // Collected while the part is still shut, and so is the height below: the first shows that
        // the technical words are hidden, the second is what the opened box must exceed.
        const QStringList shut = test::VisibleTexts(box);
        EXPECT_FALSE(shut.join(u'\n').contains(QStringLiteral("Compound"))) << shut.join(u'|').toStdString();
        EXPECT_TRUE(test::EnglishShown(shut).empty()) << ::testing::PrintToString(test::EnglishShown(shut));
        const int shutHeight = box->height();
        test::KeepShot(box, "message_details_shut.png");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return field->isVisible(); }, 5000));
        EXPECT_TRUE(box->isVisible());  // the button opens the part, it does not answer
        EXPECT_EQ(field->toPlainText(), shownDetails);
        EXPECT_EQ(button->text(), QStringLiteral("Ukryj szczegóły..."));
        EXPECT_GT(box->height(), shutHeight);
        test::KeepShot(box, "message_details_open.png");
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Opening the details has no effect on the answer: Esc still gives Cancel, as in a box without
    // them.
    EXPECT_EQ(dialogs.MessageBox(nullptr, text, "Rubrikant", TMsgIcon::Error, TMsgButtons::OkCancel, details),
              TMsgResult::Cancel);
    // Without details: the box has its standard buttons only.
    test::WhenModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(detailsButton(box), nullptr);
        EXPECT_EQ(box->findChild<QTextEdit*>(), nullptr);
        // Only Ok is left. With details there would be one more button, the one that opens them.
        EXPECT_EQ(box->buttons().size(), 1);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.MessageBox(nullptr, text, "Rubrikant", TMsgIcon::Error, TMsgButtons::Ok), TMsgResult::Ok);
}

// The fake keeps its answers in a queue and each question takes the next one, so the script must
// be in the order of the calls below. Eleven answers are queued and twelve questions asked. Each
// question is also recorded, which the second half checks.
TEST(FakeCommonDialogsTest, AnswersFromTheScriptAndRecordsEveryQuestion)
{
    TFakeCommonDialogs fake;
    TFakePrinterService printer({"Laser"});
    fake.AnswerMessage(TMsgResult::No);
    fake.AnswerFiles({"/tmp/a.rtf"});
    fake.AnswerCancel();
    // One answer type serves all the dialogs; a question reads only the fields it needs. An answer
    // counts as accepted unless told otherwise, so only the fields that matter are set.
    TDialogAnswer print;
    print.Printer = "Laser";
    print.Print.FromPage = 2;
    print.Print.ToPage = 3;
    fake.Answer(print);
    TDialogAnswer colour;
    colour.Color = clBlue;
    fake.Answer(colour);
    fake.AnswerText("Nowa nazwa");
    TDialogAnswer margins;
    margins.Margins = {1, 2, 3, 4};
    fake.Answer(margins);
    TDialogAnswer font;
    font.Font.Name = "Liberation Mono";
    fake.Answer(font);
    fake.AnswerFiles({"/tmp/obraz.png"});
    TDialogAnswer setup;
    setup.Paper = 1;
    setup.Orientation = 2;
    fake.Answer(setup);
    // For the second `PrinterSetup` call: it must return false and leave the printer as the answer
    // before it set it.
    fake.AnswerCancel();

    EXPECT_EQ(fake.MessageBox(nullptr, "Zapisać?", "Lirna", TMsgIcon::Question, TMsgButtons::YesNoCancel),
              TMsgResult::No);
    TFileQuestion open;
    open.Title = "Otwórz";
    open.Filter = "RTF|*.rtf";
    // `OpenFile` takes its answer from the list given to `AnswerFiles`, and the call is recorded
    // under the kind "OpenFiles", as the table below expects.
    EXPECT_EQ(fake.OpenFile(nullptr, open), std::optional<std::string>("/tmp/a.rtf"));
    TFileQuestion save;
    save.Title = "Zapisz";
    save.Filter = "RTF|*.rtf";
    save.FileName = "dok.rtf";
    EXPECT_EQ(fake.SaveFile(nullptr, save), std::nullopt);
    // The smallest and the largest page, which the record keeps as the text "1-5". The pages
    // answered, 2 and 3, are written back into this same object.
    TPrintQuestion pages{1, 5};
    EXPECT_TRUE(fake.Print(nullptr, printer, pages));
    EXPECT_EQ(printer.PrinterName(), "Laser");
    EXPECT_EQ(pages.FromPage, 2);
    EXPECT_EQ(fake.Color(nullptr, clRed), std::optional<TColor>(clBlue));
    EXPECT_EQ(fake.InputQuery(nullptr, "Nazwa", "Podaj:", "stara"), std::optional<std::string>("Nowa nazwa"));
    TPageMargins m;
    EXPECT_TRUE(fake.PageSetup(nullptr, printer, m));
    EXPECT_EQ(m.Bottom, 4);
    EXPECT_EQ(fake.Font(nullptr, TFont())->Name, "Liberation Mono");
    TFileQuestion picture;
    picture.Title = "Obraz";
    EXPECT_EQ(fake.OpenPicture(nullptr, picture), std::optional<std::string>("/tmp/obraz.png"));
    EXPECT_TRUE(fake.PrinterSetup(nullptr, printer));
    EXPECT_EQ(printer.DeviceMode().PaperSize, 1);
    EXPECT_EQ(printer.DeviceMode().Orientation, 2);
    EXPECT_FALSE(fake.PrinterSetup(nullptr, printer));
    EXPECT_EQ(printer.DeviceMode().Orientation, 2);
    // Every answer has been used, so the next question finds the queue empty and throws. A test
    // can use this count to make sure that all it scripted was asked for.
    EXPECT_EQ(fake.AnswersLeft(), 0u);
    // A question nobody scripted fails loudly.
    EXPECT_THROW(fake.MessageBox(nullptr, "Jeszcze?", "Lirna", TMsgIcon::None, TMsgButtons::Ok, "E: 1"), Exception);

    const std::vector<TDialogQuestion>& q = fake.Questions();
    // Twelve, not eleven: the question that threw was recorded before the exception, and its
    // details text "E: 1" can be read from the last entry.
    ASSERT_EQ(q.size(), 12u);
    const char* kinds[] = {"MessageBox", "OpenFiles",   "SaveFile",     "Print",        "Color",
                           "InputQuery", "PageSetup",   "Font",         "OpenPicture",  "PrinterSetup",
                           "PrinterSetup", "MessageBox"};
    for (size_t i = 0; i < q.size(); ++i) EXPECT_EQ(q[i].Kind, kinds[i]) << i;
    EXPECT_EQ(q[0].Text, "Zapisać?");
    EXPECT_EQ(q[0].Buttons, TMsgButtons::YesNoCancel);
    EXPECT_EQ(q[0].Details, "");
    EXPECT_EQ(q[11].Details, "E: 1");
    EXPECT_EQ(q[1].Filter, "RTF|*.rtf");
    EXPECT_EQ(q[2].FileName, "dok.rtf");
    EXPECT_EQ(q[3].Text, "1-5");
    EXPECT_EQ(q[5].Caption, "Nazwa");
    // An input query has no file name, so this field of the record holds the text the line started
    // with.
    EXPECT_EQ(q[5].FileName, "stara");
}

// The scripted answers go first; after them the standing one is given again and again without
// being used up. It fits every kind of question: a message box gives Cancel even when its buttons
// are only Yes and No, and the others give false or no value.
TEST(FakeCommonDialogsTest, AStandingAnswerTakesEveryQuestionAfterTheScript)
{
    TFakeCommonDialogs fake;
    TFakePrinterService printer({"Laser"});
    fake.AnswerMessage(TMsgResult::Yes);
    TDialogAnswer cancel;
    cancel.Accepted = false;
    fake.AnswerTheRest(cancel);
    EXPECT_EQ(fake.MessageBox(nullptr, "1?", "x", TMsgIcon::None, TMsgButtons::YesNo), TMsgResult::Yes);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fake.MessageBox(nullptr, "2?", "x", TMsgIcon::None, TMsgButtons::YesNo), TMsgResult::Cancel);
        TFileQuestion save;
        EXPECT_EQ(fake.SaveFile(nullptr, save), std::nullopt);
        TPrintQuestion pages {1, 2};
        EXPECT_FALSE(fake.Print(nullptr, printer, pages));
        EXPECT_EQ(fake.InputQuery(nullptr, "Nazwa", "Podaj:", "stara"), std::nullopt);
    }
    // One question answered from the script and two rounds of four: 1 + 2 * 4 = 9. Questions met
    // by the standing answer are recorded like the others.
    EXPECT_EQ(fake.Questions().size(), 9u);
    EXPECT_EQ(fake.Questions().back().Kind, "InputQuery");
}

// A password takes the same text answer as an input query but is recorded under a kind of its own,
// so a test can tell that the hidden line was used. The prompt is kept as the text and the
// window's title as the caption.
TEST(FakeCommonDialogsTest, PasswordIsAnsweredFromTheScript)
{
    TFakeCommonDialogs fake;
    fake.AnswerText("tajne hasło");
    fake.AnswerCancel();
    EXPECT_EQ(fake.Password(nullptr, "Hasło", "Podaj hasło:"), std::optional<std::string>("tajne hasło"));
    EXPECT_EQ(fake.Password(nullptr, "Hasło", "Podaj je znowu:"), std::nullopt);
    ASSERT_EQ(fake.Questions().size(), 2u);
    EXPECT_EQ(fake.Questions()[0].Kind, "Password");
    EXPECT_EQ(fake.Questions()[0].Caption, "Hasło");
    EXPECT_EQ(fake.Questions()[1].Text, "Podaj je znowu:");
}

// Code that asks through `Dialogs()` gets whichever object is installed at that moment.
// `TDialogsOverride` puts the fake there for as long as it lives and then brings back the one
// before it, which the addresses compared here show.
TEST(FakeCommonDialogsTest, InstalledFakeServesEveryCaller)
{
    TFakeCommonDialogs fake;
    TCommonDialogs* before = &Dialogs();
    {
        // Declared after `fake` and in a scope of its own, so it ends first and `Dialogs()` never
        // refers to a fake that is already gone.
        TDialogsOverride installed(fake);
        EXPECT_EQ(&Dialogs(), &fake);
        fake.AnswerMessage(TMsgResult::Yes);
        EXPECT_EQ(Dialogs().MessageBox(nullptr, "?", "x", TMsgIcon::None, TMsgButtons::YesNo), TMsgResult::Yes);
    }
    EXPECT_EQ(&Dialogs(), before);
}

}  // namespace
}  // namespace ov
