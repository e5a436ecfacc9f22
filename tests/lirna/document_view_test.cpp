// The document window's view driven as a person would: layouts remembered for the next window,
// the banner over a header or footer, the style keys, and links: typed addresses become links,
// and a click opens a link only as its target allows.
#include <sys/stat.h>

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "engine/editor/gutter.h"
#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/page_dump.h"
#include "engine/layout/paint_view.h"
#include "engine/layout/virt_page.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "lirna/hyperlinks.h"
#include "platform/core/unicode.h"
#include "suite/store.h"
#include "tests/lirna/lirna_window_fixture.h"
#include "tests/platform/core/temp_folder.h"

namespace ov::lirna {
namespace {

using test::LirnaChromeTest;

class LirnaDocumentViewTest : public LirnaChromeTest {
protected:
    void TearDown() override
    {
        LirnaChromeTest::TearDown();
        StoreWriteInteger(7, "PageLayout", "OVL");
        StoreWriteBool(false, "DetectHyperlinks", "main");
    }
};

TEST_F(LirnaDocumentViewTest, LayoutModesAreRememberedForTheNextWindow)
{
    StoreWriteInteger(7, "PageLayout", "OVL");
    TWPMDIChild* first = NewDocument();
    ASSERT_NE(first, nullptr);
    TWPRichText& editor = first->WPRichText1();
    EXPECT_EQ(editor.LayoutMode(), 7);
    EXPECT_TRUE(editor.ViewOptions() & wpview::CenterPaintPages);
    EXPECT_TRUE(form_->Action("PageLayout1")->isChecked());

    // "Normalny" of the View menu acts on the active window.
    form_->Action("NormalLayout1")->trigger();
    EXPECT_EQ(editor.LayoutMode(), 0);
    EXPECT_FALSE(editor.ViewOptions() & wpview::CenterPaintPages);
    EXPECT_EQ(StoreReadInteger("PageLayout", "OVL", -1, false), 0);
    EXPECT_TRUE(form_->Action("NormalLayout1")->isChecked());
    EXPECT_FALSE(form_->Action("PageLayout1")->isChecked());
    ov::test::KeepShot(form_.get(), "lirna-layout-standard.png");

    TWPMDIChild* second = NewDocument();
    EXPECT_EQ(second->WPRichText1().LayoutMode(), 0);

    // Page breaks in the standard view: stored, and the centring left as it was.
    second->WPRichText1().SetViewOptions(second->WPRichText1().ViewOptions() | wpview::CenterPaintPages);
    second->ALayoutStandardBreak->trigger();
    EXPECT_EQ(second->WPRichText1().LayoutMode(), 3);
    EXPECT_TRUE(second->WPRichText1().ViewOptions() & wpview::CenterPaintPages);
    EXPECT_EQ(StoreReadInteger("PageLayout", "OVL", -1, false), 3);
    // A stored 3 leaves a new window as the editor makes it.
    TWPMDIChild* third = NewDocument();
    EXPECT_EQ(third->WPRichText1().LayoutMode(), 7);

    form_->Action("PageLayout1")->trigger();
    EXPECT_EQ(third->WPRichText1().LayoutMode(), 7);
    EXPECT_EQ(StoreReadInteger("PageLayout", "OVL", -1, false), 7);
}

TEST_F(LirnaDocumentViewTest, TheViewMenusTickedLayoutIsTheNewWindows)
{
    TWPMDIChild* first = NewDocument();
    ASSERT_NE(first, nullptr);
    form_->Action("NormalLayout1")->trigger();
    // A layout the remembered setting does not choose (page breaks) leaves the View menu's
    // tick to decide.
    StoreWriteInteger(3, "PageLayout", "OVL");
    TWPMDIChild* second = NewDocument();
    EXPECT_EQ(second->WPRichText1().LayoutMode(), 0);
    EXPECT_TRUE(form_->Action("NormalLayout1")->isChecked());
    form_->Action("PageLayout1")->trigger();
    EXPECT_EQ(second->WPRichText1().LayoutMode(), 7);
    StoreWriteInteger(3, "PageLayout", "OVL");
    // With no window left, the tick stays where the last one had it.
    for (TWPMDIChild* child : form_->Children()) child->parentWidget()->close();
    QTest::qWait(20);
    ASSERT_TRUE(form_->Children().empty());
    TWPMDIChild* third = NewDocument();
    EXPECT_EQ(third->WPRichText1().LayoutMode(), 7);
    EXPECT_TRUE(form_->Action("PageLayout1")->isChecked());
}

TEST_F(LirnaDocumentViewTest, TheWindowMenuListsTheDocumentWindows)
{
    QMenu* menu = form_->WindowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title().toStdString(), "O&kno");
    // The window items: their captions without the number key, and which is ticked.
    auto items = [menu] {
        std::vector<std::pair<std::string, bool>> found;
        for (QAction* action : menu->actions())
            if (action->isCheckable())
                found.emplace_back(action->text().toStdString().substr(3), action->isChecked());
        return found;
    };
    EXPECT_TRUE(items().empty());
    TWPMDIChild* first = NewDocument();
    TWPMDIChild* second = NewDocument();
    ASSERT_TRUE(first && second);
    using TItems = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(items(), (TItems {{"Bez nazwy 1", false}, {"Bez nazwy 2", true}}));
    // A new name renames its item.
    const ov::test::TempFolder folder("lirna_window_menu");
    first->WPRichText1().SetLastFileName(folder / "list.rtf");
    EXPECT_EQ(items(), (TItems {{"list.rtf", false}, {"Bez nazwy 2", true}}));
    // An item brings its window to the front.
    for (QAction* action : menu->actions())
        if (action->text().endsWith("list.rtf")) {
            action->trigger();
            break;
        }
    QTest::qWait(20);
    EXPECT_EQ(form_->ActiveChild(), first);
    EXPECT_EQ(items(), (TItems {{"list.rtf", true}, {"Bez nazwy 2", false}}));
    // A closed window leaves the list.
    first->parentWidget()->close();
    QTest::qWait(20);
    EXPECT_EQ(items(), (TItems {{"Bez nazwy 2", true}}));
    EXPECT_NE(menu->findChild<QAction*>("MCascade"), nullptr);
}

TEST_F(LirnaDocumentViewTest, ZoomAndGutterItemsActOnTheActiveWindow)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    form_->Action("ZoomFull1")->trigger();
    EXPECT_EQ(editor.AutoZoom(), wpAutoZoomFullPage);
    form_->Action("ZoomWidth1")->trigger();
    EXPECT_EQ(editor.AutoZoom(), wpAutoZoomWidth);
    form_->Action("Zoom1001")->trigger();
    EXPECT_EQ(editor.AutoZoom(), wpAutoZoomOff);
    EXPECT_EQ(editor.Zooming(), 100);
    QTest::qWait(30);
    EXPECT_EQ(form_->CBScale()->currentText().toStdString(), "100%");
    EXPECT_FALSE(child->WPGutter1->isVisible());
    form_->Action("ShowGutter1")->trigger();
    EXPECT_TRUE(child->WPGutter1->isVisible());
    EXPECT_TRUE(form_->Action("ShowGutter1")->isChecked());
    form_->Action("ShowGutter1")->trigger();
    EXPECT_FALSE(child->WPGutter1->isVisible());
    EXPECT_FALSE(form_->Action("ShowGutter1")->isChecked());
}

