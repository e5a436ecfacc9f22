// Pages painted through the Qt canvas, compared with reference PNG images in
// tests/data/layout/png. The documents are built here; the references were painted by this
// program once (OV_WRITE_PNG_REFS=1, see tests/data/layout/make_png_references.sh) and looked
// at before they were committed. A page matches when no more than 0.01% of its pixels differ
// by more than 64 in a colour channel: room for a different rasteriser's edge pixels, not for
// a missing underline or a line moved by one pixel (the last test shows that such a fault is
// caught). It sits beside ov_render because it reaches across the layers (layout and Qt).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/layout/page_paint_state.h"
#include "engine/model/attr_cache.h"
#include "engine/model/engine_tables.h"
#include "engine/model/image_object.h"
#include "engine/model/number_styles.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_header.h"
#include "engine/model/text_obj.h"
#include "platform/qt/qt_image_canvas.h"

namespace ov {
namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "test_paint_png";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// A document laid out on a Qt reference canvas at 600 dpi, as the editor lays it out.
class QtDoc {
public:
    QtDoc() : reference(TSize {16, 16}, 600, 600), env(&reference, 600, 96)
    {
        engine = std::make_unique<TWPRTFEnginePaint>();
        doc = engine->RTFData();
        doc->Props()->SetEnvironment(&env);
        doc->Props()->UpdateResolution(false);
        body = engine->BodyText();
    }
    ~QtDoc() { engine.reset(); }

    uint32_t Word(TWPCharAttrRecord r) { return r.Mask ? uint32_t(doc->Props()->AttrCache().AddRecord(r)) : 0; }
    uint32_t Style(uint32_t styleOn, int32_t size = 0)
    {
        TWPCharAttrRecord r;
        if (size) r.Set(WPAT::CharFontSize, uint16_t(size));
        r.Set(WPAT::CharStyleMask, uint16_t(styleOn));
        r.Set(WPAT::CharStyleON, uint16_t(styleOn));
        return Word(r);
    }
    TParagraph* Par(std::u16string_view text, uint32_t word = 0, TWPRTFDataBlock* block = nullptr)
    {
        TWPRTFDataBlock* b = block ? block : body;
        TParagraph* p = b->PeekFirstPar() ? b->AppendPar(true) : b->GetFirstPar();
        p->AppendText(text, word);
        p->IncludeState(wpps::NeedsReformat);
        return p;
    }
    void Layout()
    {
        engine->SetActiveText(body);
        engine->ReformatAll(true, false);
    }
    std::vector<std::unique_ptr<TWPVirtPage>>& Pages() { return PagesOf(*body).Pages; }

    // Page k painted at 96 dpi, as printed or exported (modes) or on the desk.
    QImage PaintPage(size_t k, uint32_t modes = 0)
    {
        TWPVirtPage& page = *Pages().at(k);
        const int32_t w = MulDiv(page.PageWidth, 96, 1440), h = MulDiv(page.PageHeight, 96, 1440);
        TQtImageCanvas image(TSize {w, h}, 96, 96);
        engine->PaintPage(-1, 0, 0, w, h, image, modes, 96, 96, -1, -1, 16, &page);
        EXPECT_EQ(engine->LastPaintLineExceptions, 0);
        return image.Image().copy();
    }

    TQtImageCanvas reference;
    TWPMeasureEnvironment env;
    std::unique_ptr<TWPRTFEnginePaint> engine;
    TWPRTFDataCollection* doc = nullptr;
    TWPRTFDataBlock* body = nullptr;
};

struct Difference {
    int64_t pixels = 0;  // pixels differing by more than 64 in a channel
    int64_t allowed = 0;
    bool sizeDiffers = false;
    bool Matches() const { return !sizeDiffers && pixels <= allowed; }
};

Difference Compare(const QImage& painted, const QImage& reference)
{
    Difference d;
    if (painted.size() != reference.size()) {
        d.sizeDiffers = true;
        return d;
    }
    const QImage a = painted.convertToFormat(QImage::Format_RGB32), b = reference.convertToFormat(QImage::Format_RGB32);
    d.allowed = int64_t(a.width()) * a.height() / 10000;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int dr = std::abs(qRed(pa[x]) - qRed(pb[x])), dg = std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                      db = std::abs(qBlue(pa[x]) - qBlue(pb[x]));
            if (std::max({dr, dg, db}) > 64) ++d.pixels;
        }
    }
    return d;
}

