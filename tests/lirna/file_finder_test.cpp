// The search in files, driven as a person would over a folder of real documents: the query's
// operators, phrases, letter case and Polish letters (the query alone: file_query_test.cpp), a
// PDF without text, sub-folders, typed masks and their limit, the status panels, Esc, opening,
// going to a folder and deleting results, the kept placement, and the main window's commands.
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "lirna/file_finder.h"
#include "platform/core/exception.h"
#include "platform/sys/special_folders.h"
#include "suite/store.h"
#include "tests/lirna/document_test_support.h"
#include "tests/lirna/lirna_window_fixture.h"
#include "tests/platform/core/temp_folder.h"

namespace ov::lirna {
namespace {

using test::LirnaChromeTest;
using Files = std::vector<std::string>;

TEST(LirnaFinderRules, MasksAndWhatOpensWhere)
{
    EXPECT_EQ(FileTypeMasks("Dokument HTML (*.htm; *.html;  *.htx; *.otx)"),
              (Files {"*.htm", "*.html", "*.htx", "*.otx"}));
    EXPECT_EQ(FileTypeMasks("Wszystkie pliki (*.*)"), (Files {"*.*"}));
    EXPECT_EQ(FileTypeMasks("*.txt;*.log"), (Files {"*.txt", "*.log"}));
    EXPECT_EQ(FileTypeMasks("raport?.rtf"), (Files {"raport?.rtf"}));
    // This entry has neither brackets nor semicolons, so it splits at its blanks: seven words, the
    // lone dash among them, give seven useless masks. That is why the entry serves only as a
    // switch to typing, never as a mask to search with.
    EXPECT_EQ(FileTypeMasks("Własne - wprowadź maski plików oddzielone średnikami").size(), 7u);
    EXPECT_EQ(FixedFileTypes().size(), 13u);
    // The extension is compared with its letter case, so b.rtf opens in the editor and b.RTF does
    // not. A name without an extension does not either.
    const std::pair<const char*, bool> opens[] = {
        {"/a/b.rtf", true}, {"/a/b.txt", true}, {"/a/b.php3", true}, {"/a/b.html", true},
        {"/a/b.RTF", false}, {"/a/b.pdf", false}, {"/a/b", false}, {"/a/b.odt", false},
    };
    for (const auto& [name, inEditor] : opens) EXPECT_EQ(OpensInEditor(name), inEditor) << name;
}

// Each test works on its own copy of the sample documents, so it may delete or add files. The
// dialog's two callbacks are tied to the main window in form_, and opened_ records what the dialog
// asked to open.
class LirnaFinderTest : public LirnaChromeTest {
protected:
    void SetUp() override
    {
        // The base class goes first because NewFinder below hands form_ to the dialog.
        LirnaChromeTest::SetUp();
        std::filesystem::copy(LirnaData("lirna/finder"), folder_.Path(), std::filesystem::copy_options::recursive);
        // Neither file may stay in the copy: the text file would match the *.txt mask and raise
        // the counts of files considered, and the script would join the search over every file.
        std::filesystem::remove(folder_ / "remake.sh");
        std::filesystem::remove(folder_ / "ryba.pdf.txt");
        // Every test starts from a dialog never used before.
        StoreWriteInteger(0, "FileTypesCount", "FileFinder");
        StoreWriteInteger(0, "FileTypeIndex", "FileFinder");
        StoreWriteString("", "Folder", "FileFinder");
        StoreWriteString("", "Query", "FileFinder");
        StoreWriteBool(true, "Subdirs", "FileFinder");
        StoreWriteInteger(0, "Width", "FileFinder");
        // Built only after the store is reset, because the dialog takes its list, choice and
        // inputs from there when it is made.
        finder_ = NewFinder();
    }
    void TearDown() override
    {
        // The dialog's callbacks use form_, so it must be gone before the base class takes its
        // things down.
        finder_.reset();
        LirnaChromeTest::TearDown();
    }
    static std::string LirnaData(const std::string& name) { return test::LirnaData(name); }