// Undo and redo that take the caret into the header and out of it: the window shows which text the
// next key goes into, as the View menu's commands do.
TEST_F(LirnaDocumentViewTest, UndoIntoTheHeaderShowsTheHeaderBeingEdited)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    // Typed, and in the text once the editor has taken the keys.
    const auto type = [&](const char* text) {
        QTest::keyClicks(&editor, text);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Utf16ToUtf8(editor.TextCursor().GetActiveBlock()->PeekFirstPar()->Text()) == text; }, 2000));
    };
    type("Tekst");
    form_->Action("EditHeader1")->trigger();
    type("Naglowek");
    form_->Action("EditBody1")->trigger();
    QTest::qWait(30);
    ASSERT_EQ(editor.WorkOnText(), 0);
    ASSERT_FALSE(child->InfoPanel->isVisible());
    // The header's typing is the step before: undone, the caret is in the header.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(30);
    ASSERT_EQ(editor.WorkOnText(), 1);
    EXPECT_TRUE(child->InfoPanel->isVisible());
    EXPECT_EQ(child->LInfo->text().toStdString(), "T R Y B   E D Y C J I   N A G Ł Ó W K A");
    EXPECT_TRUE(form_->Action("EditHeader1")->isChecked());
    EXPECT_FALSE(form_->Action("EditBody1")->isChecked());
    ov::test::KeepShot(form_.get(), "lirna-undo-into-header.png");
    // The body's typing is the step before that: undone, the caret and the window are back in it.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(30);
    EXPECT_EQ(editor.WorkOnText(), 0);
    EXPECT_FALSE(child->InfoPanel->isVisible());
    EXPECT_TRUE(form_->Action("EditBody1")->isChecked());
    // Redone, step by step: one of them takes the caret into the header again; the window follows
    // each.
    bool header = false;
    for (int32_t step = 0; step < 2; ++step) {
        form_->Action("wpaRedo")->trigger();
        QTest::qWait(30);
        const int32_t kind = editor.WorkOnText();
        header = header || kind == 1;
        EXPECT_EQ(child->InfoPanel->isVisible(), kind == 1) << step;
        EXPECT_EQ(form_->Action("EditHeader1")->isChecked(), kind == 1) << step;
        EXPECT_EQ(form_->Action("EditBody1")->isChecked(), kind == 0) << step;
    }
    EXPECT_TRUE(header);
}

