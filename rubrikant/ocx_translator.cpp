/*
 * Translates windows at the moment they are shown, by an event filter on the whole application. A
 * show event goes from eventFilter to Arrived, which picks out the grid's own dialogs and windows
 * whose title the dictionary lists, and from there to TranslateWindow and TranslateControl. The
 * window with the first listed title first has some of its controls hidden or shown by
 * WatchDialog. Texts that dialogs set later come through the grid's translation hook to the static
 * Message, which uses the current translator.
 */
#include "rubrikant/ocx_translator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

#include "grid/widget/grid_dialogs.h"

namespace ov::rubrikant {

namespace {

// The translator behind the static calls; the one constructed last takes the place of an earlier
// one.
TOcxTranslator* current = nullptr;

// Controls 1048-1054 by the window's kind: true hides the control.
constexpr int32_t kFirstHidden = 1048;
// Indexed by id minus 1048: for kind 1001 the controls 1049, 1050, 1053 and 1054 are hidden, and
// 1048, 1051 and 1052 are shown.
constexpr std::array<bool, 7> kHide1001 = {false, true, true, false, false, true, true};
constexpr std::array<bool, 7> kHide1002 = {true, true, true, true, true, true, true};

// The text as the control shows it: its first "&" marks the accelerator.
QString Shown(const QString& text)
{
    // Used for measuring alone, so that "&Plik" is counted as wide as "Plik".
    QString shown = text;
    if (const qsizetype amp = shown.indexOf(u'&'); amp >= 0) shown.remove(amp, 1);
    return shown;
}

}  // namespace

// The application object must already exist, as the filter is installed on it. The hook captures
// no translator and finds the current one at each call.
TOcxTranslator::TOcxTranslator(TOcxDict dict) : dict_(std::move(dict))
{
    current = this;
    qApp->installEventFilter(this);
    // What the grid's dialogs show once they are open goes through the same dictionary.
    grid::GridDialogTranslation() = [](const std::string& text) { return Message(text); };
}

TOcxTranslator::~TOcxTranslator()
{
    qApp->removeEventFilter(this);
    // When a later translator has taken over, the hook serves that one and must stay.
    if (current == this) {
        current = nullptr;
        grid::GridDialogTranslation() = nullptr;
    }
}

TOcxTranslator* TOcxTranslator::Current()
{
    return current;
}

std::string TOcxTranslator::Message(const std::string& message)
{
    return current ? current->dict_.TranslateMessage(message) : message;
}

bool TOcxTranslator::Translate(const QString& text, QString& translation, bool& keepWidth) const
{
    translation = QString::fromStdString(dict_.Translate(text.toStdString()));
    // The mark is cut off before the text is used: "Nazwa!" gives "Nazwa" with keepWidth true. A
    // translation of "!" alone ends up empty and counts as none.
    keepWidth = translation.endsWith(u'!');
    if (keepWidth) translation.chop(1);
    return !translation.isEmpty();
}

void TOcxTranslator::TranslateControl(QWidget& control, const QString& text,
                                      const std::function<void(const QString&)>& set) const
{
    QString translation;
    bool keepWidth = false;
    if (!Translate(text, translation, keepWidth)) return;
    if (keepWidth) {
        // Its place in the window was made for the text it had.
        const int width = control.width();
        set(translation);
        // Fixed after the new text is set, at the width read before it, so a longer translation
        // cannot widen the control.
        control.setFixedWidth(width);
        return;
    }
    const QFontMetrics metrics = control.fontMetrics();
    const int width1 = metrics.horizontalAdvance(Shown(text));
    const int width2 = metrics.horizontalAdvance(Shown(translation));
    // Widths are compared without the accelerator mark. A zero width1 would also make the ratio
    // below a division by zero.
    if (width1 > 0 && width2 > width1) {
        // The control keeps the share of its width that is not text (a box, a frame).
        const double ratio = double(control.width()) / width1;
        const int wanted = int(std::lround(width2 * ratio));
        if (control.width() < wanted) {
            // The control grows to the width of the translated text, capped by its old proportion.
            // A control 100 wide with text going from 50 to 120 has wanted 240 and becomes 120;
            // one 40 wide with text going from 50 to 80 has wanted 64 and stops there.
            const int width = std::min(std::max(width2, control.width()), wanted);
            control.setMinimumWidth(width);
            control.resize(width, control.height());
        }
    }
    set(translation);
}

void TOcxTranslator::TranslateWindow(QWidget& window) const
{
    if (dict_.Empty()) return;
    QString title;
    bool keepWidth = false;
    if (Translate(window.windowTitle(), title, keepWidth)) window.setWindowTitle(title);

    auto button = [this](QAbstractButton* b) {
        TranslateControl(*b, b->text(), [b](const QString& t) { b->setText(t); });
    };
    // Labels, buttons, button boxes and combo boxes are translated; other kinds of control, such
    // as edit lines, pass through unchanged.
    auto control = [&](QWidget* c) {
        if (auto* label = qobject_cast<QLabel*>(c)) {
            TranslateControl(*label, label->text(), [label](const QString& t) { label->setText(t); });
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            button(b);
        } else if (auto* box = qobject_cast<QDialogButtonBox*>(c)) {
            // One control on the screen, though its buttons are its own children.
            for (QAbstractButton* b : box->buttons()) button(b);
        } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            // Items change in place, so the current index stays. The keep-width mark is stripped
            // from an item but has no further effect.
            for (int i = 0; i < combo->count(); ++i) {
                QString item;
                if (Translate(combo->itemText(i), item, keepWidth)) combo->setItemText(i, item);
            }
        }
    };
    for (QObject* child : window.children()) {
        auto* c = qobject_cast<QWidget*>(child);
        // A child that is a window of its own gets its own show event and is judged there.
        if (c == nullptr || c->isWindow()) continue;
        if (auto* group = qobject_cast<QGroupBox*>(c)) {
            TranslateControl(*group, group->title(), [group](const QString& t) { group->setTitle(t); });
            // What a group frames stands beside it on the window.
            for (QObject* inner : group->children())
                if (auto* w = qobject_cast<QWidget*>(inner); w != nullptr && !w->isWindow()) control(w);
        } else {
            control(c);
        }
    }
    // The window grows with the controls it holds.
    if (QLayout* layout = window.layout()) {
        // The new minimum widths have to reach the layout before its size hint is read. expandedTo
        // takes the larger of each dimension, so the window does not shrink.
        layout->activate();
        window.resize(window.size().expandedTo(window.minimumSizeHint()));
    }
}

