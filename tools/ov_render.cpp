// ov_render: lays a document out on the Qt canvas at 600 dpi and writes what the layout makes
// of it - PNG pages painted at a chosen resolution, a PDF file and the text dump of the pages - so that
// a person (or pdftotext) can look at it. Not a benchmark and not run by the tests; it sits
// here because it reaches across the layers (readers, layout, Qt).
//
//   ov_render <file> <output folder> [dpi]       (dpi of the PNG pages, 96 by default)
//   ov_render --check-pdf [--expect-pages N] <file> <output folder>
//       also runs pdftotext -bbox on the PDF and checks that it has a page for every laid-out
//       page (and N of them when given) and that every word of every laid-out line is found in
//       order on its page (or, where pdftotext reads a column apart, on its laid-out line),
//       within 0.5 pt of its laid-out x; exit status 1 if not. CTest runs it on a document of
//       three pages. A page whose lines hold text but give no word at all fails the check too.
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/formats/document_io.h"
#include "engine/formats/engine_globals.h"
#include "engine/formats/rtf_reader/rtf_reader.h"
#include "engine/formats/writer_output.h"
#include "engine/layout/block_pages.h"
#include "engine/layout/engine_paint.h"
#include "engine/layout/measure_environment.h"
#include "engine/layout/page_dump.h"
#include "engine/layout/page_paint_state.h"
#include "engine/model/engine_tables.h"
#include "engine/model/paragraph.h"
#include "engine/model/rtf_props.h"
#include "engine/model/text_block.h"
#include "engine/model/text_obj.h"
#include "platform/core/c_numbers.h"
#include "platform/core/unicode.h"
#include "platform/gfx/installed_fonts.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_image_canvas.h"
#include "platform/sys/process.h"

using namespace ov;

