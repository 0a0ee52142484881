/*
 * Builds a random library item name from three words drawn, with repeats allowed, from a fixed
 * list of building terms, using the caller's generator so that a seeded generator gives the same
 * names again.
 */
#include "LibraryNames.h"

#include <QStringList>

namespace jss::bench {

QString randomLibraryName(QRandomGenerator &random)
{
    static const QStringList words = { QStringLiteral("土方"), QStringLiteral("开挖"),
        QStringLiteral("混凝土"), QStringLiteral("钢筋"), QStringLiteral("砌筑"), QStringLiteral("基础"),
        QStringLiteral("回填"), QStringLiteral("石方"), QStringLiteral("模板"), QStringLiteral("抹灰"),
        QStringLiteral("防水"), QStringLiteral("保温"), QStringLiteral("楼地面"), QStringLiteral("天棚"),
        QStringLiteral("门窗"), QStringLiteral("涂料"), QStringLiteral("脚手架"), QStringLiteral("垫层"),
        QStringLiteral("沟槽"), QStringLiteral("基坑"), QStringLiteral("运输"), QStringLiteral("C30"),
        QStringLiteral("现浇"), QStringLiteral("预制") };
    QString name;
    // The words are joined with no separator, so "土方", "C30" and "土方" give "土方C30土方".
    for (int w = 0; w < 3; ++w)
        name += words[static_cast<int>(random.bounded(static_cast<quint32>(words.size())))];
    return name;
}

} // namespace jss::bench
