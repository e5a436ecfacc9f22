// ov_edit: one full editor window on one file, for a person to look at and for checks.
//
//   ov_edit [--zoom PERCENT] [--layout MODE] [--rulers] [--preview] [--grab PNG] [--info] [--state]
//           [--copy-all] [--paste] [--print PDF [FROM TO]] [--save OUT] [--exit] <file>
//
//   --zoom      the zoom in percent (a view preset: 50 and below show several pages)
//   --layout    the layout mode (0 normal .. 7 full page, 8 two pages, 9 thumbnails)
//   --rulers    shows the document window's frame: the ruler across the top (26 pixels), the
//               vertical ruler (26 pixels) and the gutter with line numbers (42 pixels) at the left
//   --preview   shows a page preview of the document beside the editor, one page at a time
//   --grab      writes the window's picture after the first paint to PNG (the editor's alone
//               when neither --rulers nor --preview is given)
//   --info      prints "pages: N", "words: N" and "paragraphs: N" after the first paint, and
//               "dark pixels: N", the pixels of the window's picture darker than mid grey (text);
//               with --rulers "ruler dark pixels: N" (the scale's numbers and ticks), with
//               --preview "preview pages: N"
//   --state     prints the commands the editor shows pressed at the cursor after the first
//               paint, "down: G:I ..." (group, index), as a linked tool bar would show them
//   --copy-all  copies the whole text to the clipboard after the first paint
//   --paste     pastes the clipboard at the end of the text after the first paint
//   --print     prints pages FROM to TO (all without them) to the PDF file after the first paint
//   --save      saves the document to OUT (format by its extension, as the word processor's
//               Save as writes it) when the window closes
//               or the program is asked to stop (SIGTERM)
//   --exit      ends after the first paint (and the grab, the info and the save)
#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QTimer>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/editor/editor_environment.h"
#include "engine/editor/gutter.h"
#include "engine/editor/preview.h"
#include "engine/editor/rich_text.h"
#include "lirna/document_saving.h"
#include "engine/editor/ruler.h"
#include "engine/editor/vert_ruler.h"
#include "platform/qt/printer_service.h"

using namespace ov;

namespace {

std::atomic<bool> stopRequested {false};

void OnSignal(int)
{
    stopRequested = true;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: ov_edit [--zoom PERCENT] [--layout MODE] [--rulers] [--preview] [--grab PNG] [--info] "
                 "[--state] [--copy-all] [--paste] [--print PDF [FROM TO]] [--save OUT] [--exit] <file>\n");
    return 2;
}

int64_t DarkPixels(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int64_t dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    return dark;
}

// The pressed commands of every group, in group and index order.
std::string DownCommands(const TWPCustomRichText& editor)
{
    std::string text = "down:";
    for (int32_t number = 0; number < TWPCustomRichText::kMaskCount; ++number)
        for (int32_t index = 1; index <= 32; ++index)
            if (editor.IsCommandDown(number << 8, index))
                text += " " + std::to_string(number << 8) + ":" + std::to_string(index);
    return text;
}

