// TAboutBox: one borderless window that is both the splash screen shown while a program starts
// and its about box: a picture, the program's version and slowly scrolling credits.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QTimer;

namespace ov {

class TWPRichTextLabel;

// The version of a program file: the running program's own (compiled in), "0.0" for any other
// file (a file of this system carries no version of its own).
std::string GetFileVersionString(const std::string& fileName);

class TAboutBox : public QDialog {
public:
    static constexpr int kWidth = 277, kAboutHeight = 197, kSplashHeight = 134;
    // The credits' offset: where they start, where they pause and where they wrap.
    static constexpr int32_t kFirstOffset = 32, kLastOffset = 650;
    static constexpr int kPauseMs = 8000, kStepMs = 90;

    // The pictures and credits come from "about" in the program folder.
    explicit TAboutBox(bool splash, QWidget* parent = nullptr);
    ~TAboutBox() override;

    QLabel& VersionLabel() { return *version_; }
    // "Trwa uruchamianie programu..." on the splash; hidden on the about box.
    QLabel& StartingLabel() { return *starting_; }
    QLabel& CloseLabel() { return *close_; }
    TWPRichTextLabel& Credits() { return *credits_; }
    QTimer& ScrollTimer() { return *timer_; }
    int32_t CreditsOffset() const { return offset_; }

    // One tick of the scroll timer: a pixel on, a pause with the first lines in view.
    void Tick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage main_, bottom_;
    QLabel* version_ = nullptr;
    QLabel* starting_ = nullptr;
    QLabel* close_ = nullptr;
    TWPRichTextLabel* credits_ = nullptr;
    QTimer* timer_ = nullptr;
    int32_t offset_ = kFirstOffset;
};

// Shows the window: modal, the about box, until it is closed (then freed); not modal, the
// splash, which stays until CloseSplash. Pending events are processed once so that the splash
// is painted before the program goes on starting.
void ShowAboutBox(bool modal);
// Frees the splash (or a shown box) and clears the reference.
void CloseSplash();
// The window shown now, nil when none.
TAboutBox* ShownAboutBox();

}  // namespace ov