TEST_F(LirnaDocumentViewTest, TheBannerSaysWhenAHeaderOrFooterIsEdited)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    EXPECT_FALSE(child->InfoPanel->isVisible());
    form_->Action("EditHeader1")->trigger();
    QTest::qWait(30);
    EXPECT_EQ(child->WPRichText1().WorkOnText(), 1);
    EXPECT_TRUE(child->InfoPanel->isVisible());
    EXPECT_EQ(child->LInfo->text().toStdString(), "T R Y B   E D Y C J I   N A G Ł Ó W K A");
    EXPECT_TRUE(child->AEditHeader->isChecked());
    EXPECT_TRUE(form_->Action("EditHeader1")->isChecked());
    QTest::keyClicks(&child->WPRichText1(), "Naglowek");
    QTest::keyClick(&child->WPRichText1(), Qt::Key_End);
    QTest::qWait(30);
    ov::test::KeepShot(form_.get(), "lirna-header-banner.png");

    form_->Action("EditFooter1")->trigger();
    EXPECT_EQ(child->LInfo->text().toStdString(), "T R Y B   E D Y C J I   S T O P K I");
    EXPECT_FALSE(form_->Action("EditHeader1")->isChecked());
    EXPECT_TRUE(form_->Action("EditFooter1")->isChecked());
    form_->Action("EditBody1")->trigger();
    EXPECT_EQ(child->WPRichText1().WorkOnText(), 0);
    EXPECT_FALSE(child->InfoPanel->isVisible());
    EXPECT_TRUE(child->AEditBody->isChecked());
}

TEST_F(LirnaDocumentViewTest, ANewNameRenamesTheWindowAndMovesItsBackup)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    // Never written: a new name leaves nothing behind and the first backup takes it.
    editor.SetLastFileName("/tmp/lirna-nowhere/pierwszy.rtf");
    EXPECT_EQ(child->windowTitle().toStdString(), "pierwszy.rtf");
    EXPECT_TRUE(child->BackupFileName().empty());
    QTest::keyClicks(&editor, "Tekst");
    QTest::keyClick(&editor, Qt::Key_End);
    ASSERT_TRUE(child->AutoSave());
    const std::string before = child->BackupFileName();
    EXPECT_EQ(std::filesystem::path(before).filename().string().rfind("pierwszy.rtf.", 0), 0u) << before;

    QTest::qWait(5);  // a later time stamp
    editor.SetLastFileName("/tmp/lirna-nowhere/drugi.rtf");
    EXPECT_EQ(child->windowTitle().toStdString(), "drugi.rtf");
    const std::string after = child->BackupFileName();
    EXPECT_EQ(std::filesystem::path(after).filename().string().rfind("drugi.rtf.", 0), 0u) << after;
    EXPECT_FALSE(std::filesystem::exists(before));
    EXPECT_TRUE(std::filesystem::exists(after));
    // Closing the window unsaved removes the moved backup.
    dialogs_.AnswerMessage(TMsgResult::No);
    form_->MDIArea()->closeActiveSubWindow();
    QTest::qWait(30);
    EXPECT_FALSE(std::filesystem::exists(after));
}

