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

#include <sqlite3.h>

#include <optional>

namespace jss {

namespace {

enum RowKind { UnitRow = 1, DivisionRow = 2, BillRow = 3, QuotaRow = 4, LineRow = 5 };

// The columns of one table, looked up once per fill: a lookup per cell would cost more than
// the row itself on a large project. A missing column raises as the first lookup would.
struct Columns
{
    explicit Columns(jet::Query &q, bool total)
        : bw(q.fieldByName(QStringLiteral("部位")))
        , bh(q.fieldByName(QStringLiteral("编号")))
        , mc(q.fieldByName(QStringLiteral("名称")))
        , dw(q.fieldByName(QStringLiteral("单位")))
        , sl(q.fieldByName(QStringLiteral("数量")))
        , dek(q.fieldByName(QStringLiteral("定额专业")))
        , fbId(q.fieldByName(QStringLiteral("分部id")))
        , fbName(q.fieldByName(QStringLiteral("分部名称")))
        , qdId(q.fieldByName(QStringLiteral("清单id")))
    {
        if (total) {
            const int unit = q.fieldIndex(QStringLiteral("单位工程id"));
            if (unit >= 0)
                dwId.emplace(&q, unit);
            return;
        }
        xh.emplace(q.fieldByName(QStringLiteral("序号")));
        dwId.emplace(q.fieldByName(QStringLiteral("单位工程id")));
        dwName.emplace(q.fieldByName(QStringLiteral("单位工程名称")));
        bz.emplace(q.fieldByName(QStringLiteral("备注")));
        deId.emplace(q.fieldByName(QStringLiteral("定额id")));
        kind.emplace(q.fieldByName(QStringLiteral("类型")));
    }
    jet::Field bw, bh, mc, dw, sl, dek, fbId, fbName, qdId;
    std::optional<jet::Field> xh, dwId, dwName, bz, deId, kind;
};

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
    int billsBefore = 0; // bills of the divisions before this one: a quota item's DEID counts them
};

class JssWriter
{
public:
    JssWriter(jet::Query &q, bool withLines)
        : m_q(q)
        , m_c(q, false)
        , m_withLines(withLines)
    {
    }

    void unit(TDWGCItem *dw, int number, bool ownRow)
    {
        const UnitContext u { dw->MC(), number };
        if (ownRow) {
            m_q.append();
            m_c.mc.setAsString(u.name);
            m_c.kind->setAsInteger(UnitRow);
            m_c.dwId->setAsInteger(u.number);
            m_c.dwName->setAsString(u.name);
            m_q.post();
        }
        TFBList *divisions = dw->GetFBList();
        int billsBefore = 0;
        for (int i = 0, n = divisions ? divisions->childCount() : 0; i < n; ++i) {
            TFBItem *fb = divisions->GetItem(i);
            if (!fb)
                continue;
            division(fb, DivisionContext { u, fb->MC(), i + 1, billsBefore }, true);
            if (TQDList *bills = fb->GetQDList())
                billsBefore += bills->childCount();
        }
    }

    void division(TFBItem *fb, const DivisionContext &d, bool ownRow)
    {
        if (ownRow) {
            m_q.append();
            m_c.mc.setAsString(d.name);
            m_c.fbId.setAsInteger(d.number);
            m_c.fbName.setAsString(d.name);
            m_c.dwId->setAsInteger(d.unit.number);
            m_c.dwName->setAsString(d.unit.name);
            m_c.kind->setAsInteger(DivisionRow);
            m_q.post();
        }
        TQDList *bills = fb->GetQDList();
        for (int i = 0, n = bills ? bills->childCount() : 0; i < n; ++i)
            if (TQDItem *qd = bills->GetItem(i))
                bill(qd, d, i + 1);
    }

private:
    void common(const DivisionContext &d, const QString &bw, const QString &bh, const QString &mc,
        const QString &dw, double sl, const QString &bz, int kind, int qdNumber, int deId)
    {
        m_c.bw.setAsString(bw);
        m_c.bh.setAsString(bh);
        m_c.mc.setAsString(mc);
        m_c.dw.setAsString(dw);
        m_c.sl.setAsFloat(sl);
        m_c.fbId.setAsInteger(d.number);
        m_c.fbName.setAsString(d.name);
        m_c.dwId->setAsInteger(d.unit.number);
        m_c.dwName->setAsString(d.unit.name);
        m_c.bz->setAsString(bz);
        m_c.deId->setAsInteger(deId);
        m_c.qdId.setAsInteger(qdNumber);
        m_c.kind->setAsInteger(kind);
    }

