// What the formatting dialogs' tests share: the shipped Polish texts, running a dialog whose form
// a timer drives once it is the active modal window, and screenshots.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/editor/localization_interface.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/ui/language_test_support.h"

namespace ov::test {

// The store stays for the whole test program, as the word processor keeps it.
inline void UsePolishTexts()
{
    static std::unique_ptr<TWPLanguageControl> store = [] {
        auto shipped = ShippedStore();
        SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(shipped.get()));
        SetLocalizeOnCreate(true);
        return shipped;
    }();
}

// Calls run (which shows a form modally) and, once Form is the active modal window, act on it.
// act must close the form. Returns run's result.
template <class Form>
bool RunModal(const std::function<bool()>& run, const std::function<void(Form&)>& act)
{
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<Form*>(QApplication::activeModalWidget());
        EXPECT_NE(form, nullptr) << "no form of the expected class is shown";
        if (!form) return;
        acted = true;
        // Accelerators reach only the active window.
        QApplication::setActiveWindow(form);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        act(*form);
        // A failed assertion inside act returns early; the form must still close.
        if (form->isVisible()) form->reject();
    });
    const bool result = run();
    EXPECT_TRUE(acted);
    return result;
}

inline void Shot(QWidget& widget, const std::string& name)
{
    // Controls the store's texts made at the first show appear once the queued events run.
    QApplication::processEvents();
    widget.grab().save(QString::fromStdString(TestOutputFolder() + "/" + name + ".png"));
}

}  // namespace ov::test