TEST_F(LirnaDocumentViewTest, FileNameFieldsShowTheWindowsFile)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    TWPTextObj* nameOnly = editor.InsertTextField("FILENAME", "NAMEONLY");
    TWPTextObj* full = editor.InsertTextField("filename", "FULL");
    TWPTextObj* other = editor.InsertTextField("PAGE", "");
    ASSERT_TRUE(nameOnly && full && other);
    QTest::qWait(30);
    // The text a field shows, as the painter asks for it.
    auto shown = [&](TWPTextObj* field) {
        int32_t width = 0, height = 0;
        TWPTextObj* picture = nullptr;
        bool handled = false;
        std::u16string text;
        editor.Memo().GetTextObjectText(*field->ParentPar, field->GetCharPos(), 0, nullptr, width, height, picture,
                                        nullptr, 0, handled, text);
        return Utf16ToUtf8(text);
    };
    EXPECT_EQ(shown(nameOnly), "Bez nazwy");
    EXPECT_EQ(shown(full), "Bez nazwy");
    const std::string pageText = shown(other);
    EXPECT_NE(pageText, "Bez nazwy");
    editor.SetLastFileName("/tmp/lirna-nowhere/list.rtf");
    EXPECT_EQ(shown(nameOnly), "list.rtf");
    EXPECT_EQ(shown(full), "/tmp/lirna-nowhere/list.rtf");
    EXPECT_EQ(shown(other), pageText);
    QTest::qWait(30);
    ov::test::KeepShot(form_.get(), "lirna-file-name-fields.png");
}

TEST_F(LirnaDocumentViewTest, CopyingDropsTheDocumentsEncodingVariable)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    QTest::keyClicks(&editor, "Kopia");
    QTest::keyClick(&editor, Qt::Key_Home, Qt::ShiftModifier);
    editor.RTFVariables().SetText("DocumentEncoding", "windows-1250");
    editor.RTFVariables().SetText("Autor", "Jan");
    QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
    QTest::qWait(20);
    EXPECT_EQ(editor.RTFVariables().Find("documentencoding", false), nullptr);
    EXPECT_NE(editor.RTFVariables().Find("Autor", false), nullptr);
}

TEST_F(LirnaDocumentViewTest, CtrlShiftDigitAppliesAStyleOfTheDocument)
{
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}{\\stylesheet{\\s0 Normal;}";
    for (int i = 1; i <= 10; ++i)
        rtf += "{\\s" + std::to_string(i) + "\\fs" + std::to_string(20 + 2 * i) + " Styl " + std::to_string(i) + ";}";
    rtf += "}\\pard\\s0 Akapit\\par}";
    ASSERT_TRUE(editor.LoadFromString(rtf, "RTF"));
    editor.setFocus();
    QTest::qWait(30);
    auto styleAfter = [&](Qt::Key key) {
        QTest::keyClick(&editor, key, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::qWait(10);
        return editor.CurrentStyleName();
    };
    const std::string second = styleAfter(Qt::Key_2);
    EXPECT_FALSE(second.empty());
    EXPECT_NE(second, styleAfter(Qt::Key_1));
    const std::string eleventh = styleAfter(Qt::Key_0);
    EXPECT_NE(eleventh, second);
    // Index 10 is the eleventh style: with Normal and ten more that is "Styl 10".
    EXPECT_EQ(eleventh, "Styl 10");
}

TEST(LirnaHyperlinks, TargetsGetTheirSchemeAndTheDecision)
{
    struct TCase {
        const char* Text;
        const char* Target;
        TLinkDecision Decision;
    };
    const TCase cases[] = {
        {"www.orvella.pl", "http://www.orvella.pl", TLinkDecision::Open},
        {"WWW.Orvella.pl", "http://WWW.Orvella.pl", TLinkDecision::Open},
        {"ftp.orvella.pl/pub", "ftp://ftp.orvella.pl/pub", TLinkDecision::Open},
        {"ssl.orvella.pl", "https://ssl.orvella.pl", TLinkDecision::Open},
        {"jan@orvella.pl", "mailto:jan@orvella.pl", TLinkDecision::Open},
        {"HTTPS://orvella.pl", "HTTPS://orvella.pl", TLinkDecision::Open},
        {"mailto:jan@orvella.pl", "mailto:jan@orvella.pl", TLinkDecision::Open},
        {"notatki.txt", "notatki.txt", TLinkDecision::Ask},
        {"file:///tmp/notatki.txt", "file:///tmp/notatki.txt", TLinkDecision::Ask},
        {"smb://serwer/dział", "smb://serwer/dział", TLinkDecision::Ask},
        {"javascript:alert(1)", "javascript:alert(1)", TLinkDecision::Ask},
        {"instaluj.sh", "instaluj.sh", TLinkDecision::Refuse},
        {"file:///usr/share/applications/x.desktop", "file:///usr/share/applications/x.desktop", TLinkDecision::Refuse},
        {"C:\\Program\\setup.EXE", "C:\\Program\\setup.EXE", TLinkDecision::Refuse},
        {"file:///bin/sh", "file:///bin/sh", TLinkDecision::Refuse},
        // A host name decides before an "@" in the path, and blanks around an address are no
        // part of it; a mail address has its "@" before any "/".
        {"www.example.pl/@firma", "http://www.example.pl/@firma", TLinkDecision::Open},
        {"WWW.example.pl/profil/@jan", "http://WWW.example.pl/profil/@jan", TLinkDecision::Open},
        {" www.example.pl/oferta", "http://www.example.pl/oferta", TLinkDecision::Open},
        {"\tjan@example.pl \r\n", "mailto:jan@example.pl", TLinkDecision::Open},
        {" https://example.pl ", "https://example.pl", TLinkDecision::Open},
        {"strona/@firma.html", "strona/@firma.html", TLinkDecision::Ask},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(HyperlinkTarget(c.Text), c.Target) << c.Text;
        EXPECT_EQ(DecideHyperlink(HyperlinkTarget(c.Text)), c.Decision) << c.Text;
    }
    // A program without an extension is known by its permission to run.
    const ov::test::TempFolder folder("lirna_links");
    const std::string program = folder / "uruchom";
    std::ofstream(program) << "#!/bin/sh\n";
    EXPECT_EQ(DecideHyperlink(program), TLinkDecision::Ask);
    ::chmod(program.c_str(), 0755);
    EXPECT_EQ(DecideHyperlink(program), TLinkDecision::Refuse);
    EXPECT_EQ(DecideHyperlink("file://" + program), TLinkDecision::Refuse);
}

// The hyperlink markers of the document's body.
int CountLinkMarkers(TWPRichText& editor)
{
    int count = 0;
    for (TParagraph* par = editor.BodyText()->PeekFirstPar(); par != nullptr; par = par->NextInTree())
        for (int32_t pos = 0; pos < par->CharCount(); ++pos)
            if (const auto* object = dynamic_cast<const TWPTextObj*>(par->ObjectAt(pos)))
                if (object->ObjType == wpobjHyperlink) ++count;
    return count;
}

// Clicks the middle of the character at pos of the caret's paragraph: between the caret's
// places before and after it.
void ClickCharacter(TWPRichText& editor, int32_t pos)
{
    TParagraph* par = editor.TextCursor().CaretPar();
    int32_t x = 0, y = 0, w = 0, h = 0, after = 0;
    ASSERT_TRUE(editor.GetCharRect(par, pos + 1, after, y, w, h, true));
    ASSERT_TRUE(editor.GetCharRect(par, pos, x, y, w, h, true));
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint((x + after) / 2, y + h / 2));
    QTest::qWait(30);
}

