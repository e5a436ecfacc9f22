// Tests of the recent-files list: order, limit, duplicates, the file form and the menu.
#include "suite/recent.h"

#include "test_support.h"
#include "tests/support/test_files.h"

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace ov {
namespace {

using test::TempFolder;

std::vector<std::string> Entries(const TRecent& recent)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < recent.Files().Count(); ++i) names.push_back(recent.Files()[i]);
    return names;
}

std::vector<QString> Captions(const QMenu& menu)
{
    std::vector<QString> captions;
    for (QAction* action : menu.actions())
        captions.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

using test::ReadFile;

QAction* ActionCaptioned(QMenu& menu, const QString& caption)
{
    for (QAction* action : menu.actions())
        if (action->text() == caption) return action;
    return nullptr;
}

class RecentTest : public testing::Test {
protected:
    std::string ListFile() const { return folder_ / "lirna_recent.sto"; }
    // A document that exists in the test folder.
    std::string Document(const std::string& name) const
    {
        std::ofstream(folder_ / name) << "x";
        return folder_ / name;
    }

    // First: the menu below is a widget, which needs the application.
    QApplication& app_ = test::App();
    TempFolder folder_ {"recent"};
    QMenu menu_ {QStringLiteral("Otwórz ponownie")};
};

TEST_F(RecentTest, NewestFirstAndAReopenedNameMovesUpWithoutDuplicate)
{
    TRecent recent(&menu_, ListFile());
    recent.AddFile("/dok/a.rtf");
    recent.AddFile("/dok/b.rtf");
    recent.AddFile("/dok/c.rtf");
    recent.AddFile("/DOK/A.RTF");  // the same file, written in other case
    EXPECT_EQ(Entries(recent), (std::vector<std::string> {"/DOK/A.RTF", "/dok/c.rtf", "/dok/b.rtf"}));
    recent.AddFile("/dok/b.rtf");
    EXPECT_EQ(Entries(recent), (std::vector<std::string> {"/dok/b.rtf", "/DOK/A.RTF", "/dok/c.rtf"}));
    EXPECT_EQ(
        Captions(menu_),
        (std::vector<QString> {"/dok/b.rtf", "/DOK/A.RTF", "/dok/c.rtf", "-", QString::fromUtf8("Wyczyść listę")}));
    EXPECT_TRUE(menu_.menuAction()->isVisible());
}

TEST_F(RecentTest, NeverMoreThanFifteenTheOldestGoes)
{
    TRecent recent(&menu_, ListFile());
    for (int i = 1; i <= 16; ++i) recent.AddFile("/dok/plik" + std::to_string(i) + ".rtf");
    ASSERT_EQ(recent.Files().Count(), TRecent::MaxCount);
    EXPECT_EQ(recent.Files()[0], "/dok/plik16.rtf");
    EXPECT_EQ(recent.Files()[14], "/dok/plik2.rtf");
    EXPECT_EQ(recent.Files().IndexOf("/dok/plik1.rtf"), -1);
    EXPECT_EQ(menu_.actions().size(), TRecent::MaxCount + 2);
}

TEST_F(RecentTest, ListFileIsOnePathPerLineNewestFirstAndLoadsBack)
{
    {
        TRecent recent(&menu_, ListFile());
        recent.AddFile("/dok/stary.rtf");
        recent.AddFile("/home/ala/Moje dokumenty/zażółć & co.rtf");
    }
    EXPECT_EQ(ReadFile(ListFile()), "/home/ala/Moje dokumenty/zażółć & co.rtf\r\n/dok/stary.rtf\r\n");
    QMenu other;
    TRecent again(&other, ListFile());
    EXPECT_EQ(Entries(again),
              (std::vector<std::string> {"/home/ala/Moje dokumenty/zażółć & co.rtf", "/dok/stary.rtf"}));
    // A "&" in a path is shown, not taken as a shortcut mark.
    EXPECT_EQ(other.actions()[0]->text(), QString::fromUtf8("/home/ala/Moje dokumenty/zażółć && co.rtf"));
}

TEST_F(RecentTest, ClearingHidesTheMenuAndTheEmptyListIsWritten)
{
    {
        TRecent recent(&menu_, ListFile());
        recent.AddFile("/dok/a.rtf");
        QAction* clear = ActionCaptioned(menu_, QString::fromUtf8("Wyczyść listę"));
        ASSERT_NE(clear, nullptr);
        clear->trigger();
        EXPECT_EQ(recent.Files().Count(), 0);
        EXPECT_TRUE(menu_.actions().isEmpty());
        EXPECT_FALSE(menu_.menuAction()->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_TRUE(std::filesystem::exists(ListFile()));
    EXPECT_EQ(ReadFile(ListFile()), "");
}

TEST_F(RecentTest, ClickingAnEntryOpensItOrDropsAVanishedFile)
{
    TRecent recent(&menu_, ListFile());
    std::vector<std::string> opened;
    std::vector<std::string> messages;
    recent.OnMessage = [&](const std::string& text) { messages.push_back(text); };
    const std::string kept = Document("jest.rtf");
    const std::string gone = folder_ / "usuniety.rtf";
    recent.AddFile(gone);
    recent.AddFile(kept);

    // Without an open callback a click does nothing at all.
    ActionCaptioned(menu_, QString::fromStdString(gone))->trigger();
    EXPECT_EQ(recent.Files().Count(), 2);
    EXPECT_TRUE(messages.empty());

    recent.OnOpen = [&](const std::string& name, bool showMessages, bool isRecovery) {
        EXPECT_TRUE(showMessages);
        EXPECT_FALSE(isRecovery);
        opened.push_back(name);
    };
    ActionCaptioned(menu_, QString::fromStdString(kept))->trigger();
    EXPECT_EQ(opened, std::vector<std::string> {kept});

    ActionCaptioned(menu_, QString::fromStdString(gone))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(opened, std::vector<std::string> {kept});
    EXPECT_EQ(messages, std::vector<std::string> {"Wskazany plik nie istnieje."});
    EXPECT_EQ(Entries(recent), std::vector<std::string> {kept});
    EXPECT_EQ(ActionCaptioned(menu_, QString::fromStdString(gone)), nullptr);
}

TEST_F(RecentTest, ASaveThatFailsAtTheEndDoesNotBreakTheEnd)
{
    const std::string unwritable = folder_ / "brak/lirna_recent.sto";
    {
        TRecent recent(&menu_, unwritable);
        recent.AddFile("/dok/a.rtf");
        EXPECT_ANY_THROW(recent.Save());
    }  // the destructor swallows the same failure
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST_F(RecentTest, AnUnreadableListFileStartsEmpty)
{
    std::filesystem::create_directories(ListFile());  // a folder where the file should be
    TRecent recent(&menu_, ListFile());
    EXPECT_EQ(recent.Files().Count(), 0);
    EXPECT_FALSE(menu_.menuAction()->isVisible());
}

TEST_F(RecentTest, DefaultListFileIsNamedAfterTheProgramInThePerUserFolder)
{
    test::ScopedEnv config("XDG_CONFIG_HOME", folder_.Path().c_str());
    TRecent recent(nullptr, "");
    EXPECT_EQ(recent.FileName(), folder_ / "Talvo Software/Orvella/test_suite_recent.sto");
}

}  // namespace
}  // namespace ov
