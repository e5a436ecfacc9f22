// Pages painted through the Qt canvas, compared with reference PNG images in
// tests/data/layout/png. The documents are built here; the references were painted by this
// program once (OV_WRITE_PNG_REFS=1, see tests/data/layout/make_png_references.sh) and looked
// at before they were committed.
// The pages are painted with the fonts and rendering settings of tests/data/layout/fonts.conf
// (Liberation fonts, grey anti-aliasing, slight hinting), whatever the machine's own font
// configuration says. Both images are compared after a 3 x 3 box blur: a pixel counts as
// different when a colour channel of the blurred images differs by more than 40, and a page
// matches when no more than 0.01% of its pixels differ. The blur absorbs what another build of
// the rasteriser may do to single edge pixels (blending rounding, anti-aliasing levels), not a
// missing underline or a block of text moved by one pixel: those change whole edges, which
// stay apart after the blur (the last tests show both). It sits beside ov_render because it
// reaches across the layers (layout and Qt).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <array>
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
    // Before Qt reads the font configuration: the test's own, not the machine's.
    setenv("FONTCONFIG_FILE", (std::string(OV_TEST_DATA) + "/layout/fonts.conf").c_str(), 1);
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
    int64_t pixels = 0;  // pixels whose blurred colours differ by more than the threshold
    int64_t allowed = 0;
    bool sizeDiffers = false;
    bool Matches() const { return !sizeDiffers && pixels <= allowed; }
};

// The image's channels after a 3 x 3 box blur, nine times their mean (edge pixels average the
// neighbours that exist, scaled to nine): a sum over each row's three pixels, then over three
// rows.
std::vector<std::array<int32_t, 3>> BoxBlurred(const QImage& image)
{
    const QImage a = image.convertToFormat(QImage::Format_RGB32);
    const int w = a.width(), h = a.height();
    const auto at = [w](int x, int y) { return size_t(y) * size_t(w) + size_t(x); };
    std::vector<std::array<int32_t, 3>> rows(size_t(w) * size_t(h)), out(rows.size());
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            std::array<int32_t, 3>& sum = rows[at(x, y)];
            for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx) {
                sum[0] += qRed(line[xx]);
                sum[1] += qGreen(line[xx]);
                sum[2] += qBlue(line[xx]);
            }
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::array<int32_t, 3>& sum = out[at(x, y)];
            for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy)
                for (int c = 0; c < 3; ++c) sum[size_t(c)] += rows[at(x, yy)][size_t(c)];
            const int n =
                (std::min(w - 1, x + 1) - std::max(0, x - 1) + 1) * (std::min(h - 1, y + 1) - std::max(0, y - 1) + 1);
            if (n != 9)
                for (int32_t& c : sum) c = c * 9 / n;
        }
    return out;
}

Difference Compare(const QImage& painted, const QImage& reference)
{
    constexpr int32_t kThreshold = 40;
    Difference d;
    if (painted.size() != reference.size()) {
        d.sizeDiffers = true;
        return d;
    }
    d.allowed = int64_t(painted.width()) * painted.height() / 10000;
    const auto a = BoxBlurred(painted), b = BoxBlurred(reference);
    for (size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[i][size_t(c)] - b[i][size_t(c)]) > 9 * kThreshold) {
                ++d.pixels;
                break;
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

// The box of the pixels darker than mid-grey in the rows from top to bottom (exclusive); an
// empty rectangle when there are none.
QRect InkIn(const QImage& image, int top, int bottom)
{
    const QImage a = image.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = std::max(0, top); y < std::min(bottom, a.height()); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (qGray(line[x]) < 128) box |= QRect(x, y, 1, 1);
    }
    return box;
}

