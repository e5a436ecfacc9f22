#include "engine/ui/action_idle_updater.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include "engine/editor/rtf_edit.h"
#include "engine/ui/editor_actions.h"

namespace ov {

TActionIdleUpdater* TActionIdleUpdater::Instance()
{
    static QPointer<TActionIdleUpdater> instance;
    if (!instance) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return nullptr;
        instance = new TActionIdleUpdater(app);
    }
    return instance;
}

TActionIdleUpdater::TActionIdleUpdater(QObject* parent) : QObject(parent)
{
    // A zero timer fires once the events already queued are handled: the loop is then idle.
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
        ++runs_;
        UpdateAll();
    });
    parent->installEventFilter(this);
}

void TActionIdleUpdater::Arm()
{
    if (!timer_.isActive()) timer_.start();
}

void TActionIdleUpdater::UpdateAll()
{
    // A copy: an update may run code that makes or frees actions.
    const std::vector<TVOZadezCustomAction*> actions = TVOZadezCustomAction::LiveActions();
    QWidget* focused = QApplication::focusWidget();
    for (TVOZadezCustomAction* action : actions) {
        if (action->Update()) continue;
        // No editor of its own: the focused control, when the action takes it, is its target.
        if (focused && action->HandlesTarget(focused)) action->UpdateTarget(focused);
    }
}

bool TActionIdleUpdater::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::InputMethod:
    case QEvent::TouchEnd:
        Arm();
        break;
    default:
        if (event->type() == TWPCustomRtfEdit::NotificationEventType()) Arm();
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ov
