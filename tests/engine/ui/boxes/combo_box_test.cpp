// The selection boxes over a real full editor on the boxes fixture (made by
// tests/data/ui/make_boxes.py), and without an editor as the spreadsheet uses them: lists,
// the size texts, choosing by keys and mouse, Escape, choosing again, keys in the closed box,
// the TrueType mark and the painted lists.
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "engine/editor/set_mode_control.h"
#include "engine/model/data_collection.h"
#include "engine/ui/combo_box.h"
#include "engine/ui/combo_item_painter.h"
#include "engine/ui/font_name_lists.h"
#include "tests/engine/editor/rich_text_support.h"
#include "tests/engine/model/document_dump.h"

#include <unistd.h>

namespace ov {
namespace {

const std::string kFixture = std::string(OV_TEST_DATA) + "/ui/boxes.rtf";

// Lets the list's closing, which is reported after the list is gone, reach the box.
void Settle()
{
    for (int i = 0; i < 4; ++i) test::Settle();
}

void Shot(QWidget& widget, const std::string& name)
{
    widget.grab().save(QString::fromStdString(test::TestOutputFolder() + "/" + name + ".png"));
}

// Opens the list and moves its highlight to the row, as the arrow keys would.
QAbstractItemView& OpenAt(TWPComboBox& box, int row)
{
    box.showPopup();
    Settle();
    QAbstractItemView& view = *box.view();
    view.setCurrentIndex(view.model()->index(row, 0));
    return view;
}

// Chooses the row with Enter in the open list.
void ChooseByKey(TWPComboBox& box, int row)
{
    QTest::keyClick(&OpenAt(box, row), Qt::Key_Return);
    Settle();
}

// Chooses the row with a mouse click in the open list.
void ChooseByMouse(TWPComboBox& box, int row)
{
    QAbstractItemView& view = OpenAt(box, row);
    const QRect item = view.visualRect(view.model()->index(row, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, item.center());
    Settle();
}

int Row(const TWPComboBox& box, const char* text)
{
    return box.findText(QString::fromUtf8(text));
}

class Boxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ed_ = test::ShownRichText(640, 360);
        ASSERT_TRUE(ed_->LoadFromFile(kFixture));
        test::Settle();
        host_ = std::make_unique<QWidget>();
        host_->setGeometry(0, 0, 640, 40);
        fonts_ = new TWPComboBox(host_.get(), cbsPrinterFonts);
        fonts_->setGeometry(4, 4, 220, 26);
        sizes_ = new TWPComboBox(host_.get(), cbsFontSize);
        sizes_->setGeometry(230, 4, 70, 26);
        colors_ = new TWPComboBox(host_.get(), cbsColor);
        colors_->setGeometry(306, 4, 60, 26);
        styles_ = new TWPComboBox(host_.get(), cbsStyleNamesEx);
        styles_->setGeometry(372, 4, 200, 26);
        for (TWPComboBox* box : {fonts_, sizes_, colors_, styles_}) box->SetEditor(ed_.get());
        host_->show();
        test::Settle();
    }

    // Every box shows the editor's state at the caret, as after a caret move.
    void Refresh()
    {
        for (TWPComboBox* box : {fonts_, sizes_, colors_, styles_}) box->RefreshFromEditor();
    }

    // Selects the whole paragraph that starts so, with the keyboard.
    void SelectParagraph(const std::string& start)
    {
        test::MoveTo(*ed_, start);
        QTest::keyClick(ed_.get(), Qt::Key_End, Qt::ShiftModifier);
        test::Settle();
    }

    std::string Dump() { return test::DumpBlock(*ed_->Memo().BodyText(), *ed_->RTFData()->Props()); }

