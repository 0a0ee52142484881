// Builds the component library shipped in the default program folder:
//     jss_makegjk <output .gjk file>
// Folders of everyday take-off components, each with its parameters (name as written in the
// formulas, explanation, starting value), its formulas and a picture drawn as a Windows
// metafile and stored zlib-compressed, as the program reads it.
#include "ComponentPictures.h"
#include "common/WriteDatabase.h"

#include "platform/util/Compress.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

using jss::tools::Picture;

namespace {

// One parameter row: the name used inside the formulas, its explanation and the starting value
// stored as cs_value.
struct Param
{
    const char *name;
    const char *explain;
    double value;
};

// One formula row: the quantity name (gsmc) and the expression text (gs). The expression refers to
// parameter names of the same component.
struct Formula
{
    const char *name;
    const char *text;
};

// The order of params sets both the gjcs sort numbers and the label positions the picture reads.
// Reordering them moves labels in the drawing.
struct Component
{
    const char *name;
    Picture picture;
    std::vector<Param> params;
    std::vector<Formula> formulas;
};

// A top-level gj row with no parent and no picture. Its components become child rows under it.
struct Folder
{
    const char *name;
    std::vector<Component> components;
};

// Built on the first call as a function-local static and returned by reference. Vector order is
// the source of every sort number written by fill.
const std::vector<Folder> &catalogue()
{
    static const std::vector<Folder> folders = {
        { "土石方工程",
            {
                { "挖沟槽土方(放坡)", Picture::TrenchSloped,
                    { { "L", "沟槽长度", 30 }, { "B", "槽底宽度", 1.2 }, { "C", "工作面宽度", 0.3 },
                        { "H", "挖土深度", 1.8 }, { "K", "放坡系数", 0.33 } },
                    { { "挖沟槽土方", "(B+2*C+K*H)*H*L" }, { "槽底钎探", "(B+2*C)*L" } } },
                { "挖沟槽土方(不放坡)", Picture::TrenchVertical,
                    { { "L", "沟槽长度", 30 }, { "B", "槽底宽度", 0.8 }, { "C", "工作面宽度", 0.2 },
                        { "H", "挖土深度", 1.2 } },
                    { { "挖沟槽土方", "(B+2*C)*H*L" } } },
                { "挖基坑土方(放坡)", Picture::PitSloped,
                    { { "A", "坑底长", 2.4 }, { "B", "坑底宽", 2.4 }, { "C", "工作面宽度", 0.3 },
                        { "H", "挖土深度", 2 }, { "K", "放坡系数", 0.5 }, { "N", "基坑个数", 1 } },
                    { { "挖基坑土方", "((A+2*C+K*H)*(B+2*C+K*H)*H+K*K*H*H*H/3)*N" } } },
                { "平整场地", Picture::SitePlan,
                    { { "A", "首层外墙外边线长", 36 }, { "B", "首层外墙外边线宽", 12 } },
                    { { "平整场地", "A*B" }, { "外扩2m面积", "(A+4)*(B+4)" } } },
                { "基槽回填土", Picture::Backfill,
                    { { "L", "沟槽长度", 30 }, { "B", "槽底宽度", 0.8 }, { "C", "工作面宽度", 0.2 },
                        { "H", "挖土深度", 1.2 }, { "Vm", "埋入构件体积", 12.5 } },
                    { { "回填土", "(B+2*C)*H*L-Vm" } } },
                { "人工挖孔桩土方", Picture::BoredPile,
                    { { "D", "桩径(含护壁)", 1.2 }, { "H", "桩深", 12 }, { "N", "桩根数", 10 } },
                    { { "挖孔桩土方", "pi*D*D/4*H*N" } } },
            } },
        { "基础工程",
            {
                { "砖基础(条形)", Picture::StripFootingBrick,
                    { { "L", "基础长度", 40 }, { "B", "墙厚", 0.24 }, { "H", "基础高度", 1.2 },
                        { "S", "大放脚增加断面", 0.0945 } },
                    { { "砖基础", "(B*H+S)*L" }, { "防潮层", "B*L" } } },
                { "混凝土条形基础", Picture::StripFootingConcrete,
                    { { "L", "基础长度", 40 }, { "B", "基础底宽", 1.2 }, { "H", "基础高度", 0.4 } },
                    { { "混凝土", "B*H*L" }, { "模板", "2*H*L" } } },
                { "独立基础(阶梯形)", Picture::SteppedFooting,
                    { { "A1", "下阶长", 2.4 }, { "B1", "下阶宽", 2.4 }, { "H1", "下阶高", 0.4 },
                        { "A2", "上阶长", 1.4 }, { "B2", "上阶宽", 1.4 }, { "H2", "上阶高", 0.35 },
                        { "N", "个数", 1 } },
                    { { "混凝土", "(A1*B1*H1+A2*B2*H2)*N" }, { "模板", "(2*(A1+B1)*H1+2*(A2+B2)*H2)*N" } } },
                { "独立基础(锥形)", Picture::ConeFooting,
                    { { "A", "底长", 2.4 }, { "B", "底宽", 2.4 }, { "a", "顶长", 0.6 }, { "b", "顶宽", 0.6 },
                        { "H1", "底阶高", 0.3 }, { "H2", "锥高", 0.3 }, { "N", "个数", 1 } },
                    { { "混凝土", "(A*B*H1+H2/6*(A*B+(A+a)*(B+b)+a*b))*N" }, { "模板", "2*(A+B)*H1*N" } } },
                { "混凝土垫层", Picture::Blinding,
                    { { "L", "垫层长", 40 }, { "B", "垫层宽", 1.4 }, { "H", "垫层厚", 0.1 } },
                    { { "垫层", "L*B*H" }, { "模板", "2*L*H" } } },
                { "满堂基础(筏板)", Picture::Raft,
                    { { "A", "筏板长", 30 }, { "B", "筏板宽", 15 }, { "H", "筏板厚", 0.5 } },
                    { { "混凝土", "A*B*H" }, { "模板", "2*(A+B)*H" } } },
                { "桩承台", Picture::PileCap,
                    { { "A", "承台长", 1.8 }, { "B", "承台宽", 1.8 }, { "H", "承台高", 0.9 },
                        { "N", "个数", 4 } },
                    { { "混凝土", "A*B*H*N" }, { "模板", "2*(A+B)*H*N" } } },
            } },
        { "混凝土工程",
            {
                { "矩形柱", Picture::RectColumn,
                    { { "a", "截面长边", 0.5 }, { "b", "截面短边", 0.5 }, { "H", "柱高", 3.6 },
                        { "N", "根数", 1 } },
                    { { "混凝土", "a*b*H*N" }, { "模板", "2*(a+b)*H*N" } } },
                { "圆形柱", Picture::RoundColumn,
                    { { "D", "直径", 0.6 }, { "H", "柱高", 3.6 }, { "N", "根数", 1 } },
                    { { "混凝土", "pi*D*D/4*H*N" }, { "模板", "pi*D*H*N" } } },
                { "构造柱", Picture::TieColumn,
                    { { "a", "柱宽", 0.24 }, { "b", "墙厚", 0.24 }, { "H", "柱高", 3 },
                        { "n", "马牙槎边数", 2 } },
                    { { "混凝土", "(a*b+0.03*b*n)*H" }, { "模板", "(a+0.06*n)*2*H" } } },
                { "矩形梁", Picture::Beam,
                    { { "b", "梁宽", 0.25 }, { "h", "梁高", 0.5 }, { "L", "梁长(柱间净长)", 6 },
                        { "N", "根数", 1 } },
                    { { "混凝土", "b*h*L*N" }, { "模板", "(b+2*h)*L*N" } } },
                { "圈梁", Picture::RingBeam,
                    { { "b", "梁宽", 0.24 }, { "h", "梁高", 0.24 }, { "L", "梁长", 50 } },
                    { { "混凝土", "b*h*L" }, { "模板", "2*h*L" } } },
                { "过梁", Picture::Lintel,
                    { { "b", "梁宽", 0.24 }, { "h", "梁高", 0.12 }, { "L", "洞口宽度", 1.5 },
                        { "N", "根数", 1 } },
                    { { "混凝土", "b*h*(L+0.5)*N" }, { "模板", "(b+2*h)*L*N" } } },
                { "有梁板", Picture::BeamSlab,
                    { { "A", "板长", 6 }, { "B", "板宽", 4.5 }, { "t", "板厚", 0.12 }, { "b", "梁宽", 0.25 },
                        { "h", "梁高(含板厚)", 0.5 }, { "L", "梁长", 10.5 } },
                    { { "混凝土", "A*B*t+b*(h-t)*L" }, { "模板", "A*B+2*(h-t)*L" } } },
                { "平板", Picture::Slab,
                    { { "A", "板长", 4.2 }, { "B", "板宽", 3.6 }, { "t", "板厚", 0.12 } },
                    { { "混凝土", "A*B*t" }, { "模板", "A*B" } } },
                { "整体楼梯", Picture::Stairs, { { "L", "水平投影长", 5.4 }, { "B", "楼梯间净宽", 2.6 } },
                    { { "楼梯", "L*B" } } },
                { "雨篷", Picture::Canopy, { { "L", "雨篷长", 3 }, { "B", "挑出宽度", 1.2 } },
                    { { "雨篷", "L*B" } } },
                { "台阶", Picture::Steps,
                    { { "L", "台阶长", 3.6 }, { "B", "台阶宽(含最上踏步)", 1.2 }, { "n", "踏步数", 3 },
                        { "h", "踏步高", 0.15 } },
                    { { "台阶", "L*B" }, { "踏步立面", "L*h*n" } } },
                { "剪力墙", Picture::ShearWall,
                    { { "L", "墙长", 6 }, { "H", "墙高", 3 }, { "t", "墙厚", 0.2 },
                        { "S", "洞口面积", 2.1 } },
                    { { "混凝土", "(L*H-S)*t" }, { "模板", "2*(L*H-S)" } } },
            } },
        { "砌筑工程",
            {
                { "砖墙(扣门窗洞口)", Picture::WallWithOpenings,
                    { { "L", "墙长", 12 }, { "H", "墙高", 3 }, { "t", "墙厚", 0.24 },
                        { "S1", "门窗洞口面积", 6.3 }, { "V1", "嵌入构件体积", 0.45 } },
                    { { "砖墙", "(L*H-S1)*t-V1" } } },
                { "砌块墙", Picture::WallWithOpenings,
                    { { "L", "墙长", 12 }, { "H", "墙高", 3 }, { "t", "墙厚", 0.2 },
                        { "S1", "门窗洞口面积", 4.2 }, { "V1", "嵌入构件体积", 0.3 } },
                    { { "砌块墙", "(L*H-S1)*t-V1" } } },
                { "女儿墙", Picture::Parapet,
                    { { "L", "墙长(中心线)", 96 }, { "H", "墙高", 0.9 }, { "t", "墙厚", 0.24 } },
                    { { "女儿墙", "L*H*t" } } },
                { "砖柱", Picture::BrickPier,
                    { { "a", "截面长", 0.49 }, { "b", "截面宽", 0.49 }, { "H", "柱高", 3 },
                        { "N", "根数", 2 } },
                    { { "砖柱", "a*b*H*N" } } },
            } },
        { "装饰工程",
            {
                { "墙面抹灰", Picture::WallPlaster,
                    { { "L", "墙面长", 12 }, { "H", "墙面高", 2.9 }, { "t", "抹灰层", 0.02 },
                        { "S", "门窗洞口面积", 6.3 } },
                    { { "墙面抹灰", "L*H-S" } } },
                { "楼地面(房间)", Picture::RoomFloor,
                    { { "A", "房间净长", 5.76 }, { "B", "房间净宽", 3.36 }, { "b", "门洞宽", 0.9 } },
                    { { "地面", "A*B" }, { "踢脚线", "2*(A+B)-b" } } },
                { "天棚抹灰", Picture::Ceiling, { { "A", "房间净长", 5.76 }, { "B", "房间净宽", 3.36 } },
                    { { "天棚", "A*B" } } },
                { "门窗", Picture::DoorWindow,
                    { { "B", "洞口宽", 1.5 }, { "H", "洞口高", 1.8 }, { "N", "樘数", 1 } },
                    { { "门窗面积", "B*H*N" }, { "窗台板", "B*N" } } },
                { "坡屋面", Picture::PitchedRoof,
                    { { "L", "屋面水平长", 18 }, { "B", "屋面水平宽", 10 }, { "i", "坡度(高跨比)", 0.5 } },
                    { { "屋面", "L*B*sqrt(1+i*i)" } } },
            } },
    };
    return folders;
}

// gj holds folders and components in one table, linked through ParentID. gjcs (parameters) and
// gjgs (formulas) point at a component through gjid, and the two indexes serve lookups by
// component.
const char *const schema = R"sql(
CREATE TABLE gj (id INTEGER PRIMARY KEY AUTOINCREMENT, ParentID INTEGER, gjmc TEXT COLLATE NOCASE,
  sort REAL, imageBlob BLOB);
CREATE TABLE gjcs (ID INTEGER PRIMARY KEY AUTOINCREMENT, gjid INTEGER, csmc TEXT, Explain TEXT COLLATE NOCASE,
  cs_value REAL, sort REAL);
CREATE TABLE gjgs (ID INTEGER PRIMARY KEY AUTOINCREMENT, gjid INTEGER, gsmc TEXT COLLATE NOCASE, gs TEXT,
  generated_gs TEXT, result REAL, sort REAL);
CREATE INDEX gjcs_gjid ON gjcs (gjid);
CREATE INDEX gjgs_gjid ON gjgs (gjid);
)sql";