// Checks against figures that do not come from this program: where the text of centred and
// right-aligned lines must stand on the page, and how far apart two lines of one size lie by
// the font's own tables (Liberation Sans, the face the test's font configuration gives for
// Arial: ascent 1854, descent 434 and line gap 67 on 2048 units, tests/data/layout/
// liberation-widths.tsv).
TEST(PaintPngTest, AlignedTextAndLinePitchStandWhereTheFontAndPageSay)
{
    EnsureApplication();
    QtDoc d;
    TWPCharAttrRecord big;
    big.Set(WPAT::CharFontSize, 3600);
    const uint32_t word = d.Word(big);
    d.Par(u"HH", word)->SetAttr(WPAT::Alignment, 1);
    d.Par(u"HH", word)->SetAttr(WPAT::Alignment, 2);
    d.Par(u"HH", word);
    d.Layout();
    ASSERT_EQ(d.Pages().size(), 1u);
    const QImage page = d.PaintPage(0);
    TWPVirtPage& p = *d.Pages().at(0);
    // The text area at 96 dpi: the page's width less its margins (12240 and 1800 twips by
    // default: 102 to 714 pixels).
    const double left = d.doc->Header().LeftMargin() * 96.0 / 1440;
    const double right = (d.doc->Header().PageWidth() - d.doc->Header().RightMargin()) * 96.0 / 1440;
    std::vector<QRect> ink;
    for (TParagraph* par = d.body->GetFirstPar(); par; par = par->Next()) {
        const TWPVirtPageLine& l = p.Lines[size_t(p.FindLineOfParagraph(par, 0))];
        ink.push_back(InkIn(page, MulDiv(l.Y, 96, p.ResY), MulDiv(l.Y + l.Height, 96, p.ResY) + 1));
        ASSERT_FALSE(ink.back().isEmpty());
    }
    // A capital H has side bearings of about a tenth of its advance: 4 pixels at 36 points.
    EXPECT_NEAR((ink[0].left() + ink[0].right() + 1) / 2.0, (left + right) / 2, 3);
    EXPECT_NEAR(ink[1].right() + 1, right, 5);
    EXPECT_NEAR(ink[2].left(), left, 5);
    // 36 points at 96 dpi are 48 pixels to the em; a line is (1854 + 434 + 67) / 2048 of it.
    const double pitch = 48.0 * (1854 + 434 + 67) / 2048;
    EXPECT_NEAR(ink[1].top() - ink[0].top(), pitch, 1.5);
    EXPECT_NEAR(ink[2].top() - ink[1].top(), pitch, 1.5);
}

// Wingdings, which the test's fonts do not have: its "n" (here as the private-use code that RTF
// and other programs give) is a black square, drawn as U+25A0 in a face that has it, across the
// width the layout measured for it; any other face would draw an empty box or nothing.
TEST(PaintPngTest, TextInAMissingSymbolFaceIsInkedAsItsCharacters)
{
    EnsureApplication();
    QtDoc d;
    TWPCharAttrRecord wingdings;
    wingdings.Set(WPAT::CharFont, uint16_t(d.doc->Props()->AddFontName("Wingdings")));
    wingdings.Set(WPAT::CharFontSize, 3600);
    TParagraph* par = d.Par(std::u16string(4, u'\uF06E'), d.Word(wingdings));
    d.Layout();
    ASSERT_EQ(d.Pages().size(), 1u);
    const QImage page = d.PaintPage(0);
    if (const char* out = std::getenv("OV_TEST_OUTPUT")) {
        std::filesystem::create_directories(out);
        page.save(QString::fromStdString((std::filesystem::path(out) / "missing-symbol-face.png").string()));
    }
    TWPVirtPage& p = *d.Pages().at(0);
    const TWPVirtPageLine& l = p.Lines[size_t(p.FindLineOfParagraph(par, 0))];
    const QRect ink = InkIn(page, MulDiv(l.Y, 96, p.ResY), MulDiv(l.Y + l.Height, 96, p.ResY) + 1);
    ASSERT_FALSE(ink.isEmpty());
    int32_t measured = 0;
    for (int32_t i = 0; i < par->CharCount(); ++i) measured += par->CharLayout()[size_t(i)].Width;
    // Four squares with their side bearings: most of the measured width is ink, and most of the
    // ink's box is dark (an empty box's outline is not).
    const double width = measured * 96.0 / p.ResX;
    EXPECT_GT(ink.width(), 0.75 * width);
    EXPECT_LE(ink.width(), width + 1);
    const QImage a = page.convertToFormat(QImage::Format_RGB32);
    int64_t dark = 0;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x) dark += qGray(a.pixel(x, y)) < 128;
    EXPECT_GT(double(dark) / (ink.width() * ink.height()), 0.6) << ink.width() << "x" << ink.height();
}

