/*
 * Builds the Jet SQL text the library pages run: statements for a bill tree node, a chapter's
 * quotas, the chapter list, and keyword searches over either library. User and node text enters
 * through quoting or through `MakeLikeFilter`.
 */
#include "workspace/navigator/LibraryStatements.h"

#include "platform/jet/JetSql.h"
#include "services/data/DatabaseHelpers.h"

namespace jss {

namespace {

// `MakeLikeFilter` builds the Where condition from the typed keywords. For field `demc` the result
// reads "Select * from DE \n Where <filter>\n Order by deid".
QString searchStatement(const QString &table, const QString &field, const QString &text, const QString &key)
{
    QString filter;
    MakeLikeFilter(field, text, filter);
    return QStringLiteral("Select * from %1 \n Where %2\n Order by %3").arg(table, filter, key);
}

// Code, and any value outside the three cases, falls through to the code column. The callers pass
// function-level statics, so the returned reference stays valid.
const QString &pick(LibrarySearchField field, const QString &code, const QString &name, const QString &pinyin)
{
    switch (field) {
    case LibrarySearchField::Name:
        return name;
    case LibrarySearchField::Pinyin:
        return pinyin;
    case LibrarySearchField::Code:
        break;
    }
    return code;
}

} // namespace

// For edition E and code C, the statement keeps rows of edition E whose `QD_NO` matches C followed
// by anything (also with the fixed prefix), or whose `SE_NO` equals C.
QString billNodeStatement(const QString &edition, const QString &code)
{
    // The code enters as a quoted pattern: a node key holding a quote or a wildcard cannot
    // break the statement, and "*" stays the only wildcard added.
    return QStringLiteral("Select * from QDK  Where QDLB=") + jet::quotedSql(edition)
        + QStringLiteral(" and (QD_NO Like ") + jet::quotedSql(code + QLatin1Char('*'))
        + QStringLiteral(" or QD_NO Like ") + jet::quotedSql(QStringLiteral("闽") + code + QLatin1Char('*'))
        + QStringLiteral(" or SE_NO=") + jet::quotedSql(code) + QStringLiteral(") Order by QD_ID");
}

QString billSearchStatement(LibrarySearchField field, const QString &text)
{
    static const QString code = QStringLiteral("QD_NO"), name = QStringLiteral("QD_NA"),
                         pinyin = QStringLiteral("QD_SX");
    return searchStatement(
        QStringLiteral("QDK"), pick(field, code, name, pinyin), text, QStringLiteral("QD_ID"));
}

QString quotaChapterStatement(const QString &first, int count)
{
    // A count below 1 is replaced by `DefaultTopCount`. For example, first "A0001" with count 12
    // selects the top 12 rows from `deid` "A0001" upward, while count 0 selects 50.
    const int n = count >= 1 ? count : DefaultTopCount;
    return QStringLiteral("Select Top %1 * from de where deid>=%2 order by deid")
        .arg(n)
        .arg(jet::quotedSql(first));
}

QString quotaSearchStatement(LibrarySearchField field, const QString &text)
{
    static const QString code = QStringLiteral("debh"), name = QStringLiteral("demc"),
                         pinyin = QStringLiteral("desx");
    return searchStatement(
        QStringLiteral("DE"), pick(field, code, name, pinyin), text, QStringLiteral("deid"));
}

QString chapterListStatement()
{
    // `&` is Jet's string join operator, so `bhmc` is the serial number and name joined into one
    // caption.
    return QStringLiteral("select id,parent,(serialno&'、'&mc) as bhmc,serialno,mc,first,count from list");
}

} // namespace jss