    // Assigning the result to finder_ builds and shows the new dialog before the old one is
    // destroyed. A test that expects saved settings must therefore close the old one first.
    std::unique_ptr<TfFileFinder> NewFinder()
    {
        auto finder = std::make_unique<TfFileFinder>(
            [this](const std::string& name) {
                // Recorded before the document opens, so the name is listed even if opening it
                // throws.
                opened_.push_back(name);
                form_->OpenDocument(name, false, false);
            },
            [this](const std::string& name, std::string& text) { form_->ExtractText(name, text); }, form_.get());
        finder->show();
        // Lets the event loop handle the show events before a test sends keys or clicks.
        QTest::qWait(10);
        return finder;
    }
    // Runs the search as the button does and gives the results relative to the folder.
    Files Search(const std::string& query)
    {
        finder_->eQuery()->setText(QString::fromStdString(query));
        finder_->de()->setText(QString::fromStdString(folder_.Path().string()));
        // The click runs the whole search before it returns, so the results can be read on the
        // next line. The file type and the sub-folder tick stay as the test left them.
        QTest::mouseClick(finder_->bFind(), Qt::LeftButton);
        return Relative(finder_->Results());
    }
    Files Relative(const Files& files) const
    {
        Files relative;
        // Works on the names alone, without looking at the disk, so a path still comes out right
        // after its file is deleted: "sub/mysz.txt" for a file one folder down.
        for (const std::string& file : files)
            relative.push_back(std::filesystem::path(file).lexically_relative(folder_.Path()).string());
        return relative;
    }
    // Types masks into the file type box but does not search. The last entry of the list is the
    // one that switches the box to typing, wherever the typed masks above it have pushed it.
    void TypeMask(const std::string& mask)
    {
        QComboBox* types = finder_->cbFileTypes();
        // The signal is sent by hand because setting the index from code does not emit it, and it
        // is the signal that stands for a person's choice.
        types->activated(types->count() - 1);
        // Must stop here on failure: a box that is not editable has no line edit, and the keys
        // below would go to a null pointer.
        ASSERT_TRUE(types->isEditable());
        EXPECT_EQ(types->currentText(), "");
        QTest::keyClicks(types->lineEdit(), QString::fromStdString(mask));
    }
    std::string Panel(int index) const { return finder_->StatusPanel(index)->text().toStdString(); }

