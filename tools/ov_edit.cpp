// ov_edit: one full editor window on one file, for a person to look at and for checks.
//
//   ov_edit [--zoom PERCENT] [--layout MODE] [--grab PNG] [--info] [--state] [--copy-all] [--paste]
//           [--save OUT] [--exit] <file>
//
//   --zoom      the zoom in percent (a view preset: 50 and below show several pages)
//   --layout    the layout mode (0 normal .. 7 full page, 8 two pages, 9 thumbnails)
//   --grab      writes the window's picture after the first paint to PNG
//   --info      prints "pages: N", "words: N" and "paragraphs: N" after the first paint, and
//               "dark pixels: N", the pixels of the window's picture darker than mid grey (text)
//   --state     prints the commands the editor shows pressed at the cursor after the first
//               paint, "down: G:I ..." (group, index), as a linked tool bar would show them
//   --copy-all  copies the whole text to the clipboard after the first paint
//   --paste     pastes the clipboard at the end of the text after the first paint
//   --save      saves the document to OUT (format by its extension) when the window closes
//               or the program is asked to stop (SIGTERM)
//   --exit      ends after the first paint (and the grab, the info and the save)
#include <QApplication>
#include <QImage>
#include <QTimer>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "engine/editor/editor_environment.h"
#include "engine/editor/rich_text.h"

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
                 "usage: ov_edit [--zoom PERCENT] [--layout MODE] [--grab PNG] [--info] [--state] [--copy-all] "
                 "[--paste] [--save OUT] [--exit] <file>\n");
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

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    int zoom = 0, layout = -1;
    std::string grab, save, file;
    bool info = false, state = false, exitAfterPaint = false, copyAll = false, paste = false;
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
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else
            file = a;
    }
    if (file.empty()) return Usage();

    WPEditorStartup();
    TWPRichText editor;
    editor.resize(1000, 800);
    editor.setWindowTitle(QString::fromStdString("ov_edit: " + file));
    try {
        if (!editor.LoadFromFile(file)) {
            std::fprintf(stderr, "ov_edit: no reader took %s\n", file.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ov_edit: %s: %s\n", file.c_str(), e.what());
        return 1;
    }
    if (layout >= 0) editor.SetLayoutMode(layout);
    if (zoom > 0) editor.SetViewPreset(zoom);
    editor.show();
    editor.setFocus();

    int status = 0;
    auto saveNow = [&] {
        if (save.empty()) return;
        try {
            if (!editor.SaveToFile(save)) status = 1;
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
        if (!grab.empty() && !picture.save(QString::fromStdString(grab))) {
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
            std::fflush(stdout);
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