TEST_F(LirnaDocumentViewTest, TypedAddressesBecomeLinksThatOpenOnAClick)
{
    form_->DetectHyperlinks = true;
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->HyperlinkMode());
    TWPRichText& editor = child->WPRichText1();
    QTest::keyClicks(&editor, "Strona www.orvella.pl i poczta jan@orvella.pl");
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(CountLinkMarkers(editor), 4);
    // The caret stayed where the typing goes on: the new paragraph.
    QTest::keyClicks(&editor, "Dalej");
    QTest::keyClick(&editor, Qt::Key_Space);
    QTest::qWait(50);
    EXPECT_EQ(CountLinkMarkers(editor), 4);  // nothing wrapped twice
    EXPECT_EQ(Utf16ToUtf8(editor.TextCursor().CaretPar()->Text()), "Dalej ");
    ov::test::KeepShot(form_.get(), "lirna-typed-links.png");

    // Back in the first paragraph, a click on each link opens its address.
    QTest::keyClick(&editor, Qt::Key_Up);
    QTest::keyClick(&editor, Qt::Key_Home);
    QTest::qWait(30);
    const std::u16string first(editor.TextCursor().CaretPar()->Text());
    ClickCharacter(editor, int32_t(first.find(u"orvella")));
    ASSERT_EQ(opener_.Opened.size(), 1u);
    EXPECT_EQ(opener_.Opened[0], "url:http://www.orvella.pl");
    ClickCharacter(editor, int32_t(first.find(u"jan@")) + 1);
    ASSERT_EQ(opener_.Opened.size(), 2u);
    EXPECT_EQ(opener_.Opened[1], "url:mailto:jan@orvella.pl");
    EXPECT_TRUE(dialogs_.Questions().empty());
}

