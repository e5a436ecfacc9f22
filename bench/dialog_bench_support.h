// What the dialog benchmarks share: an editor shown with a fixture file, and a modal form closed
// as soon as it is up, as a quick Escape would.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <memory>
#include <string>

#include "bench/editor_bench_app.h"
#include "engine/editor/rich_text.h"

namespace ov::bench {

inline std::unique_ptr<TWPRichText> ShownFixtureEditor(const std::string& fileName)
{
    EnsureEditorApp();
    auto editor = std::make_unique<TWPRichText>();
    editor->resize(800, 600);
    editor->show();
    editor->LoadFromFile(fileName);
    QApplication::processEvents();
    return editor;
}

// With paint, the form is painted once before it closes.
inline void CloseModalWhenShown(bool paint = false)
{
    QTimer::singleShot(0, [paint] {
        if (auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            if (paint) form->repaint();
            form->reject();
        }
    });
}

}  // namespace ov::bench