bool IsNumber(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    int zoom = 0, layout = -1;
    std::string grab, save, file, printTo;
    int32_t printFrom = 1, printUpTo = INT32_MAX;
    bool info = false, state = false, exitAfterPaint = false, copyAll = false, paste = false;
    bool rulers = false, preview = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
        if (a == "--zoom")
            zoom = std::atoi(value().c_str());
        else if (a == "--layout")
            layout = std::atoi(value().c_str());
        else if (a == "--grab")
            grab = value();
        else if (a == "--save")
            save = value();
        else if (a == "--info")
            info = true;
        else if (a == "--state")
            state = true;
        else if (a == "--copy-all")
            copyAll = true;
        else if (a == "--paste")
            paste = true;
        else if (a == "--exit")
            exitAfterPaint = true;
        else if (a == "--rulers")
            rulers = true;
        else if (a == "--preview")
            preview = true;
        else if (a == "--print") {
            printTo = value();
            if (printTo.empty()) return Usage();
            if (i + 2 < args.size() && IsNumber(args[i + 1]) && IsNumber(args[i + 2])) {
                printFrom = std::atoi(args[i + 1].c_str());
                printUpTo = std::atoi(args[i + 2].c_str());
                i += 2;
            }
        }
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else
            file = a;
    }
    if (file.empty()) return Usage();

    WPEditorStartup();
    // The window: the editor alone, or framed as a document window shows it.
    QWidget window;
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* edit = new TWPRichText(&window);
    TWPRichText& editor = *edit;
    grid->addWidget(edit, 1, 2);
    TWPRuler* ruler = nullptr;
    TWPPreview* pagePreview = nullptr;
    if (rulers) {
        ruler = new TWPRuler(&window);
        ruler->setFixedHeight(26);
        grid->addWidget(ruler, 0, 0, 1, 3);
        auto* vruler = new TWPVertRuler(&window);
        vruler->setFixedWidth(26);
        grid->addWidget(vruler, 1, 0);
        auto* gutter = new TWPGutter(&window);
        gutter->setFixedWidth(42);
        gutter->ShowLineNumbers = true;
        grid->addWidget(gutter, 1, 1);
        editor.SetWPRuler(ruler);
        editor.SetVRuler(vruler);
        editor.SetWPGutter(gutter);
    }
    if (preview) {
        pagePreview = new TWPPreview(&window);
        pagePreview->setMinimumWidth(400);
        grid->addWidget(pagePreview, 1, 3);
    }
    window.resize(1000 + (rulers ? 68 : 0) + (preview ? 400 : 0), 800 + (rulers ? 26 : 0));
    window.setWindowTitle(QString::fromStdString("ov_edit: " + file));
    try {
        if (!editor.LoadFromFile(file)) {
            std::fprintf(stderr, "ov_edit: no reader took %s\n", file.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ov_edit: %s: %s\n", file.c_str(), e.what());
        return 1;
    }
    if (layout >= 0)
        editor.SetLayoutMode(layout);
    else if (rulers)
        editor.SetLayoutMode(wplayLayout);  // pages with their margins, which the rulers show
    if (zoom > 0) editor.SetViewPreset(zoom);
    if (pagePreview) {
        pagePreview->SetWPRichText(&editor);
        pagePreview->SetLayoutMode(wplayFullLayout);
        pagePreview->SetSinglePageMode(true);
    }
    window.show();
    editor.setFocus();

    int status = 0;
    auto saveNow = [&] {
        if (save.empty()) return;
        try {
            // The engine's own types as the word processor's Save as writes them (its code page,
            // its pictures beside a page), the others by the editor's own choice.
            const std::string extension = std::filesystem::path(save).extension().string();
            const bool saved = lirna::IsNativeSaveExtension(extension) ? lirna::WriteNativeDocument(editor, save)
                                                                       : editor.SaveToFile(save);
            if (!saved) status = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ov_edit: cannot save %s: %s\n", save.c_str(), e.what());
            status = 1;
        }
        save.clear();
    };
    // After the first paint: the layout is complete, the grab shows the window as a person sees it.
    QTimer::singleShot(0, [&] {
        TWPCustomRtfEdit::ProcessPostedNotifications();
        editor.ReformatAll(false, false);
        TWPCustomRtfEdit::ProcessPostedNotifications();
        editor.viewport()->repaint();
        const QImage picture = editor.viewport()->grab().toImage();
        const QImage shown = rulers || preview ? window.grab().toImage() : picture;
        if (!grab.empty() && !shown.save(QString::fromStdString(grab))) {
            std::fprintf(stderr, "ov_edit: cannot write %s\n", grab.c_str());
            status = 1;
        }
        if (state) {
            // The refresh a command ends with, as the tool bar and the actions receive it.
            uint8_t kind = 0;
            editor.ExecuteToolCommand(nullptr, kind, "", 0, 0, 0);
            std::printf("%s\n", DownCommands(editor).c_str());
            std::fflush(stdout);
        }
        if (paste) {
            editor.SetCPPosition(INT32_MAX);
            if (!editor.Paste()) std::fprintf(stderr, "ov_edit: the clipboard held nothing to paste\n");
            TWPCustomRtfEdit::ProcessPostedNotifications();
        }
        if (copyAll && !editor.Copy(true)) {
            std::fprintf(stderr, "ov_edit: nothing was copied\n");
            status = 1;
        }
        if (info) {
            std::printf("pages: %d\nwords: %d\nparagraphs: %d\ndark pixels: %lld\n", editor.CountPages(),
                        editor.CountWords(), editor.CountParagraphs(), static_cast<long long>(DarkPixels(picture)));
            if (ruler)
                std::printf("ruler dark pixels: %lld\n", static_cast<long long>(DarkPixels(ruler->grab().toImage())));
            if (pagePreview) std::printf("preview pages: %d\n", pagePreview->PageCount());
            std::fflush(stdout);
        }
        if (!printTo.empty()) {
            try {
                TPrinterService* printer = EditorEnvironment()->PrinterService();
                if (!printer->SetPrinter(TPrinterService::kPdfPrinter)) throw std::runtime_error("no PDF printer");
                printer->SetOutputFile(printTo);
                if (!editor.PrintPages(printFrom, printUpTo)) {
                    std::fprintf(stderr, "ov_edit: nothing printed to %s\n", printTo.c_str());
                    status = 1;
                }
            } catch (const std::exception& e) {
                std::fprintf(stderr, "ov_edit: cannot print to %s: %s\n", printTo.c_str(), e.what());
                status = 1;
            }
        }
        if (exitAfterPaint) app.quit();
    });
    std::signal(SIGTERM, OnSignal);
    QTimer stopPoll;
    QObject::connect(&stopPoll, &QTimer::timeout, [&] {
        if (stopRequested) app.quit();
    });
    stopPoll.start(100);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    app.exec();
    saveNow();
    return status;
}
