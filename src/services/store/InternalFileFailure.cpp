#include "services/store/InternalFileFailure.h"

#include "platform/base/FailureText.h"

#include <QDir>

namespace jss {

Failure aboutUserFile(const Failure &step, const QString &internalFile, const QString &sentence)
{
    for (const QString &named : { internalFile, QDir::toNativeSeparators(internalFile) }) {
        const qsizetype at = step.message.indexOf(named);
        if (named.isEmpty() || at < 0)
            continue;
        // The cause follows the file's name after a colon; a message without one keeps the
        // general sentence of its kind.
        const qsizetype colon = step.message.indexOf(QStringLiteral("："), at + named.size());
        const QString cause = colon < 0 ? userMessage(step.kind, QString()) : step.message.mid(colon + 1);
        return fail(step.kind, sentence + QStringLiteral("：") + cause);
    }
    return step;
}

} // namespace jss