    ov::test::TempFolder folder_ {"lirna_finder"};
    std::unique_ptr<TfFileFinder> finder_;
    Files opened_;
};

TEST_F(LirnaFinderTest, StartsInTheHomeFolderWithTheFixedTypesAndTheSampleQuery)
{
    EXPECT_EQ(finder_->windowTitle().toStdString(), "Wyszukiwarka plików");
    EXPECT_EQ(finder_->de()->text().toStdString(), HomeFolder());
    EXPECT_EQ(finder_->eQuery()->text().toStdString(), "szukane słowo OR \"cała fraza\"");
    EXPECT_EQ(finder_->eQuery()->toolTip().toStdString(),
              "Szukane słowo lub fraza\nDozwolone operatory logiczne: AND, OR, NOT");
    ASSERT_EQ(finder_->cbFileTypes()->count(), 13);
    EXPECT_EQ(finder_->cbFileTypes()->currentIndex(), 0);
    EXPECT_FALSE(finder_->cbFileTypes()->isEditable());
    // The last entry is the one for typing masks, on which TypeMask relies.
    EXPECT_EQ(finder_->cbFileTypes()->itemText(12).toStdString(), "Własne - wprowadź maski plików oddzielone średnikami");
    EXPECT_TRUE(finder_->cbSubdirs()->isChecked());
    EXPECT_FALSE(finder_->bOpenSelected()->isEnabled());
    EXPECT_FALSE(finder_->bDeselectAll()->isEnabled());
    EXPECT_EQ(Panel(0), "Plików wejściowych: 0");
    EXPECT_EQ(Panel(1), "Plików znalezionych: 0");
    EXPECT_EQ(Panel(2), "Czas wyszukiwania: 0.000 sek.");
    // The popup test picks its actions by this order.
    const QList<QAction*> popup = finder_->pmResults()->actions();
    ASSERT_EQ(popup.size(), 3);
    EXPECT_EQ(popup[0]->text().toStdString(), "Otwórz");
    EXPECT_EQ(popup[1]->text().toStdString(), "Przejdź do katalogu");
    EXPECT_EQ(popup[2]->text().toStdString(), "Usuń plik");
    ov::test::KeepShot(finder_.get(), "lirna-finder-start.png");
}

// OR joins only its neighbours, and a blank means AND: "pies OR wróbel kot" wants one of the first
// two and also "kot". NOT reaches to the next operator, so "NOT kot złota" excludes both words;
// ryba.pdf, the only hit of "NOT kot", has "Złota rybka" in it and drops out too. A query of
// operators alone finds nothing.
TEST_F(LirnaFinderTest, QueriesFindTheDocumentsWhoseTextMatches)
{
    // Candidates come mask by mask (RTF, text, HTML, PDF), each folder before its sub-folders.
    const std::pair<const char*, Files> cases[] = {
        // Inside longer words and in any case: "kota", "kotem", "Kot".
        {"kot", {"kot.rtf", "pies.txt", "sub/mysz.txt", "ptak.html"}},
        {"pies OR wróbel kot", {"pies.txt", "ptak.html"}},
        // The picture-only PDF has no text, so even NOT lists only the other PDF.
        {"NOT kot", {"ryba.pdf"}},
        {"NOT kot złota", {}},
        {"kot AND NOT mysz", {"kot.rtf", "pies.txt", "ptak.html"}},
        {"\"na kanapie\"", {"kot.rtf"}},
        {"\"kanapie na\"", {}},
        // The text file is in code page 1250.
        {"ŻÓŁW", {"pies.txt"}},
        {"żółw", {"pies.txt"}},
        {"złota AND rybka", {"ryba.pdf"}},
        {"RYBKA OR płocie", {"ptak.html", "ryba.pdf"}},
        {"obrazie", {}},
        {"OR NOT", {}},
    };
    // One dialog serves all the queries, so each search must replace the hits of the one before,
    // and an empty result must switch the open button off again.
    for (const auto& [query, expected] : cases) {
        EXPECT_EQ(Search(query), expected) << query;
        EXPECT_EQ(finder_->windowTitle().toStdString(), "Wyszukiwarka plików");
        EXPECT_TRUE(finder_->bFind()->isEnabled());
        EXPECT_EQ(finder_->bOpenSelected()->isEnabled(), !expected.empty()) << query;
    }
}

TEST_F(LirnaFinderTest, TheStatusShowsTheFilesConsideredFoundAndTheTime)
{
    EXPECT_EQ(Search("kot"), (Files {"kot.rtf", "pies.txt", "sub/mysz.txt", "ptak.html"}));
    // Files considered are all those that fit the masks, not only the hits: the four found,
    // ryba.pdf and obraz.pdf.
    EXPECT_EQ(Panel(0), "Plików wejściowych: 6");
    EXPECT_EQ(Panel(1), "Plików znalezionych: 4");
    // Searching backwards from position 0 can match only at the start, so this is a test of the
    // prefix.
    EXPECT_EQ(Panel(2).rfind("Czas wyszukiwania: ", 0), 0u) << Panel(2);
    EXPECT_EQ(Panel(2).substr(Panel(2).size() - 5), " sek.");
    // Counted from the end because the number before the point can have any length: the point,
    // three digits and the five characters of " sek." make nine.
    EXPECT_EQ(Panel(2)[Panel(2).size() - 9], '.') << "three decimals";
    for (int i = 0; i < finder_->lbresults()->count(); ++i)
        EXPECT_EQ(finder_->lbresults()->item(i)->checkState(), Qt::Checked);
    EXPECT_EQ(finder_->pb()->value(), finder_->pb()->maximum());
    ov::test::KeepShot(finder_.get(), "lirna-finder-results.png");
}

TEST_F(LirnaFinderTest, SubFoldersAreSearchedOnlyWhenTicked)
{
    finder_->cbSubdirs()->setChecked(false);
    // The tick is read at each search: without it sub/mysz.txt is neither found nor considered,
    // and the count falls from 6 to 5.
    EXPECT_EQ(Search("kot"), (Files {"kot.rtf", "pies.txt", "ptak.html"}));
    EXPECT_EQ(Panel(0), "Plików wejściowych: 5");
    finder_->cbSubdirs()->setChecked(true);
    EXPECT_EQ(Search("kot"), (Files {"kot.rtf", "pies.txt", "sub/mysz.txt", "ptak.html"}));
}

TEST_F(LirnaFinderTest, TypedMasksStandNewestFirstAndTheNinthDropsTheOldest)
{
    TypeMask("*.txt");
    EXPECT_EQ(Search("kot"), (Files {"pies.txt", "sub/mysz.txt"}));
    QComboBox* types = finder_->cbFileTypes();
    // The 13 fixed types and the one typed mask, which went in front of them and is now the
    // choice.
    ASSERT_EQ(types->count(), 14);
    EXPECT_EQ(types->itemText(0), "*.txt");
    EXPECT_EQ(types->currentIndex(), 0);
    // Several masks at once.
    TypeMask("*.html;*.rtf");
    // The hits follow the order of the masks as typed, so the HTML file comes before the RTF one.
    EXPECT_EQ(Search("kot"), (Files {"ptak.html", "kot.rtf"}));
    // A mask already listed is not listed twice.
    TypeMask("*.txt");
    // The repeated mask keeps its place in the list and does not move to the front. That is why it
    // is still the oldest when the limit is reached below.
    Search("kot");
    EXPECT_EQ(types->count(), 15);
    for (int i = 3; i <= 9; ++i) {
        TypeMask("*.m" + std::to_string(i));
        Search("kot");
    }
    // Nine different masks were typed: *.txt, the pair, and *.m3 to *.m9. Eight are kept, and with
    // the 13 fixed types that makes 21. The fixed types follow the typed ones, at 8 to 20.
    ASSERT_EQ(types->count(), 21);
    EXPECT_EQ(types->itemText(0), "*.m9");
    EXPECT_EQ(types->itemText(6), "*.m3");
    EXPECT_EQ(types->itemText(7), "*.html;*.rtf");
    EXPECT_EQ(types->findText("*.txt"), -1) << "the oldest typed mask went";
    EXPECT_EQ(types->itemText(8).toStdString(), FixedFileTypes()[0]);
    EXPECT_EQ(types->itemText(20).toStdString(), FixedFileTypes()[12]);
    ov::test::KeepShot(finder_.get(), "lirna-finder-masks.png");

    // The list, the choice and the inputs come back in the next dialog.
    finder_->cbSubdirs()->setChecked(false);
    // Closed before the next dialog is built, because the new one reads the store in its
    // constructor. The sub-folder tick was changed after the last search, so a search alone could
    // not have saved it.
    finder_->reject();
    finder_ = NewFinder();
    ASSERT_EQ(finder_->cbFileTypes()->count(), 21);
    EXPECT_EQ(finder_->cbFileTypes()->itemText(0), "*.m9");
    EXPECT_EQ(finder_->cbFileTypes()->currentIndex(), 0);
    EXPECT_FALSE(finder_->cbSubdirs()->isChecked());
    EXPECT_EQ(finder_->de()->text().toStdString(), folder_.Path().string());
    EXPECT_EQ(finder_->eQuery()->text().toStdString(), "kot");
}

TEST_F(LirnaFinderTest, AStoredListWithoutTheFixedTypesGivesWayToThem)
{
    StoreWriteInteger(2, "FileTypesCount", "FileFinder");
    StoreWriteString("*.abc", "FileType0", "FileFinder");
    StoreWriteString("Stare typy (*.xyz)", "FileType1", "FileFinder");
    // The stored choice points into the stored list, so it is dropped along with it: the new
    // dialog starts at 0, not at 1.
    StoreWriteInteger(1, "FileTypeIndex", "FileFinder");
    finder_ = NewFinder();
    ASSERT_EQ(finder_->cbFileTypes()->count(), 13);
    EXPECT_EQ(finder_->cbFileTypes()->itemText(0).toStdString(), FixedFileTypes()[0]);
    EXPECT_EQ(finder_->cbFileTypes()->currentIndex(), 0);
}

TEST_F(LirnaFinderTest, ChoosingAFixedTypeAfterTypingMakesTheListFixedAgain)
{
    TypeMask("*.txt");
    QComboBox* types = finder_->cbFileTypes();
    // The mask was typed but never searched with, so it is not in the list and 3 still counts from
    // the first fixed type. The signal alone does not move the box's index; the text checked below
    // is the dialog's doing.
    types->activated(3);
    EXPECT_FALSE(types->isEditable());
    EXPECT_EQ(types->currentText().toStdString(), "Rich Text Format (*.rtf)");
    EXPECT_EQ(Search("kot"), (Files {"kot.rtf"}));
}

TEST_F(LirnaFinderTest, EscStopsTheSearchWithoutClosingTheDialog)
{
    int read = 0;
    // The callback holds the local counter by reference, while the dialog lives on until TearDown,
    // so no search may run after the test's body ends.
    finder_ = std::make_unique<TfFileFinder>(
        [](const std::string&) {},
        [&](const std::string& name, std::string& text) {
            ++read;
            form_->ExtractText(name, text);
            // The person presses Esc while the first file is read.
            if (read == 1) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : finder_.get(),
                                           Qt::Key_Escape);
        },
        form_.get());
    finder_->show();
    QTest::qWait(10);
    // Esc came after the first file's text had been handed over, so that file is still judged and
    // listed. The search stops before the next one is read.
    EXPECT_EQ(Search("kot"), (Files {"kot.rtf"}));
    EXPECT_EQ(read, 1);
    // A QDialog closes on Esc by default, so during a search the dialog has to take the key for
    // itself.
    EXPECT_TRUE(finder_->isVisible());
    EXPECT_TRUE(finder_->bFind()->isEnabled());
    EXPECT_EQ(finder_->windowTitle().toStdString(), "Wyszukiwarka plików");
    // With the search over, Esc closes the dialog.
    QTest::keyClick(finder_.get(), Qt::Key_Escape);
    EXPECT_FALSE(finder_->isVisible());
}

TEST_F(LirnaFinderTest, EnterStartsTheSearch)
{
    finder_->de()->setText(QString::fromStdString(folder_.Path().string()));
    finder_->eQuery()->setFocus();
    // The sample query stands in the box, and the typed text must replace it.
    finder_->eQuery()->selectAll();
    ov::test::TypeText(finder_->eQuery(), QString::fromUtf8("żółw"));
    QTest::keyClick(finder_->eQuery(), Qt::Key_Return);
    EXPECT_EQ(Relative(finder_->Results()), (Files {"pies.txt"}));
    EXPECT_TRUE(finder_->isVisible());
}

TEST_F(LirnaFinderTest, EnterAfterTypedMasksSearchesWithThem)
{
    finder_->de()->setText(QString::fromStdString(folder_.Path().string()));
    finder_->eQuery()->setText("kot");
    TypeMask("*.txt");
    QTest::keyClick(finder_->cbFileTypes()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Relative(finder_->Results()), (Files {"pies.txt", "sub/mysz.txt"}));
    // An editable QComboBox may add the text itself on Return, at the bottom by default. The first
    // place shows that the dialog's newest-first order holds here too.
    EXPECT_EQ(finder_->cbFileTypes()->itemText(0), "*.txt");
}

TEST_F(LirnaFinderTest, OpeningTheTickedResultsOpensADocumentWindowForEach)
{
    ASSERT_EQ(Search("kot"), (Files {"kot.rtf", "pies.txt", "sub/mysz.txt", "ptak.html"}));
    finder_->lbresults()->item(1)->setCheckState(Qt::Unchecked);
    // The window may already hold documents, so only the growth is checked.
    const size_t before = form_->Children().size();
    QTest::mouseClick(finder_->bOpenSelected(), Qt::LeftButton);
    EXPECT_EQ(Relative(opened_), (Files {"kot.rtf", "sub/mysz.txt", "ptak.html"}));
    ASSERT_EQ(form_->Children().size(), before + 3);
    EXPECT_EQ(form_->Children().back()->WPRichText1().LastFileName(), folder_ / "ptak.html");
    // Opening clears the ticks, so a second press of the button would not open the same files
    // again.
    for (int i = 0; i < finder_->lbresults()->count(); ++i)
        EXPECT_EQ(finder_->lbresults()->item(i)->checkState(), Qt::Unchecked);
    // "Odznacz wszystkie" after a new search.
    Search("kot");
    QTest::mouseClick(finder_->bDeselectAll(), Qt::LeftButton);
    for (int i = 0; i < finder_->lbresults()->count(); ++i)
        EXPECT_EQ(finder_->lbresults()->item(i)->checkState(), Qt::Unchecked);
    // The three names from the first opening are still recorded and would hide whether this press
    // opened anything.
    opened_.clear();
    QTest::mouseClick(finder_->bOpenSelected(), Qt::LeftButton);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(LirnaFinderTest, ADoubleClickOrReturnOnAHitOpensIt)
{
    ASSERT_EQ(Search("kot"), (Files {"kot.rtf", "pies.txt", "sub/mysz.txt", "ptak.html"}));
    QListWidget* list = finder_->lbresults();
    // Mouse events of an item view go to its viewport, and the rectangle is in the viewport's
    // coordinates.
    const QRect second = list->visualItemRect(list->item(1));
    // The press a double click starts with, then the double click.
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(Relative(opened_), (Files {"pies.txt"}));
    list->setFocus();
    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(Relative(opened_), (Files {"pies.txt", "ptak.html"}));
    // The list of hits stays: Return there started no new search.
    EXPECT_EQ(Relative(finder_->Results()), (Files {"kot.rtf", "pies.txt", "sub/mysz.txt", "ptak.html"}));
}

TEST_F(LirnaFinderTest, AFileThatCannotBeOpenedIsReportedAndTheOthersStillOpen)
{
    Files tried;
    finder_ = std::make_unique<TfFileFinder>(
        [&](const std::string& name) {
            // Noted before the throw, so the list shows every file that was tried, the failing one
            // included.
            tried.push_back(name);
            if (name == folder_ / "pies.txt") throw Exception("Nie można otworzyć pliku.");
        },
        [this](const std::string& name, std::string& text) { form_->ExtractText(name, text); }, form_.get());
    finder_->show();
    ASSERT_EQ(Search("kot"), (Files {"kot.rtf", "pies.txt", "sub/mysz.txt", "ptak.html"}));
    // The answer is queued before the click, because the message comes up while the click is still
    // being handled.
    dialogs_.AnswerMessage(TMsgResult::Ok);
    QTest::mouseClick(finder_->bOpenSelected(), Qt::LeftButton);
    EXPECT_EQ(Relative(tried), (Files {"kot.rtf", "pies.txt", "sub/mysz.txt", "ptak.html"}));
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Text, "Nie można otworzyć pliku.");
    EXPECT_TRUE(finder_->bFind()->isEnabled());
}

TEST_F(LirnaFinderTest, OtherFilesGoToTheDesktopButNoProgramIsStarted)
{
    // The word "rybka" in both new files makes the search find them. Each stream closes at the end
    // of its statement, so the files are complete before the mode is set and the search reads
    // them.
    std::ofstream(folder_ / "skrypt.sh") << "#!/bin/sh\necho rybka\n";
    ::chmod((folder_ / "skrypt.sh").c_str(), 0755);
    std::ofstream(folder_ / "start.desktop") << "[Desktop Entry]\nExec=rybka\n";
    finder_->cbFileTypes()->setCurrentIndex(11);  // every file
    ASSERT_EQ(Search("rybka"), (Files {"ryba.pdf", "skrypt.sh", "start.desktop"}));
    // One answer for each of the two files that are refused; the PDF asks nothing.
    dialogs_.AnswerMessage(TMsgResult::Ok);
    dialogs_.AnswerMessage(TMsgResult::Ok);
    QTest::mouseClick(finder_->bOpenSelected(), Qt::LeftButton);
    // The slash binds before the plus, so the path is joined first and "file:" is put in front of
    // it.
    EXPECT_EQ(opener_.Opened, (Files {"file:" + folder_ / "ryba.pdf"}));
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_NE(dialogs_.Questions()[0].Text.find("skrypt.sh"), std::string::npos);
    EXPECT_NE(dialogs_.Questions()[1].Text.find("start.desktop"), std::string::npos);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(LirnaFinderTest, ThePopupOpensGoesToTheFolderAndDeletesOnYes)
{
    ASSERT_EQ(Search("kot"), (Files {"kot.rtf", "pies.txt", "sub/mysz.txt", "ptak.html"}));
    QListWidget* list = finder_->lbresults();
    QAction* open = finder_->pmResults()->actions()[0];
    QAction* folder = finder_->pmResults()->actions()[1];
    QAction* remove = finder_->pmResults()->actions()[2];

    // Row 2 is sub/mysz.txt, and the three actions below all work on the current row.
    list->setCurrentRow(2);
    open->trigger();
    EXPECT_EQ(Relative(opened_), (Files {"sub/mysz.txt"}));
    folder->trigger();
    EXPECT_EQ(opener_.Opened, (Files {"file:" + folder_ / "sub"}));

    // No keeps the file.
    dialogs_.AnswerMessage(TMsgResult::No);
    remove->trigger();
    EXPECT_TRUE(std::filesystem::exists(folder_ / "sub/mysz.txt"));
    EXPECT_EQ(list->count(), 4);
    // Yes deletes it; with two results selected, only the deleted one leaves the list.
    list->item(3)->setSelected(true);
    // Selecting row 3 as well did not change the current row, so the deletion must go by the
    // current row and not by the selection.
    dialogs_.AnswerMessage(TMsgResult::Yes);
    remove->trigger();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "sub/mysz.txt"));
    EXPECT_EQ(Relative(finder_->Results()), (Files {"kot.rtf", "pies.txt", "ptak.html"}));
    // The refused deletion asked too, so the second question is the one that was answered with
    // Yes.
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(dialogs_.Questions()[1].Caption, "Usuwanie  pliku");
    EXPECT_EQ(dialogs_.Questions()[1].Text, "Czy usunąć plik: \"" + folder_ / "sub/mysz.txt" + "\" ?");
    EXPECT_EQ(dialogs_.Questions()[1].Buttons, TMsgButtons::YesNoDefaultNo);
    EXPECT_EQ(dialogs_.Questions()[1].Icon, TMsgIcon::Warning);
}

