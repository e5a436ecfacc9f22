#include "platform/qt/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace ov {

std::string QtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
}

bool InstallQtTranslation()
{
    // Lives as long as the program: the application keeps only a pointer to it.
    static QTranslator* installed = nullptr;
    if (installed != nullptr) return true;
    auto translator = std::make_unique<QTranslator>();
    // By name, not by the user's locale: the programs speak Polish under any LANG.
    if (!translator->load(QStringLiteral("qtbase_pl"), QString::fromStdString(QtTranslationsFolder()))) return false;
    QCoreApplication::installTranslator(translator.get());
    installed = translator.release();
    return true;
}

}  // namespace ov