// Runs one INSERT per call on a connection it does not close. It keeps going after errors and
// remembers only whether any statement failed, so fill can decide between commit and rollback at
// the end.
class Writer
{
public:
    explicit Writer(sqlite3 *db)
        : m_db(db)
    {
    }

    // True until the first failed prepare or step, and never reset after that.
    bool ok() const { return m_ok; }

    // Binds values to parameters 1..n in order, by QVariant type: null becomes NULL, QByteArray a
    // blob, double a real, int or qint64 an integer, and anything else UTF-8 text. For example
    // {folderId, name, 2.0, picture} binds integer, text, real, blob. The result is the
    // connection's last inserted rowid.
    qint64 insert(const char *sql, const std::vector<QVariant> &values)
    {
        sqlite3_stmt *statement = nullptr;
        // On a prepare failure it returns 0 without stopping the caller. The failure flag then
        // makes fill roll back everything written.
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            fail();
            return 0;
        }
        for (int i = 0; i < static_cast<int>(values.size()); ++i) {
            const QVariant &v = values[static_cast<std::size_t>(i)];
            if (v.isNull()) {
                sqlite3_bind_null(statement, i + 1);
            } else if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because b and t are destroyed at
                // the end of their branch, before the step runs.
                sqlite3_bind_blob(
                    statement, i + 1, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(statement, i + 1, v.toDouble());
            } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                sqlite3_bind_int64(statement, i + 1, v.toLongLong());
            } else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(
                    statement, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
        }
        // Finalize still runs after a failed step, so the statement is released either way.
        if (sqlite3_step(statement) != SQLITE_DONE)
            fail();
        sqlite3_finalize(statement);
        // After a successful step this is the id of the row just inserted. fill uses it as gjid
        // and ParentID for the child rows.
        return sqlite3_last_insert_rowid(m_db);
    }