TEST_F(LirnaFinderTest, TheFolderButtonChoosesTheFolder)
{
    ov::TDialogAnswer answer;
    answer.Text = (folder_ / "sub");
    dialogs_.Answer(answer);
    QTest::mouseClick(finder_->findChild<QWidget*>("deButton"), Qt::LeftButton);
    EXPECT_EQ(finder_->de()->text().toStdString(), folder_ / "sub");
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Kind, "SelectFolder");
    // The chooser starts from what the folder box held before the click, which in a fresh dialog
    // is the home folder.
    EXPECT_EQ(dialogs_.Questions()[0].FileName, HomeFolder());
}

TEST_F(LirnaFinderTest, MissingCallbacksAreRefused)
{
    // Gives the error's text, or "no error" if nothing was thrown. The refusal has to come before
    // the dialog is shown, since no answer is prepared here to close it.
    const auto message = [](const TOpenFileCallback& open, const TGetTextCallback& text) {
        try {
            ShowFileFinder(open, text);
        } catch (const Exception& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    const TOpenFileCallback open = [](const std::string&) {};
    const TGetTextCallback text = [](const std::string&, std::string&) {};
    EXPECT_EQ(message(open, nullptr), "FileFinder: B01.");
    EXPECT_EQ(message(nullptr, text), "FileFinder: B02.");
    // With both missing, the text callback is the one reported, so it is checked first.
    EXPECT_EQ(message(nullptr, nullptr), "FileFinder: B01.");
}

TEST_F(LirnaFinderTest, TheMainWindowsCommandsOpenTheSearch)
{
    // The fixture's own dialog goes away, so the one met below can only come from the command.
    finder_.reset();
    for (const char* name : {"MFindInFiles", "MFileFinder"}) {
        QAction* command = form_->Action(name);
        ASSERT_NE(command, nullptr);
        EXPECT_TRUE(command->isEnabled());
        bool shown = false;
        // Set up before the command is triggered, because the trigger does not return until the
        // dialog closes. The handler closes whatever window it gets, even a wrong one, or the test
        // would hang.
        ov::test::WhenModal([&](QWidget* modal) {
            auto* finder = dynamic_cast<TfFileFinder*>(modal);
            shown = finder != nullptr;
            if (finder != nullptr) {
                finder->de()->setText(QString::fromStdString(folder_.Path().string()));
                finder->eQuery()->setText("akwarium");
                QTest::mouseClick(finder->bFind(), Qt::LeftButton);
                EXPECT_EQ(finder->Results(), (Files {folder_ / "ryba.pdf"}));
            }
            modal->close();
        });
        command->trigger();
        EXPECT_TRUE(shown) << name;
    }
    EXPECT_EQ(form_->Action("MFileFinder")->shortcut(), QKeySequence("Alt+F7"));
}

TEST_F(LirnaFinderTest, TheMainWindowReadsEveryKindOfDocumentAsText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"kot.rtf", "Kot Filemon śpi na kanapie."},
        {"pies.txt", "Żółw też tu mieszka."},
        {"ptak.html", "Wróbel i kot siedzą na płocie."},
        {"ryba.pdf", "Złota rybka pływa w akwarium."},
        {"sub/mysz.txt", "Mysz ucieka przed kotem."},
    };
    for (const auto& [name, words] : cases) {
        std::string text;
        form_->ExtractText(folder_ / name, text);
        EXPECT_NE(text.find(words), std::string::npos) << name << ": " << text;
    }
    // Texts in UTF-8, as Linux programs write them, and UTF-16 are read as they are opened.
    const std::pair<const char*, std::string> unicode[] = {
        {"utf8.txt", "Łódź i Źródło\n"},
        {"utf16.txt", std::string("\xFF\xFE\x41\x01\xF3\x00\x64\x00\x7A\x01", 10)},
    };
    // The UTF-16 text is given with its length, 10, because it holds zero bytes that would end it
    // early as a C string.
    for (const auto& [name, bytes] : unicode) {
        ov::test::WriteWholeFile(folder_ / name, bytes);
        std::string text;
        form_->ExtractText(folder_ / name, text);
        // One side is made a std::string so that the characters are compared and not the two
        // pointers.
        EXPECT_NE(text.find(name == std::string("utf8.txt") ? "Łódź i Źródło" : "Łódź"), std::string::npos)
            << name << ": " << text;
    }
    // The old content must be replaced and not added to: the check below allows only blanks, page
    // breaks and line ends, so a leftover "old" would fail it.
    std::string text = "old";
    form_->ExtractText(folder_ / "obraz.pdf", text);
    EXPECT_EQ(text.find_first_not_of(" \f\r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace ov::lirna