namespace {

struct Word {
    int page;
    double x;  // points from the page's left edge
    std::string text;
    double top = 0, bottom = 0;  // points: the laid-out line's box, or the word's ink box
    bool used = false;
};

// Where a centred or right-aligned line begins after its start: half or all of its free space
// (its width less the advances of its characters up to the trailing blanks).
double AlignmentOffset(TParagraph& par, const TWPVirtPageLine& l, int32_t from, int32_t to, int32_t resX)
{
    const int32_t align = par.GetAttrDef(WPAT::Alignment, 0);
    int32_t own = 0;
    if (align != 1 && align != 2) return 0;
    if (par.HasOwnState(wpps::RightToLeft) && par.GetOwnAttr(WPAT::Alignment, own) && own == 2) return 0;
    int32_t last = to;
    while (last >= from && par.GetCharCode(last) >= 9 && par.GetCharCode(last) <= 32) --last;
    int64_t used = 0;
    for (int32_t p = from; p <= last; ++p) used += par.CharLayout()[size_t(p)].Width;
    if (l.Flags & wpvl::Hyphen) used += int64_t(par.GetFontSizeAt(to)) * resX / 14400;
    const int64_t free = par.Lines()[size_t(l.LineNr)].AvailWidth - used;
    if (free <= 0) return 0;
    return align == 1 ? double(free / 2) : double(free);
}

// The words of the laid-out lines in order, with the x of their first character.
std::vector<Word> LaidOutWords(std::vector<std::unique_ptr<TWPVirtPage>>& pages)
{
    std::vector<Word> out;
    for (size_t k = 0; k < pages.size(); ++k) {
        TWPVirtPage& page = *pages[k];
        for (int32_t i = 0; i < page.LineCount; ++i) {
            const TWPVirtPageLine& l = page.Lines[size_t(i)];
            TParagraph* par = l.Paragraph;
            if (!par || (l.Flags & wpvl::Box) || par->LineCount() == 0) continue;
            const int32_t from = par->LineStart(l.LineNr), to = std::min(par->LineEnd(l.LineNr), par->CharCount() - 1);
            double x = l.X + l.TextX + AlignmentOffset(*par, l, from, to, page.ResX);
            std::u16string word;
            double wordX = 0;
            auto flush = [&] {
                if (!word.empty())
                    out.push_back({int(k), wordX * 72.0 / page.ResX, Utf16ToUtf8(word), l.Y * 72.0 / page.ResY,
                                   (l.Y + l.Height) * 72.0 / page.ResY});
                word.clear();
            };
            for (int32_t p = from; p <= to; ++p) {
                // The first character's distance holds the alignment offset, taken above from
                // the line's free space instead.
                if (p > from) x += par->CharLayout()[size_t(p)].Distance;
                char16_t c = par->GetCharCode(p);
                if (par->CharLayout()[size_t(p)].Width == 0) continue;  // hidden: not drawn
                // A character field (a dash, a bullet) is drawn as its character, part of the word.
                if (par->GetObjIndex(p) != 0) {
                    const auto* o = dynamic_cast<const TWPTextObj*>(par->ObjectAt(p));
                    if (o != nullptr && o->ObjType == wpobjTextObject && o->Name() == "UNICODEC" && o->CParam > 32 &&
                        o->CParam <= 0xFFFF) {
                        if (word.empty()) wordX = x;
                        word += o->CParam == 2013 ? u'\u2013' : o->CParam == 2014 ? u'\u2014' : char16_t(o->CParam);
                        continue;
                    }
                }
                // Codes 0x80-0x9F are drawn as the Windows-1252 characters they stand for.
                if (c >= 0x80 && c <= 0x9F) c = Windows1252ToUnicode(uint8_t(c));
                // A no-break or ideographic space is a blank to a PDF reader: it ends the word.
                if (c == 0x00A0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F) {
                    flush();
                    continue;
                }
                // A private-use code (a symbol font's glyph) has no text a PDF reader can give
                // back: pdftotext leaves it out and splits the word there.
                if (c <= u' ' || par->GetObjIndex(p) != 0 || (c >= 0xE000 && c <= 0xF8FF)) {
                    flush();
                    continue;
                }
                if (word.empty()) wordX = x;
                word += c;
            }
            flush();
        }
    }
    return out;
}

// Whether a line of the page belongs to a paragraph with a printable character on it.
bool PageHoldsText(TWPVirtPage& page)
{
    for (int32_t i = 0; i < page.LineCount; ++i) {
        const TWPVirtPageLine& l = page.Lines[size_t(i)];
        TParagraph* par = l.Paragraph;
        if (!par || (l.Flags & wpvl::Box) || par->LineCount() == 0) continue;
        const int32_t to = std::min(par->LineEnd(l.LineNr), par->CharCount() - 1);
        for (int32_t p = par->LineStart(l.LineNr); p <= to; ++p)
            if (par->GetCharCode(p) > u' ' && par->GetObjIndex(p) == 0) return true;
    }
    return false;
}

int CheckPdf(const std::string& pdf, std::vector<std::unique_ptr<TWPVirtPage>>& pages)
{
    const std::string html = pdf + ".bbox.html";
    // The names go as arguments, never through a shell: a folder may be called anything.
    TProcessOptions options;
    options.EndGroupOnTimeout = true;
    const TProcessResult run = RunProcess({"pdftotext", "-bbox", pdf, html}, 120000, options);
    if (!run.Finished || run.ExitCode != 0) {
        std::fprintf(stderr, "pdftotext failed\n");
        return 1;
    }
    std::ifstream in(html);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::vector<Word> found;
    int page = -1;
    const std::regex tag(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
        if ((*it)[0].str().rfind("<page", 0) == 0) {
            ++page;
            continue;
        }
        std::string w = (*it)[4].str();
        for (const auto& [from, to] : {std::pair<std::string, std::string> {"&amp;", "&"},
                                       {"&lt;", "<"},
                                       {"&gt;", ">"},
                                       {"&quot;", "\""},
                                       {"&apos;", "'"}}) {
            for (size_t at = w.find(from); at != std::string::npos; at = w.find(from, at + 1))
                w.replace(at, from.size(), to);
        }
        found.push_back({page, CTextToDouble((*it)[1].str().c_str()), w, CTextToDouble((*it)[2].str().c_str()),
                         CTextToDouble((*it)[3].str().c_str())});
    }
    if (size_t(page + 1) != pages.size()) {
        std::fprintf(stderr, "pdftotext finds %d pages, the layout has %zu\n", page + 1, pages.size());
        return 1;
    }
    const std::vector<Word> laid = LaidOutWords(pages);
    // A page whose lines hold text but give no word at all was laid out with no room for its
    // text (nothing is drawn): the word comparison below would pass it without a look.
    for (size_t k = 0; k < pages.size(); ++k) {
        if (PageHoldsText(*pages[k]) &&
            std::none_of(laid.begin(), laid.end(), [&](const Word& w) { return w.page == int(k); })) {
            std::fprintf(stderr, "page %zu holds text but no word of it is laid out\n", k + 1);
            return 1;
        }
    }
    size_t j = 0, bad = 0;
    double worst = 0;
    // Upper case by Unicode's rules, so that capitals of any script compare equal.
    auto upper = [](const std::string& t) { return QString::fromStdString(t).toUpper().toStdString(); };
    for (Word w : laid) {
        // Capitals are drawn upper-cased; a word of several fonts may come back in pieces.
        w.text = upper(w.text);
        if (j < found.size()) {
            found[j].text = upper(found[j].text);
            while (j + 1 < found.size() && found[j].text.size() < w.text.size() &&
                   w.text.compare(0, found[j].text.size(), found[j].text) == 0 && found[j + 1].page == found[j].page) {
                found[j].text += upper(found[j + 1].text);
                found.erase(found.begin() + std::ptrdiff_t(j) + 1);
            }
        }
        // List numbers and bullets are drawn text that is not the paragraph's: passed over.
        for (size_t skip = 1; skip <= 2 && j + skip < found.size() && found[j].text != w.text; ++skip) {
            if (upper(found[j + skip].text).rfind(w.text.substr(0, 1), 0) == 0) {
                j += skip;
                found[j].text = upper(found[j].text);
                break;
            }
        }
        while (j < found.size() && found[j].used) ++j;
        if (j >= found.size() || found[j].text != w.text || found[j].page != w.page) {
            // pdftotext may read a column of its own (amounts on a tab) before the lines beside
            // it: the word is then taken from where it stands on its laid-out line.
            size_t best = found.size();
            for (size_t k = 0; k < found.size(); ++k) {
                const Word& f = found[k];
                if (f.used || f.page != w.page || upper(f.text) != w.text) continue;
                const double middle = (f.top + f.bottom) / 2;
                if (middle < w.top || middle > w.bottom) continue;
                if (best == found.size() || std::fabs(f.x - w.x) < std::fabs(found[best].x - w.x)) best = k;
            }
            if (best < found.size()) {
                const double d = std::fabs(found[best].x - w.x);
                worst = std::max(worst, d);
                if (d > 0.5) {
                    ++bad;
                    // locale-check: allow (a message for a person)
                    std::fprintf(stderr, "word \"%s\" on page %d at %.2f pt, laid out at %.2f pt\n", w.text.c_str(),
                                 w.page + 1, found[best].x, w.x);
                }
                found[best].used = true;
                continue;
            }
            std::fprintf(stderr, "word \"%s\" on page %d not found in order (pdftotext has \"%s\")\n", w.text.c_str(),
                         w.page + 1, j < found.size() ? found[j].text.c_str() : "");
            return 1;
        }
        const double d = std::fabs(found[j].x - w.x);
        worst = std::max(worst, d);
        if (d > 0.5) {
            ++bad;
            // locale-check: allow (a message for a person)
            std::fprintf(stderr, "word \"%s\" on page %d at %.2f pt, laid out at %.2f pt\n", w.text.c_str(), w.page + 1,
                         found[j].x, w.x);
        }
        found[j].used = true;
        ++j;
    }
    // locale-check: allow (a message for a person)
    std::printf("%zu words checked, largest x difference %.3f pt, %zu beyond 0.5 pt\n", laid.size(), worst, bad);
    return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool check = !args.empty() && args[0] == "--check-pdf";
    if (check) args.erase(args.begin());
    int expectedPages = -1;
    if (args.size() > 1 && args[0] == "--expect-pages") {
        expectedPages = std::atoi(args[1].c_str());
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: ov_render [--check-pdf [--expect-pages N]] <file> <output folder> [dpi]\n");
        return 2;
    }
    const int dpi = args.size() > 2 ? std::max(10, std::atoi(args[2].c_str())) : 96;
    const std::filesystem::path outDir = args[1];
    std::filesystem::create_directories(outDir);

    WPEngineStartup(96);
    WPTextFormatsStartup();
    WPRTFReaderStartup([](const std::string& name) { return IsFontInstalled(name); });
    TQtImageCanvas reference(TSize {16, 16}, 600, 600);
    TWPMeasureEnvironment env(&reference, 600, 96);
    TWPRTFEnginePaint engine;
    TWPRTFDataCollection* doc = engine.RTFData();
    doc->Props()->SetEnvironment(&env);
    doc->Props()->UpdateResolution(false);
    if (!doc->LoadFromFile(args[0])) {
        std::fprintf(stderr, "cannot load %s\n", args[0].c_str());
        return 1;
    }
    doc->Props()->SetEnvironment(&env);
    doc->Props()->UpdateResolution(false);
    TWPRTFDataBlock* body = engine.BodyText();
    engine.SetActiveText(body);
    engine.ReformatAll(true, false);
    auto& pages = PagesOf(*body).Pages;
    std::ofstream((outDir / "layout.txt").string()) << DumpBlockPages(*body);

    int failures = 0;
    for (size_t k = 0; k < pages.size(); ++k) {
        TWPVirtPage& page = *pages[k];
        // Painted straight at the resolution asked for, as a screen or printer page is.
        const int32_t w = MulDiv(page.PageWidth, dpi, 1440), h = MulDiv(page.PageHeight, dpi, 1440);
        TQtImageCanvas image(TSize {w, h}, dpi, dpi);
        engine.PaintPage(-1, 0, 0, w, h, image, 0, dpi, dpi, -1, -1, 16, &page);
        failures += engine.LastPaintLineExceptions;
        char name[32];
        std::snprintf(name, sizeof name, "page-%03zu.png", k + 1);
        image.Image().save(QString::fromStdString((outDir / name).string()));
    }
    const std::string pdfPath = (outDir / "document.pdf").string();
    {
        QPdfWriter pdf(QString::fromStdString(pdfPath));
        pdf.setResolution(600);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!pages.empty())
            pdf.setPageSize(
                QPageSize(QSizeF(pages[0]->PageWidth / 20.0, pages[0]->PageHeight / 20.0), QPageSize::Point));
        TQtCanvas canvas(pdf, 600, 600);
        for (size_t k = 0; k < pages.size(); ++k) {
            TWPVirtPage& page = *pages[k];
            if (k > 0) {
                pdf.setPageSize(QPageSize(QSizeF(page.PageWidth / 20.0, page.PageHeight / 20.0), QPageSize::Point));
                canvas.NewPage();
            }
            engine.PaintPage(-1, 0, 0, page.WidthPx, page.HeightPx, canvas, PaintMode(wppInPaintForPDF), 600, 600, -1,
                             -1, 16, &page);
            failures += engine.LastPaintLineExceptions;
        }
    }
    std::printf("%zu pages; %d lines failed to paint\n", pages.size(), failures);
    int status = failures == 0 ? 0 : 1;
    if (expectedPages >= 0 && pages.size() != size_t(expectedPages)) {
        std::fprintf(stderr, "%zu pages laid out, %d expected\n", pages.size(), expectedPages);
        status = 1;
    }
    if (check && CheckPdf(pdfPath, pages) != 0) status = 1;
    return status;
}