std::filesystem::path ReferenceFolder()
{
    return std::filesystem::path(OV_TEST_DATA) / "layout" / "png";
}

// Compares the image with its reference, or writes the reference when asked to.
void ExpectReference(const QImage& painted, const std::string& name)
{
    const std::filesystem::path file = ReferenceFolder() / (name + ".png");
    if (const char* write = std::getenv("OV_WRITE_PNG_REFS"); write && std::string(write) == "1") {
        std::filesystem::create_directories(ReferenceFolder());
        ASSERT_TRUE(painted.save(QString::fromStdString(file.string()), "PNG", 9)) << file;
        return;
    }
    QImage reference;
    ASSERT_TRUE(reference.load(QString::fromStdString(file.string()))) << "missing reference " << file;
    const Difference d = Compare(painted, reference);
    EXPECT_TRUE(d.Matches()) << name << ": " << d.pixels << " pixels differ (" << d.allowed << " allowed)"
                             << (d.sizeDiffers ? ", size differs" : "");
    if (!d.Matches())
        painted.save(
            QString::fromStdString((std::filesystem::temp_directory_path() / (name + "-painted.png")).string()));
}

std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(OV_TEST_DATA) + "/pictures/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TWPTextObj* InsertPicture(QtDoc& d, TParagraph& p, int32_t pos, const std::string& file, const std::string& format,
                          int32_t widthTW, int32_t heightTW)
{
    auto image = std::make_shared<TWPOImage>(d.doc);
    image->FormatName = format;
    EXPECT_TRUE(image->LoadGraphicFromStream(Fixture(file)));
    TWPTextObj* obj = InsertNewTextObj(p, pos, wpobjImage, false, false, 0);
    obj->SetEmbeddedObject(image);
    obj->SetWidth(widthTW);
    obj->SetHeight(heightTW);
    return obj;
}

TWPTextObj* InsertField(TParagraph& p, int32_t pos, const std::string& name)
{
    TWPTextObj* obj = InsertNewTextObj(p, pos, wpobjTextObject, false, false, 0);
    obj->SetName(name);
    return obj;
}

// Every underline mode, strike-outs, spell marks, tab fills, a list, shading and borders.
void BuildDecorations(QtDoc& d)
{
    for (int mode = 1; mode <= 18; ++mode) {
        TWPCharAttrRecord r;
        r.Set(WPAT::CharStyleMask, uint16_t(StyleBit(afsUnderline)));
        r.Set(WPAT::CharStyleON, uint16_t(StyleBit(afsUnderline)));
        r.Set(WPAT::UnderlineMode, uint16_t(mode));
        TParagraph* p = d.Par(u"Tryb ");
        p->AppendText(u"podkre\u015Blenia " + std::u16string(1, char16_t(u'A' + mode - 1)), d.Word(r));
    }
    TParagraph* strike = d.Par(u"Tekst ");
    strike->AppendText(u"przekre\u015Blony", d.Style(StyleBit(afsStrikeOut)));
    strike->AppendText(u" i ", 0);
    strike->AppendText(u"podw\u00F3jnie", d.Style(StyleBit(afsDoubleStrikeOut)));
    TParagraph* spell = d.Par(u"B\u0142\u0105d ");
    spell->AppendText(u"ortograficny", 1u << 26);
    spell->AppendText(u" i ", 0);
    spell->AppendText(u"gramatyczny", 1u << 27);
    for (int fill = 1; fill <= 7; ++fill) {
        TParagraph* p = d.Par(u"Wype\u0142nienie\t" + std::u16string(1, char16_t(u'0' + fill)));
        p->AddTab(4320, tkRight, 0, fill);
    }
    const int32_t list = d.doc->Props()->NumberStyles().FindOrAddNumberStyle(wp_1, u"", 0, 0, false, 0, 360, "", u".");
    for (int i = 0; i < 3; ++i) d.Par(u"Punkt listy")->SetAttr(WPAT::NumberStyle, list);
    d.Par(u"Akapit cieniowany")->SetAttr(WPAT::ShadingValue, 25);
    for (int i = 0; i < 2; ++i) {
        TParagraph* p = d.Par(u"Akapit w ramce");
        p->SetAttr(WPAT::BorderFlags, 15);
        p->SetAttr(WPAT::BorderWidth, 30);
    }
}

