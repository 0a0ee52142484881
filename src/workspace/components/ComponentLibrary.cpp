/*
 * Implements ComponentLibrary over one Jet connection. Reads go through jet::Query cursors ordered
 * by the sort column. Writes either run a built Update or Delete statement, or edit the row under
 * a cursor and post it. Every statement selects rows by a numeric id turned into text, and edited
 * text reaches SQL only through jet::quotedSql. Pictures pass through PackComponentPicture before
 * they are stored, and IsPackedComponentPicture lets compressAllPictures skip blobs that are
 * already packed.
 */
#include "workspace/components/ComponentLibrary.h"

#include "platform/jet/Database.h"
#include "platform/jet/JetSql.h"
#include "platform/jet/Query.h"
#include "workspace/components/ComponentPicture.h"

#include <algorithm>

namespace jss {

namespace {

QString idText(qint64 id)
{
    return QString::number(id);
}

// Copies ID, csmc, Explain and cs_value from every row, in the order the query returns them.
QList<GJParameter> readParameters(jet::Database &db, const QString &sql)
{
    jet::Query q(db);
    q.setSql(sql);
    q.open();
    QList<GJParameter> out;
    for (q.first(); !q.eof(); q.next())
        out.append({ q.fieldByName(QStringLiteral("ID")).asInteger(),
            q.fieldByName(QStringLiteral("csmc")).asString(),
            q.fieldByName(QStringLiteral("Explain")).asString(),
            q.fieldByName(QStringLiteral("cs_value")).asFloat() });
    return out;
}

} // namespace

ComponentLibrary::ComponentLibrary(jet::Database &database)
    : m_db(database)
{
}

QByteArray ComponentLibrary::pictureBlob(qint64 gjid) const
{
    jet::Query q(m_db);
    q.setSql(QStringLiteral("Select imageBlob from gj Where id=") + idText(gjid));
    q.open();
    q.first();
    // A missing row gives an empty array, the same as a row whose blob is empty.
    return q.eof() ? QByteArray() : q.fieldByName(QStringLiteral("imageBlob")).asBytes();
}

QList<GJParameter> ComponentLibrary::parameters(qint64 gjid) const
{
    return readParameters(m_db,
        QStringLiteral("Select * from gjcs Where gjid=") + idText(gjid) + QStringLiteral(" Order by sort"));
}

QList<GJParameter> ComponentLibrary::parametersLongestFirst(qint64 gjid) const
{
    QList<GJParameter> out = parameters(gjid);
    // stable_sort keeps the display order among names of equal length. For example, L, L1, H are
    // sorted as L1, L, H, so substitution tries L1 before L.
    std::stable_sort(out.begin(), out.end(),
        [](const GJParameter &a, const GJParameter &b) { return a.csmc.size() > b.csmc.size(); });
    return out;
}

QList<GJFormula> ComponentLibrary::formulas(qint64 gjid) const
{
    jet::Query q(m_db);
    q.setSql(
        QStringLiteral("Select * from gjgs Where gjid=") + idText(gjid) + QStringLiteral(" Order by sort"));
    q.open();
    QList<GJFormula> out;
    for (q.first(); !q.eof(); q.next())
        out.append({ q.fieldByName(QStringLiteral("ID")).asInteger(),
            q.fieldByName(QStringLiteral("gsmc")).asString(), q.fieldByName(QStringLiteral("gs")).asString(),
            q.fieldByName(QStringLiteral("generated_gs")).asString(),
            q.fieldByName(QStringLiteral("result")).asFloat() });
    return out;
}

bool ComponentLibrary::storeParameterText(qint64 id, const QString &columnId, const QString &text)
{
    for (const char *column : { "Explain", "csmc" }) {
        // The column written is the fixed name from the list, not the caller's spelling, so "CSMC"
        // updates csmc.
        if (columnId.compare(QLatin1String(column), Qt::CaseInsensitive) == 0) {
            m_db.execute(QStringLiteral("Update gjcs Set %1=%2 Where ID=%3")
                             .arg(QLatin1String(column), jet::quotedSql(text), idText(id)));
            return true;
        }
    }
    return false;
}

bool ComponentLibrary::storeFormulaText(qint64 id, const QString &columnId, const QString &text)
{
    for (const char *column : { "gsmc", "gs" }) {
        if (columnId.compare(QLatin1String(column), Qt::CaseInsensitive) == 0) {
            m_db.execute(QStringLiteral("Update gjgs Set %1=%2 Where ID=%3")
                             .arg(QLatin1String(column), jet::quotedSql(text), idText(id)));
            return true;
        }
    }
    return false;
}

void ComponentLibrary::storeParameterValue(qint64 id, double value)
{
    jet::Query q(m_db);
    q.setSql(QStringLiteral("Select * from gjcs Where ID=") + idText(id));
    q.open();
    q.first();
    // When no row has that id, nothing is written and no error is reported.
    if (q.eof())
        return;
    q.edit();
    q.fieldByName(QStringLiteral("cs_value")).setAsFloat(value);
    q.post();
}

void ComponentLibrary::storeGenerated(qint64 formulaId, const QString &text, double result)
{
    jet::Query q(m_db);
    q.setSql(QStringLiteral("Select * from gjgs Where ID=") + idText(formulaId));
    q.open();
    q.first();
    // As with parameter values, a missing formula row is skipped without any error.
    if (q.eof())
        return;
    q.edit();
    q.fieldByName(QStringLiteral("generated_gs")).setAsString(text);
    q.fieldByName(QStringLiteral("result")).setAsFloat(result);
    q.post();
}

void ComponentLibrary::deleteParameter(qint64 id)
{
    m_db.execute(QStringLiteral("Delete from gjcs Where id=") + idText(id));
}

void ComponentLibrary::deleteFormula(qint64 id)
{
    m_db.execute(QStringLiteral("Delete from gjgs Where id=") + idText(id));
}

Status ComponentLibrary::importPicture(qint64 gjid, const QByteArray &metafileBytes)
{
    const Expected<QByteArray> packed = PackComponentPicture(metafileBytes);
    // A packing failure is returned before the database is touched, so a file that cannot be
    // packed stores nothing.
    if (!packed)
        return packed.failure();
    jet::Query q(m_db);
    q.setSql(QStringLiteral("Select * from gj Where id=") + idText(gjid));
    q.open();
    q.first();
    if (q.eof())
        return fail(ErrorKind::NotFound, QStringLiteral("构件不存在，图形未保存。"));
    q.edit();
    q.fieldByName(QStringLiteral("imageBlob")).setAsBytes(*packed);
    q.post();
    return {};
}

int ComponentLibrary::compressAllPictures()
{
    jet::Query q(m_db);
    q.setSql(QStringLiteral("Select * from gj order by id"));
    q.open();
    int count = 0;
    for (q.first(); !q.eof(); q.next()) {
        const QByteArray blob = q.fieldByName(QStringLiteral("imageBlob")).asBytes();
        // Empty blobs and blobs that are already packed are left alone, which is why a second run
        // counts 0.
        if (blob.isEmpty() || IsPackedComponentPicture(blob))
            continue;
        // A blob that is no metafile is left as it is rather than stored in another form.
        const Expected<QByteArray> packed = PackComponentPicture(blob);
        if (!packed)
            continue;
        q.edit();
        q.fieldByName(QStringLiteral("imageBlob")).setAsBytes(*packed);
        q.post();
        // Counts only the rows actually rewritten; blobs that fail packing are not counted.
        ++count;
    }
    return count;
}

} // namespace jss
