// The about box and splash screen.
#include "suite/about_box.h"

#include "engine/ui/rich_text_label.h"
#include "platform/qt/desktop_opener.h"
#include "platform/sys/program_version.h"
#include "platform/sys/special_folders.h"
#include "suite/paths.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <system_error>

namespace ov {

namespace {

// Clears itself when the box is destroyed, so a box that the user closed and WA_DeleteOnClose
// freed leaves null here, not a dangling pointer for CloseSplash to delete.
QPointer<TAboutBox> shownBox;

QString AboutFile(const char* name)
{
    return QString::fromStdString(GetFolderFilePath(0, "", std::string("about/") + name));
}

std::string ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

}  // namespace

std::string GetFileVersionString(const std::string& fileName)
{
    std::error_code error;
    const std::string self = ExecutablePath();
    // Compares the files themselves, not the spelling of their paths, so a link to the program
    // counts as the program. The error_code overload keeps a missing file from throwing; it ends
    // at "0.0".
    if (!self.empty() && std::filesystem::equivalent(fileName, self, error) && !error) return ProgramVersion();
    return "0.0";
}

TAboutBox::TAboutBox(bool splash, QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setFixedSize(kWidth, splash ? kSplashHeight : kAboutHeight);
    main_.load(AboutFile("main.png"));
    bottom_.load(AboutFile("bottom.png"));

    version_ = new QLabel(QString::fromStdString("Wersja produktu: " + GetFileVersionString(ExecutablePath())), this);
    version_->setGeometry(20, 66, 238, 16);
    starting_ = new QLabel(QStringLiteral("Trwa uruchamianie programu..."), this);
    starting_->setGeometry(20, 84, 238, 16);
    starting_->setVisible(splash);
    close_ = new QLabel(QStringLiteral("×"), this);
    close_->setGeometry(kWidth - 20, 3, 17, 17);
    close_->setAlignment(Qt::AlignCenter);
    close_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so its mouse events are caught in eventFilter.
    close_->installEventFilter(this);

    credits_ = new TWPRichTextLabel(this);
    credits_->setGeometry(20, splash ? 102 : 110, 238, 30);
    credits_->SetWordWrap(true);
    credits_->HyperLinkCursor = crHandPoint;
    credits_->SetRTFText(ReadBytes(AboutFile("credits.rtf")));
    credits_->SetScrollTop(offset_);
    credits_->HyperLinkEvent = [](QWidget*, const std::string&, const std::string& url, int32_t) {
        DesktopOpener().OpenUrl(url);
    };

    timer_ = new QTimer(this);
    // The first wait is the long one, because offset_ already stands at kFirstOffset, the pause
    // position.
    timer_->setInterval(kPauseMs);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_->start();

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::Tick()
{
    // Going back to the short step on each tick is what ends a pause. Past 650 the offset wraps to
    // 0, climbs to 32 and rests there for 8 s; a full round is 650 waits of 90 ms plus that pause,
    // 66.5 s.
    timer_->setInterval(kStepMs);
    ++offset_;
    if (offset_ > kLastOffset) offset_ = 0;
    if (offset_ == kFirstOffset) timer_->setInterval(kPauseMs);
    credits_->SetScrollTop(offset_);
}

void TAboutBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, main_);
    // Anchored to the lower edge, so the same two pictures serve both heights, 134 and 197.
    painter.drawImage(0, height() - bottom_.height(), bottom_);
}

void TAboutBox::keyPressEvent(QKeyEvent*)
{
    close();
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == close_ && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutBox(bool modal)
{
    // shownBox refers to one box at a time; without this call an earlier one would stay open out
    // of CloseSplash's reach.
    CloseSplash();
    auto* box = new TAboutBox(!modal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Set before exec, which blocks until the box closes, so that ShownAboutBox finds the box
    // meanwhile.
    shownBox = box;
    if (modal) {
        box->exec();
        CloseSplash();  // freed when it closes, not at some later turn of the event loop
        return;
    }
    box->show();
    QApplication::processEvents();
}

void CloseSplash()
{
    delete shownBox.data();
    shownBox = nullptr;
}

TAboutBox* ShownAboutBox()
{
    return shownBox.data();
}

}  // namespace ov
