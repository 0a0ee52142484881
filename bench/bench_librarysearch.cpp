// A two-word name search on the library pages of the project window, from the typed text to
// the filled grid: over the shipped bill library and over a generated 100,000-row quota
// library. The peer runs the same search straight on SQLite (a connection without SQLite's
// mutex, a memmem substring function) and shows it in a plain QTableView over a table model
// that holds a vector of rows with the same columns. The sides alternate round by round; the last
// lines give the median ratios as goals.
#include "AlternatingRounds.h"
#include "Goals.h"
#include "LibraryNames.h"
#include "SqlitePeer.h"

#include "platform/jet/Database.h"
#include "platform/ui/StringGrid.h"
#include "services/data/DataModule.h"
#include "services/data/DatabaseHelpers.h"
#include "services/grid/TGridProp.h"
#include "services/ui/GridLayouts.h"
#include "workspace/navigator/DENavigator.h"
#include "workspace/navigator/LibraryPageParts.h"
#include "workspace/navigator/QDNavigator.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kQuotaRows = 100000;
constexpr int kRounds = 21;
// Two words that find rows in each library: the shipped bill library has no name holding both
// 土方 and 开挖, and a search that finds nothing times only the query.
const QString kBillSearch = QStringLiteral("挖 土方");
const QString kQuotaSearch = QStringLiteral("土方 开挖");