// The painted decorations page and its reference, for the tests of the comparison itself.
struct DecorationsPair {
    QtDoc d;
    QImage painted, reference;
    DecorationsPair()
    {
        BuildDecorations(d);
        d.Layout();
        painted = d.PaintPage(0, PaintMode(wppInPaintDesktop)).convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(reference.load(QString::fromStdString((ReferenceFolder() / "decorations.png").string())));
    }
    // The rows of paragraph k's first line at 96 dpi.
    std::pair<int, int> RowsOfLine(int k)
    {
        TParagraph* p = d.body->GetFirstPar();
        for (int i = 0; i < k && p; ++i) p = p->Next();
        TWPVirtPage& page = *d.Pages().at(0);
        const int32_t i = p ? page.FindLineOfParagraph(p, 0) : -1;
        EXPECT_GE(i, 0);
        if (i < 0) return {0, 0};
        const TWPVirtPageLine& l = page.Lines[size_t(i)];
        return {MulDiv(l.Y, 96, page.ResY), MulDiv(l.Y + l.Height, 96, page.ResY)};
    }
};

// The image with the rows from top to bottom (exclusive) moved by dx and dy pixels, white
// where they were.
QImage Moved(const QImage& image, int top, int bottom, int dx, int dy)
{
    QImage out = image.copy();
    for (int y = top; y < bottom; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(out.scanLine(y)), out.width(), qRgb(255, 255, 255));
    for (int y = top; y < bottom; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= out.height()) continue;
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(ty));
        for (int x = 0; x < image.width(); ++x)
            if (x + dx >= 0 && x + dx < out.width()) to[x + dx] = from[x];
    }
    return out;
}

// The tolerance catches small faults: the decorations page without its spell marks (two short
// waves), the page one pixel lower, and a single line of text moved by one pixel do not match.
TEST(PaintPngTest, SmallFaultsDoNotMatch)
{
    EnsureApplication();
    if (const char* write = std::getenv("OV_WRITE_PNG_REFS"); write && std::string(write) == "1") return;
    DecorationsPair p;
    const Difference same = Compare(p.painted, p.reference);
    EXPECT_TRUE(same.Matches()) << same.pixels << " pixels differ";
    const Difference noSpellMarks = Compare(p.d.PaintPage(0), p.reference);
    EXPECT_FALSE(noSpellMarks.Matches()) << noSpellMarks.pixels << " pixels differ";
    const Difference pageDown = Compare(Moved(p.painted, 0, p.painted.height(), 0, 1), p.reference);
    EXPECT_FALSE(pageDown.Matches()) << pageDown.pixels << " pixels differ";
    // The strike-out line (the paragraph after the 18 underline modes).
    const auto [top, bottom] = p.RowsOfLine(18);
    ASSERT_LT(top, bottom);
    for (const auto& [dx, dy] : {std::pair {1, 0}, std::pair {0, 1}, std::pair {-1, 0}}) {
        const Difference line = Compare(Moved(p.painted, top, bottom, dx, dy), p.reference);
        EXPECT_FALSE(line.Matches()) << "moved by " << dx << "," << dy << ": " << line.pixels << " pixels differ";
    }
}

// What another build of the rasteriser may change does not count: every colour channel off by
// up to 24 levels, and one in 40 of the inked pixels (glyph edges, lines) off by up to 160.
TEST(PaintPngTest, RasteriserNoiseMatches)
{
    EnsureApplication();
    if (const char* write = std::getenv("OV_WRITE_PNG_REFS"); write && std::string(write) == "1") return;
    DecorationsPair p;
    QImage noisy = p.painted.copy();
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    int64_t inked = 0, changed = 0;
    for (int y = 0; y < noisy.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noisy.scanLine(y));
        for (int x = 0; x < noisy.width(); ++x) {
            int c[3] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
            const bool ink = std::min({c[0], c[1], c[2]}) < 200;
            inked += ink;
            const bool far = ink && next() % 40 == 0;
            changed += far;
            for (int& v : c) {
                const int r = int(next());
                v = std::clamp(v + (far ? r % 321 - 160 : r % 49 - 24), 0, 255);
            }
            line[x] = qRgb(c[0], c[1], c[2]);
        }
    }
    ASSERT_GT(changed, 200) << inked << " inked pixels";
    const Difference d = Compare(noisy, p.reference);
    EXPECT_TRUE(d.Matches()) << d.pixels << " pixels differ (" << d.allowed << " allowed)";
}

}  // namespace
}  // namespace ov
