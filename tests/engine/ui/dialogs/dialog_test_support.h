// What the formatting dialogs' tests share: the modal form as a person meets it (a timer acts on
// the active modal window), the named controls, the shipped Polish texts, screenshots, the fixture
// document and the values it holds.
#pragma once

#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/editor/localization_interface.h"
#include "engine/editor/value_edit.h"
#include "engine/model/edit_unit.h"
#include "engine/model/paragraph.h"
#include "engine/model/vcl_strings.h"
#include "tests/engine/editor/editor_test_support.h"
#include "tests/engine/ui/language_test_support.h"

namespace ov::test {

// Runs act on the modal form once it is shown; then run() (which shows it modally) returns. A
// form that never shows fails the test, and is not waited for.
inline void WhenModal(const std::function<void(QWidget& form)>& act, int triesLeft = 200)
{
    QTimer::singleShot(10, [act, triesLeft] {
        QWidget* form = QApplication::activeModalWidget();
        if (form && form->isVisible()) {
            act(*form);
            return;
        }
        if (triesLeft > 0) WhenModal(act, triesLeft - 1);
        else ADD_FAILURE() << "no modal form was shown";
    });
}

// The shipped Polish texts for the forms made from now on. The store lives for the whole test
// program, as the word processor keeps it; a fixture that put its own store away gets it back.
inline void UsePolishTexts()
{
    static std::unique_ptr<TWPLanguageControl> store = ShippedStore();
    SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(store.get()));
    SetLocalizeOnCreate(true);
}

// The shipped Polish texts for the forms and the engine's strings while it lives, as the word
// processor sets them up at start; then the English texts and the centimetres of the shared
// display unit again, for the next test.
class PolishTexts {
public:
    PolishTexts() : store_(ShippedStore())
    {
        store_->SetActive(true);
        SetGlobalLocalization(std::make_unique<TWPLocalizationInterface>(store_.get()));
        SetLocalizeOnCreate(true);
        LocalizeEngineStrings();
    }
    ~PolishTexts()
    {
        SetGlobalValueUnit(euCm);
        ResetVCLStrings();
        SetLocalizeOnCreate(false);
        SetGlobalLocalization(nullptr);
        store_->SetActive(false);
    }
    PolishTexts(const PolishTexts&) = delete;
    PolishTexts& operator=(const PolishTexts&) = delete;

private:
    std::unique_ptr<TWPLanguageControl> store_;
};

// Calls run (which shows a form modally) and, once Form is the active modal window, acts on it.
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

// The paragraph's own value of the attribute, or "none".
inline std::string OwnAttr(const TParagraph* par, int32_t id)
{
    int32_t value = 0;
    return par->GetOwnAttr(id, value) ? std::to_string(value) : "none";
}

// The named control of the form, or a failed test.
template <class T>
T* Control(QWidget& form, const char* name)
{
    T* control = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The edit line inside a spin-box style control.
inline QLineEdit* EditLine(QWidget* control)
{
    return control->findChild<QLineEdit*>();
}

// A right click on the field's text opens its unit menu; a left click chooses the entry of that
// caption.
inline void ChooseUnit(TWPValueEdit* field, const QString& caption)
{
    QLineEdit* line = EditLine(field);
    const QPoint at(10, 5);
    QTest::mousePress(line, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, line->mapToGlobal(at));
    QApplication::sendEvent(line, &request);
    QTest::mouseRelease(line, Qt::RightButton, {}, at);
    QMenu* menu = field->UnitMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (action->text() == caption) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return;
        }
    ADD_FAILURE() << caption.toStdString();
}

// Replaces the field's text as a person does: into the field, all selected, typed over. A
// comma in the text stands for the decimal separator a length field takes in this locale.
inline void TypeInto(QAbstractSpinBox* field, QString text)
{
    if (auto* length = dynamic_cast<TWPValueEdit*>(field)) text.replace(QLatin1Char(','), length->DecimalSeparator());
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// The accelerator letter of a label's text ("Z &lewej" gives L).
inline Qt::Key AcceleratorKey(const QString& text)
{
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0 || amp + 1 >= text.size()) return Qt::Key_unknown;
    return Qt::Key(QKeySequence(text.mid(amp + 1, 1).toUpper())[0].key());
}

inline std::string DialogsData(const char* file)
{
    return std::string(OV_TEST_DATA) + "/ui/dialogs/" + file;
}

// The values the fixture's script asked for: "subject.key" to each value given (tab stops
// repeat their key).
inline std::multimap<std::string, std::string> ReadOracle(const std::string& path)
{
    std::multimap<std::string, std::string> values;
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) values.emplace(line.left(eq).toStdString(), line.mid(eq + 1).toStdString());
    }
    return values;
}

inline std::multimap<std::string, std::string> DialogsOracle()
{
    return ReadOracle(DialogsData("dialogs.oracle"));
}

inline std::string StylesData(const char* file)
{
    return std::string(OV_TEST_DATA) + "/ui/styles/" + file;
}

// The style fixture's four paragraph styles.
inline constexpr const char* kHeading = "Nagłówek główny";
inline constexpr const char* kSubtitle = "Podtytuł";
inline constexpr const char* kMinor = "Śródtytuł";
inline constexpr const char* kBody = "Treść tekstu";

// The style fixture's values: "style.key" to each value, "paragraph" repeated (style|text).
inline std::multimap<std::string, std::string> StylesOracle()
{
    return ReadOracle(StylesData("styles.oracle"));
}

inline int OracleInt(const std::multimap<std::string, std::string>& oracle, const std::string& key)
{
    auto it = oracle.find(key);
    EXPECT_NE(it, oracle.end()) << key;
    return it == oracle.end() ? 0 : std::stoi(it->second);
}

}  // namespace ov::test