// A quota library whose names are three words drawn from a building vocabulary.
QString makeQuotaLibrary(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("生成.dek"));
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
        "CREATE TABLE de (deid TEXT COLLATE NOCASE NOT NULL UNIQUE, debh TEXT COLLATE NOCASE,"
        " demc TEXT COLLATE NOCASE, dedw TEXT COLLATE NOCASE, desx TEXT COLLATE NOCASE);"
        "CREATE TABLE list (id INTEGER PRIMARY KEY, parent INTEGER, serialno TEXT, mc TEXT, first TEXT,"
        " count INTEGER);"
        "BEGIN;",
        nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO de VALUES (?,?,?,?,?)", -1, &insert, nullptr);
    QRandomGenerator random(20240501);
    for (int i = 0; i < kQuotaRows; ++i) {
        const QString name = jss::bench::randomLibraryName(random);
        const QByteArray id = QByteArray::number(i + 1).rightJustified(6, '0');
        const QByteArray number = QStringLiteral("%1-%2").arg(i / 500 + 1).arg(i % 500 + 1).toUtf8();
        const QByteArray mc = name.toUtf8();
        sqlite3_bind_text(insert, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, mc.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, "m3", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, "XYZ", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// Work a view leaves for later (a relayout on a zero timer, a repaint) is done before either
// side starts its clock: each side starts from the same quiet state instead of paying for
// whatever the other side's last search left behind.
void settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
}

// One library page over its library: the search field "名称" chosen, the grid laid out from
// the built-in columns and shown.
struct Page
{
    std::unique_ptr<QWidget> widget;
    QLineEdit *edit = nullptr;
    jss::ui::StringGrid *grid = nullptr;
    QString text;

    template<class Navigator> static Page make(const QString &text, const QString &library = QString())
    {
        Page p;
        p.text = text;
        auto *nav = new Navigator;
        p.widget.reset(nav);
        if constexpr (std::is_same_v<Navigator, jss::QDNavigator>) {
            nav->cmbSysQDField->setCurrentIndex(1);
            p.edit = nav->edtSysQDValue;
            p.grid = nav->asgSysQD;
        } else {
            // The quota page reads its library on a connection of its own.
            if (!jss::OpenDatabase(nav->library(), library))
                std::fprintf(stderr, "the quota library does not open\n");
            nav->cmbSysDEField->setCurrentIndex(1);
            p.edit = nav->edtSysDEValue;
            p.grid = nav->asgSysDE;
        }
        jss::LoadAdvGrid(jss::TGridProp(QStringLiteral("/nonexistent/system.xml")), *p.grid);
        p.widget->resize(1000, 400);
        p.widget->show();
        return p;
    }

    // The typed text arrives as one change: the search runs and the grid shows its rows.
    double search()
    {
        {
            const QSignalBlocker quiet(edit);
            edit->clear();
        }
        settle();
        return jss::bench::SecondsOf([this] {
            edit->setText(text);
            QCoreApplication::processEvents();
        });
    }
};

// The peer's rows: three texts a row, nothing more than the view asks for.
class RowModel : public QAbstractTableModel
{
public:
    using Row = std::array<QString, 3>;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_rows[size_t(index.row())][size_t(index.column())];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QString captions[3]
            = { QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位") };
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return captions[section];
    }
    // Replaces every row by what `fill` appends.
    template<class Fill> void reset(Fill fill)
    {
        beginResetModel();
        m_rows.clear();
        fill(m_rows);
        endResetModel();
    }

private:
    std::vector<Row> m_rows;
};

// The peer: the same search on SQLite into the row model shown by a QTableView.
struct Peer
{
    sqlite3 *db = nullptr;
    std::string sql;
    int columns[3];
    RowModel model;
    QTableView view;

    Peer(const QString &path, const char *table, const char *field, const char *key,
        std::initializer_list<int> cols, const QString &text)
    {
        db = jss::bench::OpenPeerConnection(path, true);
        sql = std::string("SELECT * FROM ") + table + " WHERE ";
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype w = 0; w < words.size(); ++w)
            sql += (w ? std::string(" AND ") : std::string()) + "contains(" + field + ", '"
                + words[w].toStdString() + "')";
        sql += std::string(" ORDER BY ") + key;
        std::copy(cols.begin(), cols.end(), columns);
        view.setModel(&model);
        view.resize(1000, 400);
        view.show();
    }
    ~Peer() { sqlite3_close(db); }

    double search()
    {
        settle();
        return jss::bench::SecondsOf([this] {
            model.reset([this](std::vector<RowModel::Row> &rows) {
                sqlite3_stmt *stmt = nullptr;
                sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
                while (sqlite3_step(stmt) == SQLITE_ROW) {
                    RowModel::Row &row = rows.emplace_back();
                    for (int c = 0; c < 3; ++c)
                        row[size_t(c)] = QString::fromUtf8(
                            reinterpret_cast<const char *>(sqlite3_column_text(stmt, columns[c])),
                            sqlite3_column_bytes(stmt, columns[c]));
                }
                sqlite3_finalize(stmt);
            });
            QCoreApplication::processEvents();
        });
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // The bill library the build lays out beside the program.
    const QString bills = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/Data/清单库.mdb");
    if (!QFileInfo::exists(bills)) {
        std::fprintf(stderr, "no shipped bill library at %s\n", qPrintable(bills));
        return 1;
    }
    QTemporaryDir dir;
    const QString quotas = makeQuotaLibrary(dir);
    jss::TDM dm;
    jss::DM = &dm;
    if (!jss::OpenDatabase(dm.ddSysQD, bills) || !jss::OpenDatabase(dm.ddSysDE, quotas))
        return 1;

    Page billPage = Page::make<jss::QDNavigator>(kBillSearch);
    Page quotaPage = Page::make<jss::DENavigator>(kQuotaSearch, quotas);
    // QDK: QD_ID, QD_NO, QD_NA, QD_DW; de: deid, debh, demc, dedw.
    Peer billPeer(bills, "QDK", "QD_NA", "QD_ID", { 1, 2, 3 }, kBillSearch);
    Peer quotaPeer(quotas, "de", "demc", "deid", { 1, 2, 3 }, kQuotaSearch);

    std::vector<jss::bench::Comparison> comparisons;
    comparisons.push_back({ "librarysearch_bills/bare", 1.5, [&] { return billPage.search(); },
        [&] { return billPeer.search(); }, {}, {} });
    comparisons.push_back({ "librarysearch_quotas_100k/bare", 1.5, [&] { return quotaPage.search(); },
        [&] { return quotaPeer.search(); }, {}, {} });
    jss::bench::RegisterAlternating(comparisons, kRounds);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto keyedRows = [](const jss::ui::StringGrid &grid) {
        int n = 0;
        for (int r = 1; r < grid.rowCount(); ++r)
            n += jss::libraryRowKey(grid, r).isEmpty() ? 0 : 1;
        return n;
    };
    std::printf("\nrows found: bills %d (peer %d), quotas %d (peer %d)\n", keyedRows(*billPage.grid),
        billPeer.model.rowCount(), keyedRows(*quotaPage.grid), quotaPeer.model.rowCount());
    jss::bench::PrintSummary(comparisons);
    billPage.widget.reset();
    quotaPage.widget.reset();
    jss::DM = nullptr;
    jss::bench::PrintGoals(comparisons);
    return jss::bench::GoalsExitCode();
}