void TOcxTranslator::WatchDialog(QWidget& window)
{
    int32_t kind = 0;
    for (QObject* child : window.children()) {
        auto* c = qobject_cast<QWidget*>(child);
        if (c == nullptr) continue;
        bool ok = false;
        // A control without the property converts to no number and is passed over.
        const int32_t id = c->property(kOcxIdProperty).toInt(&ok);
        if (!ok) continue;
        if (kind == 0) {
            // The first child with id 1001 or 1002 that takes the Tab key settles the kind.
            // Children before it are left alone, even those numbered 1048 to 1054, so the order of
            // the children matters.
            if ((id == 1001 || id == 1002) && (c->focusPolicy() & Qt::TabFocus)) kind = id;
            continue;
        }
        if (id < kFirstHidden || id >= kFirstHidden + int32_t(kHide1001.size())) continue;
        const bool hide = (kind == 1001 ? kHide1001 : kHide1002)[size_t(id - kFirstHidden)];
        c->setVisible(!hide);
    }
}

void TOcxTranslator::Arrived(QWidget& window)
{
    // Showing the same window again does not translate it twice in a row.
    if (&window == lastDialog_) return;
    const bool ofGrid = dynamic_cast<grid::TGridDialog*>(&window) != nullptr;
    const std::string title = window.windowTitle().toStdString();
    const auto& titles = dict_.Titles();
    const auto found = std::find(titles.begin(), titles.end(), title);
    const bool titled = !title.empty() && found != titles.end();
    if (!ofGrid && !titled) return;
    lastDialog_ = &window;
    if (AutoConfirm) {
        auto* dialog = qobject_cast<QDialog*>(&window);
        if (dialog == nullptr) return;
        // Good for one dialog: cleared here, so the next one opens normally. The confirmed dialog
        // is left untranslated.
        AutoConfirm = false;
        // Once its own event loop runs, as a press of Enter would reach it.
        QMetaObject::invokeMethod(dialog, [dialog] { dialog->accept(); }, Qt::QueuedConnection);
        return;
    }
    // Runs before the translation, so that hidden controls no longer take room when
    // TranslateWindow sizes the window.
    if (titled && found == titles.begin()) WatchDialog(window);
    TranslateWindow(window);
}

bool TOcxTranslator::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees events of every object in the application, so the widget check has to come
    // before the cast. Controls inside a window are shown too and are skipped by isWindow.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow()) Arrived(*window);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ov::rubrikant
