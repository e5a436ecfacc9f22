// TOcxTranslator: puts the grid control's own dialogs into Polish while they are shown. One
// filter on the application sees every top-level window appear; a dialog of the grid, or a
// window whose title is one of the dictionary's titles, has its title and its direct
// children's texts translated and too narrow controls widened, or is accepted once when
// AutoConfirm is set.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

#include "rubrikant/ocx_dict.h"

namespace ov::rubrikant {

// The control numbers of the hide table, carried by a control as this property (an int).
inline constexpr const char* kOcxIdProperty = "ocxId";

class TOcxTranslator : public QObject {
public:
    // Watches the application for as long as it lives; the last one made is Current().
    explicit TOcxTranslator(TOcxDict dict);
    ~TOcxTranslator() override;

    // The translator of the running program; null before one is made.
    static TOcxTranslator* Current();
    // A message of the grid or its formula engine in Polish by the running translator's
    // dictionary; as it is without one.
    static std::string Message(const std::string& message);

    // The next dialog to translate is accepted instead, as if Enter were pressed on it.
    bool AutoConfirm = false;

    // Translates a window's title and its direct children's texts.
    void TranslateWindow(QWidget& window) const;
    // Reads the window's kind from its controls 1001 and 1002 and hides or shows its
    // controls 1048-1054 by the kind's row of the hide table.
    static void WatchDialog(QWidget& window);
    // The window translated or accepted last.
    QWidget* LastDialog() const { return lastDialog_; }
    const TOcxDict& Dict() const { return dict_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The translation of a text, its "!" mark answered apart; false when there is none.
    bool Translate(const QString& text, QString& translation, bool& keepWidth) const;
    // Sets a control's text, widening it when the translation is wider than the text was.
    void TranslateControl(QWidget& control, const QString& text, const std::function<void(const QString&)>& set) const;
    void Arrived(QWidget& window);

    TOcxDict dict_;
    QPointer<QWidget> lastDialog_;
};

}  // namespace ov::rubrikant
