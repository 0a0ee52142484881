/*
 * Fills the report tables from the project tree by appending rows straight to a dataset's base
 * table. FillReportTable publishes the caller's progress in a thread-local and opens an SQLite
 * transaction. It then dispatches on the scope level to a JSS fill or a total fill, and commits,
 * or rolls back on error or cancellation. JssWriter walks unit, division, bill, quota and, for the
 * JSS table, calculation line, writing a row per node with the numbering of its ancestors. The
 * total fill writes one row per bill only.
 */
#include "model/report/ReportTables.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/base/Error.h"
#include "platform/jet/Database.h"
#include "platform/jet/Field.h"
#include "platform/jet/Query.h"
#include "platform/jet/TableAppender.h"

#include <sqlite3.h>

#include <optional>

namespace jss {

namespace {

// Values written into the 类型 column, telling the kind of tree node each JSS row came from.
enum RowKind { UnitRow = 1, DivisionRow = 2, BillRow = 3, QuotaRow = 4, LineRow = 5 };

// The columns of one table, looked up once per fill: a lookup per cell would cost more than
// the row itself on a large project. A missing column raises as the first lookup would.
struct Columns
{
    // The JSS table must have all fifteen columns. For the total table only the nine shared ones
    // are required, and the unit columns are looked up as optional. The total writers skip those
    // unit columns when their index is negative.
    explicit Columns(jet::TableAppender &a, bool total)
        : bw(a.column(QStringLiteral("部位")))
        , bh(a.column(QStringLiteral("编号")))
        , mc(a.column(QStringLiteral("名称")))
        , dw(a.column(QStringLiteral("单位")))
        , sl(a.column(QStringLiteral("数量")))
        , dek(a.column(QStringLiteral("定额专业")))
        , fbId(a.column(QStringLiteral("分部id")))
        , fbName(a.column(QStringLiteral("分部名称")))
        , qdId(a.column(QStringLiteral("清单id")))
    {
        if (total) {
            dwId = a.columnIfAny(QStringLiteral("单位工程id"));
            dwName = a.columnIfAny(QStringLiteral("单位工程名称"));
            return;
        }
        xh = a.column(QStringLiteral("序号"));
        dwId = a.column(QStringLiteral("单位工程id"));
        dwName = a.column(QStringLiteral("单位工程名称"));
        bz = a.column(QStringLiteral("备注"));
        deId = a.column(QStringLiteral("定额id"));
        kind = a.column(QStringLiteral("类型"));
    }
    int bw, bh, mc, dw, sl, dek, fbId, fbName, qdId;
    int xh = -1, dwId = -1, dwName = -1, bz = -1, deId = -1, kind = -1; // -1: not in the table
};

// The progress of the fill running on this thread; the fill routines below are the Part's
// recursive walk, and the appender each makes reports through this.
thread_local const FillProgress *currentProgress = nullptr;
// Row interval handed to each appender together with the progress callback.
constexpr qint64 progressEvery = 2048;

// Raised through the walk when the progress says stop.
struct FillStopped
{
};

// Rows go straight to the dataset's table through statements prepared once per fill; a
// dataset that is not open raises as appending to it would.
jet::TableAppender appenderFor(jet::Query &dataset)
{
    if (!dataset.isOpen() || !dataset.database())
        throw Error(QStringLiteral("数据集\"%1\"没有打开").arg(dataset.name()));
    if (!dataset.isUpdatable())
        throw Error(QStringLiteral("数据集\"%1\"不能添加记录").arg(dataset.name()));
    // The callback is made only when a fill is running and its progress holds a callable. The
    // callback throws FillStopped when progress returns false; this unwinds the whole walk to
    // FillReportTable, which rolls back.
    std::function<void(qint64)> told;
    if (currentProgress && *currentProgress)
        told = [progress = currentProgress](qint64 rows) {
            if (!(*progress)(rows))
                throw FillStopped {};
        };
    return jet::TableAppender(*dataset.database(), dataset.baseTable(), progressEvery, std::move(told));
}

struct UnitContext
{
    QString name;
    int number = 0;
};

struct DivisionContext
{
    UnitContext unit;
    QString name;
    int number = 0;
    // Example: divisions of 3 and 2 bills give the second division billsBefore 3, so the second
    // quota of any of its bills gets DEID 3 + 2 = 5.
    int billsBefore = 0; // bills of the divisions before this one: a quota item's DEID counts them
};

class JssWriter
{
public:
    JssWriter(jet::Query &q, bool withLines)
        : m_a(appenderFor(q))
        , m_c(m_a, false)
        , m_withLines(withLines)
    {
    }

