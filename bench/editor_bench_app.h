// What the editor benchmarks share: the application an editor needs (offscreen unless a
// platform is set) and a document of paragraphs that each wrap into two or three lines.
#pragma once

#include <QApplication>

#include <cstdlib>
#include <string>

#include "engine/editor/editor_environment.h"

namespace ov::bench {

inline void EnsureEditorApp()
{
    static int argc = 1;
    static char name[] = "ov_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    WPEditorStartup();
}

// About 25 of these paragraphs fill a page at 11 pt.
inline std::string WrappingParagraphsRtf(int paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\fs22 ";
    for (int i = 0; i < paragraphs; ++i) {
        // Numbers of one width, so every paragraph and page holds the same text at every size.
        std::string number = std::to_string(i);
        number.insert(0, number.size() < 7 ? 7 - number.size() : 0, '0');
        rtf += "Akapit " + number +
            " z tekstem kt\\'f3ry wype\\'b3nia kilka linii strony, {\\b pogrubiony} i {\\i pochylony}, "
            "aby uk\\'b3ad mia\\'b3 co \\'b3ama\\'e6 na linie i strony.\\par ";
    }
    return rtf + "}";
}

}  // namespace ov::bench
