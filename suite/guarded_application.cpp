// TGuardedApplication: the programs' application object, where every event enters.
#include "suite/guarded_application.h"

#include <QEvent>

#include <cstdio>
#include <exception>
#include <utility>

#include "platform/qt/common_dialogs.h"

namespace ov {

TGuardedApplication::TGuardedApplication(int& argc, char** argv, std::string caption)
    : QApplication(argc, argv), caption_(std::move(caption))
{
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    // The windows catch what they expect; this is the last stop before Qt's event loop, which
    // an exception must never cross.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        if (event->type() == QEvent::Close) event->ignore();
        ShowFailure(error.what());
    } catch (...) {
        if (event->type() == QEvent::Close) event->ignore();
        ShowFailure("Nieznany błąd.");
    }
    return false;
}

void TGuardedApplication::ShowFailure(const std::string& message)
{
    // A failure while its box is shown (a timer firing under it) goes to the error output only:
    // one box at a time.
    if (showing_) {
        std::fprintf(stderr, "%s: %s\n", caption_.c_str(), message.c_str());
        return;
    }
    showing_ = true;
    try {
        Dialogs().MessageBox(activeWindow(), message, caption_, TMsgIcon::Error, TMsgButtons::Ok);
    } catch (...) {
        std::fprintf(stderr, "%s: %s\n", caption_.c_str(), message.c_str());
    }
    showing_ = false;
}

}  // namespace ov