    void unit(TDWGCItem *dw, int number, bool ownRow)
    {
        const UnitContext u { dw->MC(), number };
        if (ownRow) {
            m_a.setText(m_c.mc, u.name);
            m_a.setInteger(m_c.kind, UnitRow);
            m_a.setInteger(m_c.dwId, u.number);
            m_a.setText(m_c.dwName, u.name);
            m_a.append();
        }
        TFBList *divisions = dw->GetFBList();
        int billsBefore = 0;
        // Numbers are 1-based positions among siblings, so a null child still uses up its number.
        for (int i = 0, n = divisions ? divisions->childCount() : 0; i < n; ++i) {
            TFBItem *fb = divisions->GetItem(i);
            if (!fb)
                continue;
            // The context is built before this division's bills are added, so billsBefore counts
            // only the divisions ahead of it.
            division(fb, DivisionContext { u, fb->MC(), i + 1, billsBefore }, true);
            if (TQDList *bills = fb->GetQDList())
                billsBefore += bills->childCount();
        }
    }

    void division(TFBItem *fb, const DivisionContext &d, bool ownRow)
    {
        if (ownRow) {
            m_a.setText(m_c.mc, d.name);
            m_a.setInteger(m_c.fbId, d.number);
            m_a.setText(m_c.fbName, d.name);
            m_a.setInteger(m_c.dwId, d.unit.number);
            m_a.setText(m_c.dwName, d.unit.name);
            m_a.setInteger(m_c.kind, DivisionRow);
            m_a.append();
        }
        TQDList *bills = fb->GetQDList();
        for (int i = 0, n = bills ? bills->childCount() : 0; i < n; ++i)
            if (TQDItem *qd = bills->GetItem(i))
                bill(qd, d, i + 1);
    }

private:
    // Sets every column shared by bill, quota and line rows. The caller sets 序号 and 定额专业 itself,
    // where the row kind has them, and then appends.
    void common(const DivisionContext &d, const QString &bw, const QString &bh, const QString &mc,
        const QString &dw, double sl, const QString &bz, int kind, int qdNumber, int deId)
    {
        m_a.setText(m_c.bw, bw);
        m_a.setText(m_c.bh, bh);
        m_a.setText(m_c.mc, mc);
        m_a.setText(m_c.dw, dw);
        m_a.setFloat(m_c.sl, sl);
        m_a.setInteger(m_c.fbId, d.number);
        m_a.setText(m_c.fbName, d.name);
        m_a.setInteger(m_c.dwId, d.unit.number);
        m_a.setText(m_c.dwName, d.unit.name);
        m_a.setText(m_c.bz, bz);
        m_a.setInteger(m_c.deId, deId);
        m_a.setInteger(m_c.qdId, qdNumber);
        m_a.setInteger(m_c.kind, kind);
    }

    void bill(TQDItem *qd, const DivisionContext &d, int number)
    {
        // A bill numbered 3 has 序号 "3", and its quotas have "3.1", "3.2" and so on.
        const QString xh = QString::number(number);
        m_a.setText(m_c.xh, xh);
        m_a.setText(m_c.dek, QString());
        // A bill row carries its own number as 清单id and 0 as 定额id.
        common(d, qd->BW(), qd->BH(), qd->MC(), qd->DW(), qd->SL(), qd->BZ(), BillRow, number, 0);
        m_a.append();
        TDEList *quotas = qd->GetDEList();
        for (int i = 0, n = quotas ? quotas->childCount() : 0; i < n; ++i) {
            TDEItem *de = quotas->GetItem(i);
            if (!de)
                continue;
            const int deId = d.billsBefore + i + 1;
            m_a.setText(m_c.xh, xh + QLatin1Char('.') + QString::number(i + 1));
            m_a.setText(m_c.dek, de->DEK());
            common(d, de->BW(), de->BH(), de->MC(), de->DW(), de->SL(), de->BZ(), QuotaRow, number, deId);
            m_a.append();
            // Calculation lines are written only for the JSS table, right after their quota, so
            // every line follows the quota it belongs to.
            if (m_withLines)
                lines(de, d, number, deId);
        }
    }

