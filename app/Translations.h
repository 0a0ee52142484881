#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

#include <memory>
#include <vector>

namespace jss {

// Qt's own texts in Chinese: the standard buttons of message boxes (是, 否, 取消, 确定), the file,
// folder and print dialogs, the print preview. The program speaks Chinese whatever the system
// locale, so the Chinese catalogues are loaded outright. They are looked for in the program
// folder's "translations" first (a copy that travels with the program), then where Qt keeps them.
// The default locale is Chinese while it lives.
class ChineseTranslations
{
public:
    ChineseTranslations();
    ~ChineseTranslations();
    ChineseTranslations(const ChineseTranslations &) = delete;
    ChineseTranslations &operator=(const ChineseTranslations &) = delete;

    // False when no catalogue was found: Qt's dialogs then stay in English.
    bool loaded() const { return !m_translators.empty(); }
    // The folders searched, in order.
    static QStringList searchFolders();

private:
    QLocale m_previousLocale;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

} // namespace jss