// Each word typed after an address runs the detection again: the address stays one link, and
// the link's target carries its scheme, which is what the writers save.
TEST_F(LirnaDocumentViewTest, WordsTypedAfterAnAddressLeaveItOneLinkWithItsScheme)
{
    form_->DetectHyperlinks = true;
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    QTest::keyClicks(&editor, "jan@example.pl a b c");
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "Strona www.example.pl a b c");
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(CountLinkMarkers(editor), 4);
    std::vector<std::string> targets;
    for (TParagraph* par = editor.BodyText()->PeekFirstPar(); par != nullptr; par = par->NextInTree())
        for (int32_t pos = 0; pos < par->CharCount(); ++pos)
            if (const auto* object = dynamic_cast<const TWPTextObj*>(par->ObjectAt(pos)))
                if (object->ObjType == wpobjHyperlink && (object->Mode & wpobjmode::OpeningTag))
                    targets.push_back(object->GetSource());
    EXPECT_EQ(targets, (std::vector<std::string> {"mailto:jan@example.pl", "http://www.example.pl"}));
}

// The body's first paragraph with "#" for each object in it.
std::string MarkedTextOf(TWPRichText& editor)
{
    std::u16string text(editor.BodyText()->PeekFirstPar()->Text());
    for (int32_t pos = 0; pos < int32_t(text.size()); ++pos)
        if (editor.BodyText()->PeekFirstPar()->ObjectAt(pos) != nullptr) text[size_t(pos)] = u'#';
    return Utf16ToUtf8(text);
}

// A typed link whose address is changed in "Edytuj odnośnik": the dialog shows the address it has,
// the new one is saved and followed, and the change is one undo step after the typing before it.
TEST_F(LirnaDocumentViewTest, ATypedLinkGivenANewAddressIsSavedAndFollowedThereAndUndoneInOneStep)
{
    form_->DetectHyperlinks = true;
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    QTest::keyClicks(&editor, "Adres www.stary.pl oraz");
    QTest::qWait(50);
    ASSERT_EQ(CountLinkMarkers(editor), 2);
    // Into the link with the keys: the typing before is a step of its own.
    const std::u16string typed(editor.TextCursor().CaretPar()->Text());
    QTest::keyClick(&editor, Qt::Key_Home);
    for (size_t n = 0; n < typed.find(u"stary"); ++n) QTest::keyClick(&editor, Qt::Key_Right);
    QTest::qWait(30);
    ASSERT_NE(editor.CurrentHyperlink(), nullptr);
    dialogs_.AnswerText(" www.nowy.pl/cennik");
    form_->Action("wpaEditHyperlink")->trigger();
    QTest::qWait(30);
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].FileName, "www.stary.pl");
    EXPECT_EQ(CountLinkMarkers(editor), 2);
    const std::string rtf = editor.SaveToString("RTF");
    EXPECT_NE(rtf.find("HYPERLINK http://www.nowy.pl/cennik}"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("HYPERLINK http://www.stary.pl"), std::string::npos) << rtf;
    const std::string html = editor.SaveToString("HTML");
    EXPECT_NE(html.find("<a href=\"http://www.nowy.pl/cennik\">www.stary.pl</a>"), std::string::npos) << html;
    ClickCharacter(editor, int32_t(typed.find(u"stary")));
    ASSERT_EQ(opener_.Opened.size(), 1u);
    EXPECT_EQ(opener_.Opened[0], "url:http://www.nowy.pl/cennik");
    // Asked again, the dialog shows the new address.
    dialogs_.AnswerCancel();
    form_->Action("wpaEditHyperlink")->trigger();
    ASSERT_EQ(dialogs_.Questions().size(), 2u);
    EXPECT_EQ(dialogs_.Questions()[1].FileName, "www.nowy.pl/cennik");

    // Ctrl+Z takes back the new address and nothing else: the words typed before it stay.
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(30);
    EXPECT_EQ(MarkedTextOf(editor), "Adres #www.stary.pl# oraz");
    const std::string undone = editor.SaveToString("RTF");
    EXPECT_NE(undone.find("HYPERLINK http://www.stary.pl}"), std::string::npos) << undone;
    EXPECT_EQ(undone.find("nowy"), std::string::npos) << undone;
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    QTest::qWait(30);
    EXPECT_NE(editor.SaveToString("RTF").find("HYPERLINK http://www.nowy.pl/cennik}"), std::string::npos);
}

// A paragraph's text with "#" for each object in it.
std::string MarkedText(TParagraph& par)
{
    std::u16string text(par.Text());
    for (int32_t pos = 0; pos < par.CharCount() && pos < int32_t(text.size()); ++pos)
        if (par.ObjectAt(pos) != nullptr) text[size_t(pos)] = u'#';
    return Utf16ToUtf8(text);
}

