// TActionIdleUpdater: brings every live editor action up to date with its editor when the event
// loop falls idle after input (keys, mouse buttons, wheel, focus) or an editor notification.
// Nothing happens while nothing happens: it never polls.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

namespace ov {

class TActionIdleUpdater : public QObject {
public:
    // The one updater, made with the first action and gone with the application; nil before an
    // application exists.
    static TActionIdleUpdater* Instance();

    // Something may have changed: update once the queued events are done.
    void Arm();
    bool IsArmed() const { return timer_.isActive(); }
    // Updates every live action now.
    void UpdateAll();
    // How many idle updates ran.
    int64_t RunCount() const { return runs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TActionIdleUpdater(QObject* parent);
    QTimer timer_;
    int64_t runs_ = 0;
};

}  // namespace ov