private:
    // Prints the connection's current error message and marks the whole write as failed.
    void fail()
    {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(m_db));
        m_ok = false;
    }

    sqlite3 *m_db;
    bool m_ok = true;
};

// Creates the schema, then writes every folder, component, parameter and formula inside one
// transaction. It returns false if any statement failed, and writeDatabase then deletes the
// partial file.
bool fill(sqlite3 *db)
{
    char *error = nullptr;
    // sqlite3_exec runs every statement in the schema string in turn. The error text it allocates
    // must be released with sqlite3_free.
    if (sqlite3_exec(db, schema, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error ? error : "schema");
        sqlite3_free(error);
        return false;
    }
    // One transaction around all inserts, so a failure anywhere can be undone with a single
    // ROLLBACK.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    Writer w(db);
    // Folder sort numbers start at 1 and follow catalogue order. Component, parameter and formula
    // numbering restarts at 1 inside each parent.
    int folderSort = 0;
    for (const Folder &folder : catalogue()) {
        const qint64 folderId
            = w.insert("INSERT INTO gj (ParentID, gjmc, sort, imageBlob) VALUES (NULL, ?, ?, NULL)",
                { QString::fromUtf8(folder.name), double(++folderSort) });
        int sort = 0;
        for (const Component &c : folder.components) {
            // Parameter names in declaration order become the picture labels, so label i of the
            // drawing is parameter i.
            QStringList labels;
            for (const Param &p : c.params)
                labels << QString::fromUtf8(p.name);
            const QString name = QString::fromUtf8(c.name);
            // The metafile is compressed before it is stored in imageBlob.
            const QByteArray picture = jss::CompressBytes(jss::tools::drawComponent(c.picture, name, labels));
            const qint64 id = w.insert("INSERT INTO gj (ParentID, gjmc, sort, imageBlob) VALUES (?, ?, ?, ?)",
                { folderId, name, double(++sort), picture });
            int paramSort = 0;
            for (const Param &p : c.params)
                w.insert("INSERT INTO gjcs (gjid, csmc, Explain, cs_value, sort) VALUES (?, ?, ?, ?, ?)",
                    { id, QString::fromUtf8(p.name), QString::fromUtf8(p.explain), p.value,
                        double(++paramSort) });
            int formulaSort = 0;
            for (const Formula &f : c.formulas)
                w.insert("INSERT INTO gjgs (gjid, gsmc, gs, generated_gs, result, sort) VALUES (?, ?, ?, '', "
                         "0, ?)",
                    { id, QString::fromUtf8(f.name), QString::fromUtf8(f.text), double(++formulaSort) });
        }
    }
    // Either keeps or discards the whole batch, depending on whether every insert succeeded.
    sqlite3_exec(db, w.ok() ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return w.ok();
}

} // namespace

int main(int argc, char **argv)
{
    // Exactly one argument, the output path, is accepted. A usage error exits with 2, separate
    // from the 1 that writeDatabase returns on failure.
    if (argc != 2) {
        std::fprintf(stderr, "usage: jss_makegjk <output .gjk file>\n");
        return 2;
    }
    // writeDatabase opens a fresh ".part" database, calls fill on it and renames it over the
    // output only if fill returned true. Its 0 or 1 becomes the exit status.
    return jss::tools::writeDatabase(argv[1], fill);
}
