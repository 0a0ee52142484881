/*
 * Reads the bill library from its Jet database, either as a whole tree or one level at a time.
 * readRows runs one statement and turns each record into a caption (code, gap, name) and a key
 * (the code). readQDLibraryTree calls it level by level to nest the results: ZYLB for each
 * edition, Chapter for each speciality, and Sector for each chapter. readSectorRows and readQDRows
 * each read one level under a single node, filtered by that node's edition. Every value placed in
 * a statement goes through jet::quotedSql.
 */
#include "services/qdlib/QDLibrary.h"

#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"

namespace jss {

namespace {

// Each row of the statement as code + gap + name, keyed by the code.
std::vector<QDLibraryRow> readRows(jet::Database &library, const QString &sql, const QString &codeField,
    const QString &nameField, const QString &gap)
{
    jet::Query q(library);
    q.setSql(sql);
    q.open();
    std::vector<QDLibraryRow> rows;
    // recordCount only sizes the reservation; the loop below reads until eof, however many records
    // there are.
    rows.reserve(size_t(q.recordCount()));
    for (q.first(); !q.eof(); q.next()) {
        const QString code = q.fieldByName(codeField).asString();
        // For example, code "01" with gap "   " and name "X" gives caption "01   X" and key "01".
        rows.push_back({ code + gap + q.fieldByName(nameField).asString(), code });
    }
    return rows;
}

// Chapters, sections and bill items use this two-space gap, while specialities use three spaces.
const QString twoBlanks = QStringLiteral("  ");

} // namespace

std::vector<QDLibraryBranch> readQDLibraryTree(jet::Database &library)
{
    struct Edition
    {
        const char *caption;
        const char *key;
        const char *qdlb;
    };
    // Each edition supplies the shown caption, the root key and the QDLB value; the root row is
    // built from these and is never read from the database.
    const Edition editions[] = { { "08清单", "2008清单", "2008" }, { "13清单", "2013清单", "2013" } };
    std::vector<QDLibraryBranch> roots;
    for (const Edition &e : editions) {
        QDLibraryBranch root { { QString::fromUtf8(e.caption), QString::fromUtf8(e.key) }, {} };
        // The quoted edition is built once and reused for all three levels under this root.
        const QString qdlb = jet::quotedSql(QString::fromLatin1(e.qdlb));
        const auto specialities = readRows(library,
            QStringLiteral("Select * from ZYLB where QDLB=") + qdlb + QStringLiteral(" Order by ZY_NO"),
            QStringLiteral("ZY_NO"), QStringLiteral("ZY_NA"), QStringLiteral("   "));
        for (const QDLibraryRow &z : specialities) {
            QDLibraryBranch speciality { z, {} };
            // Chapters are filtered by both the edition and the speciality's code.
            const auto chapters = readRows(library,
                QStringLiteral("Select * from Chapter Where QDLB=") + qdlb + QStringLiteral(" and ZY_NO=")
                    + jet::quotedSql(z.key) + QStringLiteral(" Order by CH_NO"),
                QStringLiteral("CH_NO"), QStringLiteral("CH_NA"), twoBlanks);
            for (const QDLibraryRow &c : chapters) {
                QDLibraryBranch chapter { c, {} };
                // Sections are filtered by edition and chapter code only, and each one becomes a
                // leaf with no children.
                for (QDLibraryRow &s : readRows(library,
                         QStringLiteral("select * from Sector where Qdlb=") + qdlb
                             + QStringLiteral(" and CH_NO=") + jet::quotedSql(c.key)
                             + QStringLiteral(" order by SE_NO"),
                         QStringLiteral("SE_NO"), QStringLiteral("SE_NA"), twoBlanks))
                    chapter.children.push_back({ std::move(s), {} });
                // Each node is moved into its parent only after its own children are filled, so
                // the whole subtree moves along with it.
                speciality.children.push_back(std::move(chapter));
            }
            root.children.push_back(std::move(speciality));
        }
        roots.push_back(std::move(root));
    }
    return roots;
}

std::vector<QDLibraryRow> readSectorRows(jet::Database &library, const QString &edition, const QString &key)
{
    // Sections of the node's own edition: a code used in both editions must not bring the
    // other edition's sections along.
    return readRows(library,
        QStringLiteral("Select * from Sector Where QDLB=") + jet::quotedSql(edition)
            + QStringLiteral(" and CH_NO=") + jet::quotedSql(key) + QStringLiteral(" Order by SE_NO"),
        QStringLiteral("SE_NO"), QStringLiteral("SE_NA"), twoBlanks);
}

std::vector<QDLibraryRow> readQDRows(jet::Database &library, const QString &edition, const QString &key)
{
    // An exact match on the code: the key is quoted, so a code holding a quote or a wildcard
    // character stays a code.
    return readRows(library,
        QStringLiteral("Select QD_NO,QD_NA from QDK Where QDLB=") + jet::quotedSql(edition)
            + QStringLiteral(" and SE_NO=") + jet::quotedSql(key) + QStringLiteral(" Order by QD_NO"),
        QStringLiteral("QD_NO"), QStringLiteral("QD_NA"), twoBlanks);
}

// For example, "13清单" gives "2013". A caption shorter than two characters yields "20" followed by
// whatever characters it has.
QString QDLBOfRootCaption(const QString &rootCaption)
{
    return QStringLiteral("20") + rootCaption.left(2);
}

} // namespace jss