    std::unique_ptr<TWPRichText> ed_;
    std::unique_ptr<QWidget> host_;
    TWPComboBox* fonts_ = nullptr;
    TWPComboBox* sizes_ = nullptr;
    TWPComboBox* colors_ = nullptr;
    TWPComboBox* styles_ = nullptr;
};

TEST_F(Boxes, CaretInBoldHalfPointTextShowsItsSizeAfterTheWholeSize)
{
    test::MoveTo(*ed_, "Pogrubiony", 3);
    Refresh();
    EXPECT_EQ(sizes_->currentText().toStdString(), " 10.5");
    EXPECT_EQ(sizes_->currentIndex(), Row(*sizes_, " 10") + 1);
    EXPECT_EQ(fonts_->currentText().toStdString(), "Liberation Serif");
    // Once in the list; a second refresh finds it rather than adding another.
    Refresh();
    int count = 0;
    for (int i = 0; i < sizes_->count(); ++i) count += sizes_->itemText(i) == QStringLiteral(" 10.5");
    EXPECT_EQ(count, 1);

    test::MoveTo(*ed_, "Kursywa", 2);
    Refresh();
    EXPECT_EQ(sizes_->currentText().toStdString(), " 12");
    test::MoveTo(*ed_, "Kolory", 2);
    Refresh();
    int32_t red = -1;
    ASSERT_TRUE(ed_->RTFData()->Props()->FindColor(0x0000FF, red));
    EXPECT_EQ(colors_->currentText().trimmed().toInt(), red);
    test::MoveTo(*ed_, "Cytat", 2);
    Refresh();
    EXPECT_EQ(styles_->currentText().toStdString(), "Cytat próbny");
}

TEST_F(Boxes, ChosenFontAndSizeAreSavedAndReadBack)
{
    SelectParagraph("Wyśrodkowany");
    const int serif = Row(*fonts_, "Liberation Serif");
    ASSERT_GE(serif, 0);
    ChooseByKey(*fonts_, serif);
    ChooseByMouse(*sizes_, Row(*sizes_, " 14"));
    const std::string rtf = ed_->SaveToString("RTF");
    EXPECT_NE(rtf.find("\\fs28"), std::string::npos);

    auto reread = test::ShownRichText(640, 360);
    ASSERT_TRUE(reread->LoadFromString(rtf, "RTF"));
    test::Settle();
    test::MoveTo(*reread, "Wyśrodkowany", 3);
    std::string font;
    reread->SetModeControl().GetFontName(font);
    EXPECT_EQ(font, "Liberation Serif");
    EXPECT_EQ(reread->SetModeControl().GetFontSize(), 14.0f);
    const std::string dump = test::DumpBlock(*reread->Memo().BodyText(), *reread->RTFData()->Props());
    EXPECT_NE(dump.find("size=14pt color=#000000}Wyśrodkowany"), std::string::npos) << dump;
}

TEST_F(Boxes, EscapeAndClosedBoxKeysApplyNothingChoosingAgainApplies)
{
    SelectParagraph("Kursywa");
    Refresh();
    const std::string before = Dump();
    const int shown = sizes_->currentIndex();

    // Escape after moving the highlight: the box shows what it showed, the text keeps its size.
    QAbstractItemView& view = OpenAt(*sizes_, Row(*sizes_, " 20"));
    Shot(*view.window(), "size_box_open");
    QTest::keyClick(&view, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(sizes_->currentIndex(), shown);
    EXPECT_EQ(Dump(), before);

    // Arrow keys in the closed box move its item and send nothing.
    sizes_->setFocus();
    QTest::keyClick(sizes_, Qt::Key_Down);
    QTest::keyClick(sizes_, Qt::Key_Down);
    Settle();
    EXPECT_NE(sizes_->currentIndex(), shown);
    EXPECT_EQ(Dump(), before);

    // " 10.5" applies ten and a half points (never size 0).
    test::MoveTo(*ed_, "Pogrubiony", 3);
    Refresh();
    SelectParagraph("Kursywa");
    ChooseByKey(*sizes_, Row(*sizes_, " 10.5"));
    EXPECT_NE(Dump().find("size=10.50pt color=#000000}Kursywa"), std::string::npos) << Dump();

    // Choosing the shown item again applies it again, to the new selection.
    int reselected = 0;
    sizes_->OnReselect = [&](QObject*) { ++reselected; };
    ChooseByKey(*sizes_, Row(*sizes_, " 16"));
    EXPECT_EQ(reselected, 0);
    SelectParagraph("Zielony");
    ChooseByKey(*sizes_, Row(*sizes_, " 16"));
    EXPECT_EQ(reselected, 1);
    const std::string after = Dump();
    EXPECT_NE(after.find("size=16pt color=#000000}Kursywa"), std::string::npos) << after;
    EXPECT_NE(after.find("size=16pt color=#008000}Zielony"), std::string::npos) << after;
}

TEST_F(Boxes, TypedSizesApplyAndKeysAfterEscapeStayInTheBox)
{
    // Sizes the list lacks, with a point or a Polish comma, applied with Enter.
    struct Case {
        const char* typed;
        const char* shown;
    };
    for (const Case& c : {Case {"13", "size=13pt"}, Case {"10,5", "size=10.50pt"}, Case {"7.5", "size=7.50pt"}}) {
        SCOPED_TRACE(c.typed);
        SelectParagraph("Kursywa");
        sizes_->setFocus();
        sizes_->lineEdit()->selectAll();
        QTest::keyClicks(sizes_->lineEdit(), QString::fromUtf8(c.typed));
        QTest::keyClick(sizes_->lineEdit(), Qt::Key_Return);
        Settle();
        EXPECT_NE(Dump().find(std::string(c.shown) + " color=#000000}Kursywa"), std::string::npos) << Dump();
        // One Enter, one change: one undo step takes it back.
        ed_->Undo();
        Settle();
        EXPECT_EQ(Dump().find(std::string(c.shown) + " color=#000000}Kursywa"), std::string::npos) << Dump();
    }
    // No size (0): the text keeps its size and the box shows what it showed.
    SelectParagraph("Kursywa");
    Settle();
    const std::string before = Dump();
    const std::string shown = sizes_->currentText().toStdString();
    sizes_->setFocus();
    sizes_->lineEdit()->selectAll();
    QTest::keyClicks(sizes_->lineEdit(), QStringLiteral("0"));
    QTest::keyClick(sizes_->lineEdit(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(sizes_->currentText().toStdString(), shown);

    // Opened with a click and closed with Escape, the box keeps the keys: digits typed then go
    // into the box, not into the text.
    QAbstractItemView& view = OpenAt(*sizes_, Row(*sizes_, " 20"));
    QTest::keyClick(&view, Qt::Key_Escape);
    Settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == sizes_ || focus == sizes_->lineEdit());
    sizes_->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    Settle();
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(sizes_->currentText().toStdString(), "12");
    Shot(*host_, "size_box_typed");
}

TEST_F(Boxes, DontApplyChangesSendsNothing)
{
    SelectParagraph("Kursywa");
    const std::string before = Dump();
    sizes_->DontApplyChanges = true;
    ChooseByKey(*sizes_, Row(*sizes_, " 30"));
    EXPECT_EQ(sizes_->currentText().toStdString(), " 30");
    EXPECT_EQ(Dump(), before);
}

TEST_F(Boxes, OpenListsPaintTheirSamples)
{
    test::MoveTo(*ed_, "Nagłówek", 2);
    Refresh();
    Shot(*host_, "boxes_closed");
    for (auto [box, name] : {std::pair{styles_, "style_box_open"}, std::pair{colors_, "colour_box_open"},
                             std::pair{fonts_, "font_box_open"}}) {
        box->showPopup();
        Settle();
        const QImage image = box->view()->window()->grab().toImage();
        image.save(QString::fromStdString(test::TestOutputFolder() + "/" + name + ".png"));
        box->hidePopup();
        Settle();
        EXPECT_GT(image.height(), 40) << name;
    }
    EXPECT_GE(styles_->findText(QStringLiteral("Nagłówek próbny")), 0);
    EXPECT_GE(styles_->findText(QStringLiteral("Uwaga próbna")), 0);
}

// --- without an editor, as the spreadsheet's tool bar has them ---

// A fontconfig setup of its own: Liberation in TrueType form, the URW fonts in Type 1 form.
class LocalFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureEditorStartup();
        folder_ = std::filesystem::temp_directory_path() / ("ov_boxes_fonts_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string config = (folder_ / "fonts.conf").string();
        std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                 "<dir>/usr/share/fonts/truetype/liberation2</dir>\n"
                                 "<dir>/usr/share/fonts/type1/urw-base35</dir>\n"
                                 "<cachedir>"
                              << (folder_ / "cache").string() << "</cachedir>\n</fontconfig>\n";
        TWPFontNameLists::Global().Assign(InstalledFontFamilies(config));
    }
    void TearDown() override
    {
        TWPFontNameLists::Global().Assign(InstalledFontFamilies());
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
};

// How many pixels of the grey of the TrueType mark lie at the left of the item's row.
int MarkPixels(const QImage& image, const QRect& row)
{
    int n = 0;
    for (int y = row.top(); y <= row.bottom() && y < image.height(); ++y)
        for (int x = row.left(); x < row.left() + 16 && x < image.width(); ++x)
            n += image.pixel(x, y) == qRgb(0x80, 0x80, 0x80);
    return n;
}

TEST_F(LocalFonts, TrueTypeMarkIsOnLiberationNotOnType1)
{
    TWPComboBox trueType(nullptr, cbsTrueTypeFonts);
    EXPECT_GE(trueType.findText(QStringLiteral("Liberation Serif")), 0);
    EXPECT_LT(trueType.findText(QStringLiteral("Nimbus Sans")), 0);

    TWPComboBox screen(nullptr, cbsScreenFonts);
    screen.resize(240, 26);
    screen.show();
    const int liberation = screen.findText(QStringLiteral("Liberation Sans"));
    const int nimbus = screen.findText(QStringLiteral("Nimbus Sans"));
    ASSERT_GE(liberation, 0);
    ASSERT_GE(nimbus, 0);
    screen.showPopup();
    Settle();
    QAbstractItemView& view = *screen.view();
    for (int row : {liberation, nimbus}) {
        view.scrollTo(view.model()->index(row, 0));
        Settle();
        const QImage image = view.viewport()->grab().toImage();
        const QRect rect = view.visualRect(view.model()->index(row, 0));
        if (row == liberation) {
            EXPECT_GT(MarkPixels(image, rect), 10);
            image.save(QString::fromStdString(test::TestOutputFolder() + "/font_marks.png"));
        } else {
            EXPECT_EQ(MarkPixels(image, rect), 0);
        }
    }
    screen.hidePopup();
    Settle();
}

TEST(ListsWithoutEditor, ListAndPaint)
{
    test::EnsureEditorStartup();
    TWPComboBox printer(nullptr, cbsPrinterFonts);
    EXPECT_GE(printer.findText(QStringLiteral("Liberation Sans")), 0);
    for (const char* ce : {"Arial CE", "Courier New CE", "Times New Roman CE"})
        EXPECT_GE(printer.findText(QString::fromUtf8(ce)), 0) << ce;

    TWPComboBox size(nullptr, cbsFontSize);
    ASSERT_EQ(size.count(), 67);
    EXPECT_EQ(size.itemText(0).toStdString(), " 6");
    EXPECT_EQ(size.itemText(66).toStdString(), " 72");
    TWPComboBox html(nullptr, cbsHtmlFontSize);
    EXPECT_EQ(html.count(), 7);

    TWPComboBox colour(nullptr, cbsBKColor);
    ASSERT_EQ(colour.count(), 16);
    EXPECT_EQ(colour.itemText(15).toStdString(), "15");
    uint32_t rgb = 0;
    EXPECT_TRUE(TWPComboItemPainter::FallbackColor(1, rgb));
    EXPECT_EQ(rgb, 0x0000FFu);  // red, in the palette's order of bytes
    EXPECT_FALSE(TWPComboItemPainter::FallbackColor(15, rgb));

    // The program reads the choice itself; with no editor nothing is sent anywhere.
    int changes = 0;
    size.OnChange = [&](QObject*) { ++changes; };
    size.resize(80, 26);
    size.show();
    ChooseByKey(size, Row(size, " 11"));
    EXPECT_EQ(size.currentText().toStdString(), " 11");
    EXPECT_EQ(changes, 1);

    for (auto [box, name] : {std::pair{&printer, "printer_fonts_no_editor"}, std::pair{&size, "size_no_editor"},
                             std::pair{&colour, "colour_no_editor"}}) {
        box->resize(220, 26);
        box->show();
        box->showPopup();
        Settle();
        const QImage image = box->view()->window()->grab().toImage();
        image.save(QString::fromStdString(test::TestOutputFolder() + "/" + name + ".png"));
        EXPECT_GT(image.height(), 40) << name;
        box->hidePopup();
        Settle();
    }
}

TEST(FontNames, CharsetVariantsCollapseIntoTheFamily)
{
    std::vector<std::string> names = {"Arial", "Arial Baltic", "Arial CE", "Arial CYR", "Arial Greek", "Arial TUR",
                                      "arial", "Courier New CE"};
    AddCENamesAndCollapse(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Arial", "Arial CE", "Courier New CE", "Times New Roman CE"}));
}

TEST(SizeBox, SelectValueInsertsMissingNumbersInOrder)
{
    test::EnsureEditorStartup();
    TWPComboBox box(nullptr, cbsFontSizeManual);
    box.addItems({QStringLiteral(" 12"), QStringLiteral(" 14")});
    box.SelectValue(13);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.itemText(1).toStdString(), " 13");
    box.SelectValue(20);
    EXPECT_EQ(box.currentIndex(), 3);
    box.SelectValue(12);
    EXPECT_EQ(box.currentIndex(), 0);
    box.SelectValue(-1);
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST(FontNames, ItemLookupFollowsTheListsChanges)
{
    test::EnsureEditorStartup();
    TWPComboBox box(nullptr, cbsAnyFonts);
    box.addItems({QStringLiteral("Arial"), QStringLiteral("Łódź Sans"), QStringLiteral("arial")});
    EXPECT_EQ(box.FindItem(QStringLiteral("ARIAL")), 0);
    EXPECT_EQ(box.FindItem(QStringLiteral("łódź sans")), 1);
    box.insertItem(0, QStringLiteral("Courier"));
    EXPECT_EQ(box.FindItem(QStringLiteral("arial")), 1);
    box.removeItem(1);
    EXPECT_EQ(box.FindItem(QStringLiteral("Arial")), 2);
    box.setItemText(2, QStringLiteral("Helvetica"));
    EXPECT_EQ(box.FindItem(QStringLiteral("Arial")), -1);
    box.SelectFontName("helvetica");
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_EQ(box.count(), 3);
}

}  // namespace
}  // namespace ov