    void bill(TQDItem *qd, const DivisionContext &d, int number)
    {
        const QString xh = QString::number(number);
        m_q.append();
        m_c.xh->setAsString(xh);
        m_c.dek.setAsString(QString());
        common(d, qd->BW(), qd->BH(), qd->MC(), qd->DW(), qd->SL(), qd->BZ(), BillRow, number, 0);
        m_q.post();
        TDEList *quotas = qd->GetDEList();
        for (int i = 0, n = quotas ? quotas->childCount() : 0; i < n; ++i) {
            TDEItem *de = quotas->GetItem(i);
            if (!de)
                continue;
            const int deId = d.billsBefore + i + 1;
            m_q.append();
            m_c.xh->setAsString(xh + QLatin1Char('.') + QString::number(i + 1));
            m_c.dek.setAsString(de->DEK());
            common(d, de->BW(), de->BH(), de->MC(), de->DW(), de->SL(), de->BZ(), QuotaRow, number, deId);
            m_q.post();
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
            m_q.append();
            common(d, gs->BW(), gs->BH(), gs->MC(), gs->DW(), gs->SL(), gs->BZ(), LineRow, qdNumber, deId);
            m_q.post();
        }
    }

    jet::Query &m_q;
    Columns m_c;
    bool m_withLines;
};

int billsBeforeDivision(TFBItem *division)
{
    return division->GetQDCountBefore();
}

void totalRows(TFBItem *fb, int fbNumber, int unitNumber, jet::Query &q, Columns &c)
{
    TQDList *bills = fb->GetQDList();
    const QString fbName = fb->MC();
    for (int i = 0, n = bills ? bills->childCount() : 0; i < n; ++i) {
        TQDItem *qd = bills->GetItem(i);
        if (!qd)
            continue;
        q.append();
        c.bw.setAsString(qd->BW());
        c.bh.setAsString(qd->BH());
        c.mc.setAsString(qd->MC());
        c.dw.setAsString(qd->DW());
        c.sl.setAsFloat(qd->SL());
        c.dek.setAsString(QString());
        c.fbId.setAsInteger(fbNumber);
        c.fbName.setAsString(fbName);
        c.qdId.setAsInteger(i + 1);
        if (c.dwId)
            c.dwId->setAsInteger(unitNumber);
        q.post();
    }
}

void totalUnit(TDWGCItem *dw, int unitNumber, jet::Query &q, Columns &c)
{
    TFBList *divisions = dw->GetFBList();
    for (int i = 0, n = divisions ? divisions->childCount() : 0; i < n; ++i)
        if (TFBItem *fb = divisions->GetItem(i))
            totalRows(fb, i + 1, unitNumber, q, c);
}

int positionOf(const xml::XmlNode *node)
{
    return node->indexInParent() + 1;
}

} // namespace

void FillJSSReport(TDXGCItem *project, jet::Query &dataset, bool withLines)
{
    JssWriter w(dataset, withLines);
    TDWGCList *units = project->DWGCList();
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
    Columns c(dataset, true);
    TDWGCList *units = project->DWGCList();
    for (int i = 0, n = units ? units->childCount() : 0; i < n; ++i)
        if (TDWGCItem *dw = units->GetItem(i))
            totalUnit(dw, i + 1, dataset, c);
}

void FillTotalReport(TDWGCItem *unit, jet::Query &dataset)
{
    Columns c(dataset, true);
    totalUnit(unit, positionOf(unit), dataset, c);
}

void FillTotalReport(TFBItem *division, jet::Query &dataset)
{
    Columns c(dataset, true);
    const TDWGCItem *dw = division->GetDWGCItem();
    totalRows(division, positionOf(division), dw ? positionOf(dw) : 0, dataset, c);
}

Status FillReportTable(ReportTable table, const ReportScope &scope, jet::Query &dataset)
{
    jet::Database *db = dataset.database();
    if (!db || !db->isOpen() || !dataset.isOpen())
        return fail(ErrorKind::Failed, QStringLiteral("报表数据库没有打开。"));
    const bool withLines = table == ReportTable::JSS;
    if (sqlite3_exec(db->handle(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail(ErrorKind::Io, QString::fromUtf8(sqlite3_errmsg(db->handle())));
    try {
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
            const TDWGCItem *dw = scope.division->GetDWGCItem();
            FillJSSReport(scope.division, dataset, dw ? dw->MC() : QString(), false, withLines,
                dw ? positionOf(dw) : 0);
            break;
        }
        default:
            break;
        }
    } catch (const Error &e) {
        if (dataset.state() == jet::Query::State::Insert)
            dataset.cancel();
        sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(ErrorKind::Io, e.message());
    }
    if (sqlite3_exec(db->handle(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db->handle()));
        sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(ErrorKind::Io, message);
    }
    return {};
}

} // namespace jss