// Opening a file finds its addresses once, over the whole text, when the setting asks for it;
// a click on one then opens it, and reopening with the setting off finds none.
TEST_F(LirnaDocumentViewTest, OpenedFilesGetTheirAddressesAsLinksOnce)
{
    const ov::test::TempFolder folder("lirna_links");
    const std::string file = folder / "adresy.rtf";
    ov::test::WriteWholeFile(file, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 "
                                   "Strona www.orvella.pl dla wszystkich.\\par "
                                   "Pisz na jan@orvella.pl albo ftp.orvella.pl/pub\\par "
                                   "Bez adresu.\\par}");
    struct TCase {
        bool Detect;
        int Markers;
    };
    for (const TCase& c : {TCase {true, 6}, TCase {false, 0}}) {
        // A file still open would only come forward: the reopening starts from a closed window.
        for (TWPMDIChild* open : form_->Children()) {
            open->WPRichText1().SetModified(false);
            open->parentWidget()->close();
        }
        QTest::qWait(10);
        form_->DetectHyperlinks = c.Detect;
        TWPMDIChild* child = form_->OpenDocument(file, true, false);
        ASSERT_NE(child, nullptr);
        QTest::qWait(50);
        TWPRichText& editor = child->WPRichText1();
        EXPECT_EQ(child->HyperlinkMode(), c.Detect);
        EXPECT_EQ(CountLinkMarkers(editor), c.Markers) << c.Detect;
        // Each marker pair encloses exactly its address ("#" stands for a marker).
        TParagraph* first = editor.BodyText()->PeekFirstPar();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->NextInTree(), nullptr);
        EXPECT_EQ(MarkedText(*first), c.Detect ? "Strona #www.orvella.pl# dla wszystkich." : "Strona www.orvella.pl dla wszystkich.");
        EXPECT_EQ(MarkedText(*first->NextInTree()),
                  c.Detect ? "Pisz na #jan@orvella.pl# albo #ftp.orvella.pl/pub#" : "Pisz na jan@orvella.pl albo ftp.orvella.pl/pub");
        // Finding links is not an edit of the user's: nothing to ask about on closing.
        EXPECT_FALSE(editor.GetModified());
        EXPECT_EQ(editor.TextCursor().CaretPar(), editor.BodyText()->PeekFirstPar());
        EXPECT_EQ(editor.TextCursor().CaretPos(), 0);
        if (c.Detect) {
            // The links belong to the text as opened: undo has nothing to take back.
            editor.setFocus();
            QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
            QTest::qWait(30);
            EXPECT_EQ(CountLinkMarkers(editor), c.Markers);
            ov::test::KeepShot(form_.get(), "lirna-opened-links.png");
            const std::u16string first(editor.TextCursor().CaretPar()->Text());
            ClickCharacter(editor, int32_t(first.find(u"orvella")));
            ASSERT_EQ(opener_.Opened.size(), 1u);
            EXPECT_EQ(opener_.Opened[0], "url:http://www.orvella.pl");
        }
        child->close();
        QTest::qWait(20);
    }
}

