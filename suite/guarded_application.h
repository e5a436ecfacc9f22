// TGuardedApplication: the programs' application object, where every event enters; a failure
// that no window caught is shown there and the program goes on.
#pragma once

#include <QApplication>

#include <string>

namespace ov {

class TGuardedApplication : public QApplication {
public:
    // Caption: the title of the message box that shows a failure.
    TGuardedApplication(int& argc, char** argv, std::string caption);

    // Delivers the event; an exception its handler raised stops at this point: the message is
    // shown, and a close is refused, so that the window and its changes stay.
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void ShowFailure(const std::string& message);

    std::string caption_;
    bool showing_ = false;
};

}  // namespace ov
