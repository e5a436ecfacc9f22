// The desktop opener on QDesktopServices.
#include "platform/qt/desktop_opener.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace ov {

namespace {

IDesktopOpener* currentOpener = nullptr;

}  // namespace

bool TDesktopOpener::OpenUrl(const std::string& url)
{
    const QString text = QString::fromStdString(url).trimmed();
    if (text.isEmpty()) return false;
    // A text without a scheme is what a person types into a browser; fromUserInput makes it
    // "http://…". One with a scheme goes as it stands (strictly parsed).
    QUrl address(text, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty()) address = QUrl::fromUserInput(text);
    if (!address.isValid()) return false;
    return QDesktopServices::openUrl(address);
}

bool TDesktopOpener::OpenFile(const std::string& path)
{
    if (path.empty()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool TFakeDesktopOpener::OpenUrl(const std::string& url)
{
    Opened.push_back("url:" + url);
    return Result;
}

bool TFakeDesktopOpener::OpenFile(const std::string& path)
{
    Opened.push_back("file:" + path);
    return Result;
}

IDesktopOpener& DesktopOpener()
{
    static TDesktopOpener real;
    return currentOpener != nullptr ? *currentOpener : real;
}

void SetDesktopOpener(IDesktopOpener* opener)
{
    currentOpener = opener;
}

}  // namespace ov