TEST_F(LirnaDocumentViewTest, LinksOfALongDocumentLeaveItsPagesAsAFullLayoutMakesThem)
{
    const ov::test::TempFolder folder("lirna_long_links");
    const std::string file = folder / "dlugi.rtf";
    // Long enough to be laid out in steps after its first screen; every tenth paragraph holds
    // two addresses.
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ";
    for (int i = 0; i < 2000; ++i) {
        rtf += "Akapit " + std::to_string(i) + " ma kilka slow, ktore zawijaja sie w wiersze strony i jeszcze troche.";
        if (i % 10 == 0) rtf += " Strona www.orvella.pl i poczta biuro@orvella.pl.";
        rtf += "\\par ";
    }
    ov::test::WriteWholeFile(file, rtf + "}");
    form_->DetectHyperlinks = true;
    TWPMDIChild* child = form_->OpenDocument(file, true, false);
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    EXPECT_EQ(CountLinkMarkers(editor), 2 * 2 * 200);
    // Opening, the page panel included, left the layout to the event loop: the first screen,
    // then the rest in steps.
    EXPECT_LT(editor.Memo().DisplayedPageCount(), 3);
    EXPECT_EQ(form_->PagePanel()->text().toStdString(), "Strona: 1/1");
    for (int i = 0; i < 3000 && (editor.Memo().LayoutUnfinished() || editor.RTFData()->NeedReformat); ++i)
        QTest::qWait(5);
    ASSERT_FALSE(editor.Memo().LayoutUnfinished());
    const int32_t pages = editor.Memo().DisplayedPageCount();
    ASSERT_GT(pages, 40);
    // The panel's next tick counts them all: the main window's timer of a second.
    QTimer* tick = nullptr;
    for (QTimer* timer : form_->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        if (timer->interval() == 1000 && timer->isActive()) tick = timer;
    ASSERT_NE(tick, nullptr) << "no page panel timer";
    QSignalSpy ticked(tick, &QTimer::timeout);
    ASSERT_TRUE(ticked.wait(30000));
    EXPECT_EQ(form_->PagePanel()->text().toStdString(), "Strona: 1/" + std::to_string(pages));
    auto fullLayout = [&editor] {
        editor.ReformatAll(true, false);
        editor.Memo().FinishLayout();
        return DumpBlockPages(*editor.BodyText());
    };
    const std::string opened = DumpBlockPages(*editor.BodyText());
    EXPECT_EQ(fullLayout(), opened);

    // An address typed on a later page: the blank after it makes the link, and only the pages
    // around it are laid out again.
    TParagraph* par = editor.BodyText()->PeekFirstPar();
    for (int i = 0; i < 1001; ++i) par = par->NextInTree();
    editor.setFocus();
    editor.TextCursor().MoveToParagraph(par, par->CharCount());
    QTest::qWait(30);
    QTest::keyClicks(&editor, " adres www.lirna.pl");
    QTest::qWait(50);
    const TWPBlockPages* laidOut = PeekPagesOf(*editor.BodyText());
    ASSERT_NE(laidOut, nullptr);
    const uint64_t firstPage = laidOut->Pages.front()->Serial, lastPage = laidOut->Pages.back()->Serial;
    QTest::keyClick(&editor, Qt::Key_Space);
    QTest::qWait(50);
    EXPECT_EQ(CountLinkMarkers(editor), 2 * 2 * 200 + 2);
    EXPECT_EQ(MarkedText(*par).substr(MarkedText(*par).size() - 21), "adres #www.lirna.pl# ");
    EXPECT_EQ(laidOut->Pages.front()->Serial, firstPage);
    EXPECT_EQ(laidOut->Pages.back()->Serial, lastPage);
    const std::string typed = DumpBlockPages(*editor.BodyText());
    EXPECT_EQ(fullLayout(), typed);
    editor.SetModified(false);
}

TEST_F(LirnaDocumentViewTest, OtherTargetsAskFirstAndProgramsNeverOpen)
{
    form_->DetectHyperlinks = true;
    TWPMDIChild* child = NewDocument();
    ASSERT_NE(child, nullptr);
    TWPRichText& editor = child->WPRichText1();
    QTest::keyClicks(&editor, "Zobacz ");
    QTest::keyClick(&editor, Qt::Key_End);
    editor.InsertHyperlink(u"notatki", "notatki.txt");
    QTest::keyClicks(&editor, " albo ");
    QTest::keyClick(&editor, Qt::Key_End);
    editor.InsertHyperlink(u"instalator", "file:///tmp/instaluj.sh");
    QTest::qWait(50);
    const std::u16string text(editor.TextCursor().CaretPar()->Text());

    dialogs_.AnswerMessage(TMsgResult::No);
    ClickCharacter(editor, int32_t(text.find(u"notatki")) + 2);
    ASSERT_EQ(dialogs_.Questions().size(), 1u);
    EXPECT_EQ(dialogs_.Questions()[0].Text, "Czy otworzyć odnośnik \"notatki.txt\"?");
    EXPECT_EQ(dialogs_.Questions()[0].Buttons, TMsgButtons::YesNo);
    EXPECT_TRUE(opener_.Opened.empty());
    dialogs_.AnswerMessage(TMsgResult::Yes);
    ClickCharacter(editor, int32_t(text.find(u"notatki")) + 2);
    ASSERT_EQ(opener_.Opened.size(), 1u);
    EXPECT_EQ(opener_.Opened[0], "file:notatki.txt");

    dialogs_.AnswerMessage(TMsgResult::Ok);
    ClickCharacter(editor, int32_t(text.find(u"instalator")) + 2);
    ASSERT_EQ(dialogs_.Questions().size(), 3u);
    EXPECT_NE(dialogs_.Questions()[2].Text.find("/tmp/instaluj.sh"), std::string::npos);
    EXPECT_EQ(dialogs_.Questions()[2].Icon, TMsgIcon::Warning);
    EXPECT_EQ(opener_.Opened.size(), 1u);

    // Without link detection a click on a link only places the caret.
    child->SetHyperlinkMode(false);
    ClickCharacter(editor, int32_t(text.find(u"notatki")) + 2);
    EXPECT_EQ(opener_.Opened.size(), 1u);
    EXPECT_EQ(dialogs_.Questions().size(), 3u);
}

}  // namespace
}  // namespace ov::lirna