// Two header rows, a footer row, merged cells and borders, over three pages.
void BuildTable(QtDoc& d)
{
    // A small page (4 x 3 inches, quarter-inch margins) keeps the reference images small.
    d.doc->Header().SetPageWidth(5760);
    d.doc->Header().SetPageHeight(4320);
    for (auto set : {&TWPRTFSectionProps::SetLeftMargin, &TWPRTFSectionProps::SetRightMargin,
                     &TWPRTFSectionProps::SetTopMargin, &TWPRTFSectionProps::SetBottomMargin})
        (d.doc->Header().*set)(360);
    d.Par(u"Tabela na trzech stronach");
    TParagraph* table = d.Par(u"");
    table->SetParagraphType(wpptTable);
    const int rows = 28;
    for (int r = 0; r < rows; ++r) {
        auto* row = new TParagraph(d.body, d.doc->Props());
        row->SetParagraphType(wpptRow);
        table->AppendChild(row);
        if (r < 2) row->IncludeState(wpps::Header);
        if (r == rows - 1) row->IncludeState(wpps::Footer);
        for (int c = 0; c < 3; ++c) {
            auto* cell = new TParagraph(d.body, d.doc->Props());
            cell->IncludeState(wpps::IsCell);
            row->AppendChild(cell);
            std::u16string text = r < 2 ? u"Nag\u0142\u00F3wek " : r == rows - 1 ? u"Stopka " : u"Kom\u00F3rka ";
            for (char ch : std::to_string(r) + "." + std::to_string(c)) text += char16_t(ch);
            // A cell merged across two columns and one merged down over two rows.
            const bool mergedLeft = r == 5 && c == 2, mergedAbove = (r == 9 || r == 10) && c == 0;
            if (mergedLeft) cell->IncludeState(wpps::MergedLeft);
            if (r == 5 && c == 1) cell->IncludeState(wpps::MergeStart);
            if (mergedAbove) cell->IncludeState(wpps::MergedAbove);
            if (!mergedLeft && !mergedAbove) cell->AppendText(text, 0);
            cell->SetAttr(WPAT::BorderFlags, 15);
            cell->SetAttr(WPAT::BorderWidth, r < 2 ? 30 : 10);
            cell->IncludeState(wpps::NeedsReformat);
        }
    }
    d.Par(u"Po tabeli");
}

// A header with "Strona PAGE z NUMPAGES" and a footer, on two pages.
void BuildHeaderFooter(QtDoc& d)
{
    TWPRTFDataBlock* header = d.doc->AddBlock(wpIsHeader, wpraOnAllPages, "");
    TParagraph* h = d.Par(u"Strona  z ", 0, header);
    InsertField(*h, 7, "PAGE");
    InsertField(*h, h->CharCount(), "NUMPAGES");
    TWPRTFDataBlock* footer = d.doc->AddBlock(wpIsFooter, wpraOnAllPages, "");
    d.Par(u"Stopka dokumentu", 0, footer);
    d.Par(u"Pierwsza strona");
    d.Par(u"Druga strona")->IncludeState(wpps::PageBreak);
}

