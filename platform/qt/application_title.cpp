/*
 * Keeps one title string for the whole process, made on first use, with Qt's application name
 * standing in while it is empty.
 */
#include "platform/qt/application_title.h"

#include <QCoreApplication>

namespace ov {

namespace {

std::string& Title()
{
    static std::string title;
    return title;
}

}  // namespace

void SetApplicationTitle(const std::string& title)
{
    Title() = title;
}

std::string ApplicationTitle()
{
    return Title().empty() ? QCoreApplication::applicationName().toStdString() : Title();
}

}  // namespace ov
