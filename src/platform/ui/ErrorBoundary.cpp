#include "platform/ui/ErrorBoundary.h"

#include "platform/base/Error.h"
#include "platform/ui/DialogService.h"

#include <QFont>
#include <QFontDatabase>

namespace jss::ui {

QString errorMessage(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

void reportCurrentException(QWidget *parent) noexcept
{
    try {
        QString message;
        try {
            throw;
        } catch (const std::exception &e) {
            message = errorMessage(e);
        } catch (...) {
            message = QStringLiteral("未知错误");
        }
        DialogService::instance().information(parent, message);
    } catch (...) {
        // Showing the message failed too; the event loop must go on regardless.
    }
}

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException(nullptr);
        return false;
    }
}

void setUpFonts()
{
    const QStringList families = QFontDatabase::families();
    QString cjk;
    for (const char *candidate : {"Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Zen Hei"}) {
        const QString name = QString::fromLatin1(candidate);
        if (families.contains(name)) {
            cjk = name;
            break;
        }
    }
    if (cjk.isEmpty())
        return;
    for (const char *windowsName : {"宋体", "SimSun", "新宋体", "NSimSun"})
        QFont::insertSubstitution(QString::fromUtf8(windowsName), cjk);
    QFont::insertSubstitution(QStringLiteral("黑体"), families.contains(QStringLiteral("Noto Sans CJK SC"))
                                                         ? QStringLiteral("Noto Sans CJK SC")
                                                         : cjk);
}

} // namespace jss::ui