// Floating pictures with the three kinds of wrap, beside text.
void BuildPictures(QtDoc& d)
{
    std::u16string words;
    for (int i = 0; i < 120; ++i) words += u"obraz ";
    const struct {
        const char* file;
        const char* format;
        int wrap, x, y;
    } pictures[] = {{"picture.jpg", "JPG", 0, 1440, 720},
                    {"picture_alpha.png", "PNG", 2, 5760, 2880},
                    {"picture.jpg", "JPG", 6, 2880, 5760}};
    for (const auto& k : pictures) {
        TParagraph* p = d.Par(words);
        TWPTextObj* obj = InsertPicture(d, *p, 0, k.file, k.format, 2160, 1440);
        obj->Mode |= wpobjmode::RelativeToPar;
        obj->SetRelX(k.x);
        obj->SetRelY(k.y / 4);
        obj->SetWrap(k.wrap);
    }
}

TEST(PaintPngTest, DecorationsPage)
{
    EnsureApplication();
    QtDoc d;
    BuildDecorations(d);
    d.Layout();
    ASSERT_EQ(d.Pages().size(), 1u);
    // On the desk, so that the spell marks show.
    ExpectReference(d.PaintPage(0, PaintMode(wppInPaintDesktop)), "decorations");
}

TEST(PaintPngTest, TableOverThreePages)
{
    EnsureApplication();
    QtDoc d;
    BuildTable(d);
    d.Layout();
    ASSERT_EQ(d.Pages().size(), 3u);
    for (size_t k = 0; k < 3; ++k) ExpectReference(d.PaintPage(k), "table-" + std::to_string(k + 1));
}

TEST(PaintPngTest, HeaderAndFooterWithPageNumbers)
{
    EnsureApplication();
    QtDoc d;
    BuildHeaderFooter(d);
    d.Layout();
    ASSERT_EQ(d.Pages().size(), 2u);
    for (size_t k = 0; k < 2; ++k) ExpectReference(d.PaintPage(k), "header-footer-" + std::to_string(k + 1));
}

TEST(PaintPngTest, FloatingPictures)
{
    EnsureApplication();
    QtDoc d;
    BuildPictures(d);
    d.Layout();
    ASSERT_GE(d.Pages().size(), 1u);
    ExpectReference(d.PaintPage(0), "pictures");
}

TEST(PaintPngTest, TheDeskInTwoPageColumns)
{
    EnsureApplication();
    QtDoc d;
    BuildHeaderFooter(d);
    d.Par(u"Trzecia strona")->IncludeState(wpps::PageBreak);
    d.Layout();
    d.engine->ScreenResolution = 96;
    d.engine->BuildPageTable();
    d.engine->LayoutMode = wplayFullLayout;
    d.engine->PageColumns = 2;
    d.engine->Zooming = 50;
    d.engine->VisibleWidth = 860;
    d.engine->VisibleHeight = 640;
    d.engine->ArrangePages();
    TQtImageCanvas window(TSize {860, 640}, 96, 96);
    d.engine->PaintPages(window, 860, 640, 2);
    ExpectReference(window.Image().copy(), "desk-two-columns");
}

// The tolerance catches small faults: the decorations page without its spell marks (two short
// waves) does not match its reference.
TEST(PaintPngTest, AMissingDecorationDoesNotMatch)
{
    EnsureApplication();
    if (const char* write = std::getenv("OV_WRITE_PNG_REFS"); write && std::string(write) == "1") return;
    QtDoc d;
    BuildDecorations(d);
    d.Layout();
    QImage reference;
    ASSERT_TRUE(reference.load(QString::fromStdString((ReferenceFolder() / "decorations.png").string())));
    EXPECT_TRUE(Compare(d.PaintPage(0, PaintMode(wppInPaintDesktop)), reference).Matches());
    const Difference d2 = Compare(d.PaintPage(0), reference);
    EXPECT_FALSE(d2.Matches()) << d2.pixels << " pixels differ";
    // Nor does the page moved down by one pixel.
    QImage moved(reference.size(), QImage::Format_RGB32);
    moved.fill(Qt::white);
    const QImage painted = d.PaintPage(0, PaintMode(wppInPaintDesktop)).convertToFormat(QImage::Format_RGB32);
    for (int y = 1; y < moved.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(painted.constScanLine(y - 1)), moved.width(),
                    reinterpret_cast<QRgb*>(moved.scanLine(y)));
    EXPECT_FALSE(Compare(moved, reference).Matches());
}

}  // namespace
}  // namespace ov