    void lines(TDEItem *de, const DivisionContext &d, int qdNumber, int deId)
    {
        TGSList *lines = de->GetGSList();
        for (int i = 0, n = lines ? lines->childCount() : 0; i < n; ++i) {
            TGSItem *gs = lines->GetItem(i);
            if (!gs)
                continue;
            common(d, gs->BW(), gs->BH(), gs->MC(), gs->DW(), gs->SL(), gs->BZ(), LineRow, qdNumber, deId);
            m_a.append();
        }
    }

    jet::TableAppender m_a;
    Columns m_c;
    bool m_withLines;
};

// When a single division is filled there is no walk over the divisions before it, so the division
// supplies that count itself.
int billsBeforeDivision(TFBItem *division)
{
    return division->GetQDCountBefore();
}

// `unitName` is set for a project-wide summary only, where it heads each unit project's rows.
void totalRows(TFBItem *fb, int fbNumber, int unitNumber, const QString &unitName, jet::TableAppender &a,
    const Columns &c)
{
    TQDList *bills = fb->GetQDList();
    const QString fbName = fb->MC();
    for (int i = 0, n = bills ? bills->childCount() : 0; i < n; ++i) {
        TQDItem *qd = bills->GetItem(i);
        if (!qd)
            continue;
        // One row per bill; quotas and lines never reach the total table.
        a.setText(c.bw, qd->BW());
        a.setText(c.bh, qd->BH());
        a.setText(c.mc, qd->MC());
        a.setText(c.dw, qd->DW());
        a.setFloat(c.sl, qd->SL());
        a.setText(c.dek, QString());
        a.setInteger(c.fbId, fbNumber);
        a.setText(c.fbName, fbName);
        a.setInteger(c.qdId, i + 1);
        if (c.dwId >= 0)
            a.setInteger(c.dwId, unitNumber);
        // The unit name is written only in a project-wide summary, where the caller passes a
        // non-empty name.
        if (c.dwName >= 0 && !unitName.isEmpty())
            a.setText(c.dwName, unitName);
        a.append();
    }
}

// `named` is true only for the project-wide fill, so a single unit's total rows carry its number
// but no name.
void totalUnit(TDWGCItem *dw, int unitNumber, bool named, jet::TableAppender &a, const Columns &c)
{
    TFBList *divisions = dw->GetFBList();
    const QString name = named ? dw->MC() : QString();
    for (int i = 0, n = divisions ? divisions->childCount() : 0; i < n; ++i)
        if (TFBItem *fb = divisions->GetItem(i))
            totalRows(fb, i + 1, unitNumber, name, a, c);
}

// Gives the same 1-based numbering as the i + 1 of the loops, for a node that is filled without
// its parent.
int positionOf(const xml::XmlNode *node)
{
    return node->indexInParent() + 1;
}

} // namespace

void FillJSSReport(TDXGCItem *project, jet::Query &dataset, bool withLines)
{
    JssWriter w(dataset, withLines);
    TDWGCList *units = project->DWGCList();
    // In the project-wide fill each unit gets its own heading row before its divisions.
    for (int i = 0, n = units ? units->childCount() : 0; i < n; ++i)
        if (TDWGCItem *dw = units->GetItem(i))
            w.unit(dw, i + 1, true);
}

void FillJSSReport(TDWGCItem *unit, jet::Query &dataset, bool withLines, bool ownRow)
{
    JssWriter(dataset, withLines).unit(unit, positionOf(unit), ownRow);
}

void FillJSSReport(TFBItem *division, jet::Query &dataset, const QString &unitName, bool ownRow,
    bool withLines, int unitNumber)
{
    const DivisionContext d { { unitName, unitNumber }, division->MC(), positionOf(division),
        billsBeforeDivision(division) };
    JssWriter(dataset, withLines).division(division, d, ownRow);
}

void FillTotalReport(TDXGCItem *project, jet::Query &dataset)
{
    jet::TableAppender a = appenderFor(dataset);
    const Columns c(a, true);
    TDWGCList *units = project->DWGCList();
    for (int i = 0, n = units ? units->childCount() : 0; i < n; ++i)
        if (TDWGCItem *dw = units->GetItem(i))
            totalUnit(dw, i + 1, true, a, c);
}

void FillTotalReport(TDWGCItem *unit, jet::Query &dataset)
{
    jet::TableAppender a = appenderFor(dataset);
    const Columns c(a, true);
    totalUnit(unit, positionOf(unit), false, a, c);
}

// A division without a unit project above it gets unit number 0.
void FillTotalReport(TFBItem *division, jet::Query &dataset)
{
    jet::TableAppender a = appenderFor(dataset);
    const Columns c(a, true);
    const TDWGCItem *dw = division->GetDWGCItem();
    totalRows(division, positionOf(division), dw ? positionOf(dw) : 0, QString(), a, c);
}

Status FillReportTable(
    ReportTable table, const ReportScope &scope, jet::Query &dataset, const FillProgress &progress)
{
    // Clears the thread-local progress on every way out, the exceptions caught below included, so
    // a later fill on this thread never sees a stale pointer.
    struct ProgressScope
    {
        explicit ProgressScope(const FillProgress &p) { currentProgress = &p; }
        ~ProgressScope() { currentProgress = nullptr; }
    } progressScope(progress);
    jet::Database *db = dataset.database();
    if (!db || !db->isOpen() || !dataset.isOpen())
        return fail(ErrorKind::Failed, QStringLiteral("报表数据库没有打开。"));
    // Calculation lines go only into the JSS table; the other JSS-style tables stop at quotas.
    const bool withLines = table == ReportTable::JSS;
    // All rows of a fill go into one transaction, so a failed or cancelled fill is rolled back as
    // a whole.
    if (sqlite3_exec(db->handle(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(ErrorKind::Io, QString::fromUtf8(sqlite3_errmsg(db->handle())));
    try {
        // Level 0 is the whole project, 1 a unit project and 2 a division. A missing node or any
        // other level writes no row and commits an empty transaction.
        switch (scope.level) {
        case 0:
            if (!scope.project)
                break;
            if (table == ReportTable::Total)
                FillTotalReport(scope.project, dataset);
            else
                FillJSSReport(scope.project, dataset, withLines);
            break;
        case 1:
            if (!scope.unit)
                break;
            if (table == ReportTable::Total)
                FillTotalReport(scope.unit, dataset);
            else
                FillJSSReport(scope.unit, dataset, withLines, false);
            break;
        case 2: {
            if (!scope.division)
                break;
            if (table == ReportTable::Total) {
                FillTotalReport(scope.division, dataset);
                break;
            }
            // At division level the unit's name and position come from the division's parent,
            // since no unit walk supplies them.
            const TDWGCItem *dw = scope.division->GetDWGCItem();
            FillJSSReport(scope.division, dataset, dw ? dw->MC() : QString(), false, withLines,
                dw ? positionOf(dw) : 0);
            break;
        }
        default:
            break;
        }
    } catch (const Error &e) {
        // A record left in insert mode by the failed append is cancelled before the rollback.
        if (dataset.state() == jet::Query::State::Insert)
            dataset.cancel();
        sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(ErrorKind::Io, e.message());
    } catch (const FillStopped &) {
        sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(ErrorKind::Cancelled, QStringLiteral("报表数据准备已取消。"));
    }
    // A failed commit is rolled back explicitly and reports SQLite's message, read before the
    // rollback can replace it.
    if (sqlite3_exec(db->handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db->handle()));
        sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(ErrorKind::Io, message);
    }
    return {};
}

} // namespace jss
