// What the editor's fuzz targets share: the application they run in and the checks of the
// document after each step.
#pragma once

#include <QApplication>

#include <cstdlib>

#include "engine/editor/editor_environment.h"
#include "engine/editor/rtf_edit.h"
#include "engine/model/data_cursor.h"
#include "engine/model/paragraph.h"
#include "engine/model/text_block.h"

namespace ov::fuzz {

// The one application of the process, on the offscreen platform unless another is asked for.
inline void EnsureEditorApp()
{
    static int argc = 1;
    static char name[] = "fuzz_editor";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    WPEditorStartup();
}

// Every paragraph tree is sound and the cursor stands inside its paragraph; anything else ends
// the run as a finding.
inline void CheckDocument(TWPCustomRtfEdit& ed)
{
    for (TWPRTFDataBlock* block : ed.RTFData()->Blocks())
        for (TParagraph* p = block->PeekFirstPar(); p != nullptr; p = p->Next()) p->Check();
    TWPRTFDataCursor& c = ed.TextCursor();
    if (TParagraph* par = c.CaretPar(); par && (c.CaretPos() < 0 || c.CaretPos() > par->CharCount())) std::abort();
}

}  // namespace ov::fuzz
