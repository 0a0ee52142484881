#include "Translations.h"

#include "platform/fs/ProgramFolder.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace jss {

namespace {

// qtbase holds the message box, file dialog, print dialog and preview texts.
const char *const catalogues[] = { "qtbase_zh_CN" };

} // namespace

QStringList ChineseTranslations::searchFolders()
{
    return { fs::programPath(QStringLiteral("translations")),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) };
}

ChineseTranslations::ChineseTranslations()
    : m_previousLocale(QLocale())
{
    // What Qt writes from the locale rather than from its catalogues (the type names of the
    // file dialog, dates of the date editors) follows the program's language too.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    for (const char *name : catalogues) {
        for (const QString &folder : searchFolders()) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(QString::fromLatin1(name), folder)
                && QCoreApplication::installTranslator(translator.get())) {
                m_translators.push_back(std::move(translator));
                break;
            }
        }
    }
}

ChineseTranslations::~ChineseTranslations()
{
    for (const auto &translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
    QLocale::setDefault(m_previousLocale);
}

} // namespace jss
