#pragma once

#include "workspace/WorkspaceFixture.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "platform/ui/StringGrid.h"
#include "services/grid/TRowSign.h"
#include "services/ui/GridLayouts.h"
#include "workspace/navigator/NavigatorTarget.h"

#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace jss::test {

// A bill library of both editions: local bills carry 闽, one row has no pinyin, one name
// holds a quote.
inline const char *kBillLibrarySql = R"(
CREATE TABLE QDK (QD_ID INTEGER PRIMARY KEY AUTOINCREMENT, QD_NO TEXT COLLATE NOCASE, QD_NA TEXT COLLATE NOCASE,
  QD_DW TEXT COLLATE NOCASE, QD_SX TEXT COLLATE NOCASE, QDLB TEXT COLLATE NOCASE, SE_NO TEXT COLLATE NOCASE,
  JSGZ TEXT COLLATE NOCASE);
CREATE TABLE ZYLB (ID INTEGER PRIMARY KEY AUTOINCREMENT, QDLB TEXT, ZY_NO TEXT, ZY_NA TEXT);
CREATE TABLE Chapter (ID INTEGER PRIMARY KEY AUTOINCREMENT, QDLB TEXT, ZY_NO TEXT, CH_NO TEXT, CH_NA TEXT);
CREATE TABLE Sector (ID INTEGER PRIMARY KEY AUTOINCREMENT, QDLB TEXT, CH_NO TEXT, SE_NO TEXT, SE_NA TEXT);
INSERT INTO ZYLB (QDLB, ZY_NO, ZY_NA) VALUES ('2008', '01', '建筑工程'), ('2013', '01', '房屋建筑与装饰工程');
INSERT INTO Chapter (QDLB, ZY_NO, CH_NO, CH_NA) VALUES ('2008', '01', '0101', '土石方工程'),
  ('2013', '01', '0101', '土石方工程'), ('2013', '01', '0104', '砌筑工程');
INSERT INTO Sector (QDLB, CH_NO, SE_NO, SE_NA) VALUES ('2008', '0101', '010101', '土方工程'),
  ('2013', '0101', '010101', '土方工程'), ('2013', '0104', '010401', '砖砌体');
INSERT INTO QDK (QD_ID, QD_NO, QD_NA, QD_DW, QD_SX, QDLB, SE_NO) VALUES
  (1, '010101001', '平整场地', 'm2', 'PZCD', '2013', '010101'),
  (2, '010101002', '挖一般土方', 'm3', 'WYBTF', '2013', '010101'),
  (3, '010101003', '挖沟槽土方 开挖', 'm3', 'WGCTFKW', '2013', '010101'),
  (4, '闽010101901', '土方开挖外运', 'm3', 'TFKWWY', '2013', '010101'),
  (5, '010101001', '平整场地', 'm2', 'PZCD', '2008', '010101'),
  (6, '010401003', '实心砖墙', 'm3', NULL, '2013', '010401'),
  (7, '010401901', '砖墙''加筋''', 'm3', 'ZQJJ', '2013', '010401');
)";

// A quota library of 70 quotas keyed 000001.. in order: a top chapter without a count,
// chapters of 7 and 5 quotas, and a chapter whose first quota is near the end.
inline QByteArray quotaLibrarySql(const QString &prefix)
{
    QString sql = QStringLiteral(R"(
CREATE TABLE de (deid TEXT COLLATE NOCASE NOT NULL UNIQUE, debh TEXT COLLATE NOCASE, demc TEXT COLLATE NOCASE,
  dedw TEXT COLLATE NOCASE, desx TEXT COLLATE NOCASE);
CREATE TABLE list (id INTEGER PRIMARY KEY, parent INTEGER, serialno TEXT, mc TEXT, first TEXT, count INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70)
  INSERT INTO de SELECT printf('%06d', i), '@P-' || i, '@P定额' || i, 'm3', 'DE' || i FROM n;
UPDATE de SET demc = '人工挖沟槽 三类土', desx = 'RGWGCSLT' WHERE deid = '000003';
UPDATE de SET demc = '人工挖基坑 三类土', desx = 'RGWJKSLT' WHERE deid = '000004';
INSERT INTO list VALUES (1, NULL, '1', '土石方工程', '000001', 0), (2, 1, '1.1', '人工土方', '000001', 7),
  (3, 1, '1.2', '机械土方', '000008', 5), (4, NULL, '2', '砌筑工程', '000066', NULL);
)");
    return sql.replace(QStringLiteral("@P"), prefix).toUtf8();
}

// The sheet's focus as a test sets it.
class FakeSheet : public NavigatorTarget
{
public:
    xml::XmlNode *focused = nullptr;
    xml::XmlNode *focusedItem() const override { return focused; }
};

// The sample project open in the frame over a program folder with a bill library and two
// quota libraries ("土建" in the library folder, "安装" in a subfolder of it), the first
// division of the first unit project selected, and a fake sheet as the focus.
class NavigatorFixture : public WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        runSql(path(QStringLiteral("Data/清单库.mdb")), kBillLibrarySql);
        runSql(path(QStringLiteral("Data/土建.dek")), quotaLibrarySql(QStringLiteral("A")));
        QDir(m_dir.path()).mkpath(QStringLiteral("Data/地区"));
        runSql(path(QStringLiteral("Data/地区/安装.dek")), quotaLibrarySql(QStringLiteral("C")));
    }

    // Opens the sample project with the settings given and selects the first division.
    TfrmChild *openProject(const QString &settings = QStringLiteral("[功能设置]\n每日提示=0\n定额库=土建\n"))
    {
        writeSettings(settings);
        TfrmChild *child = open(writeProject());
        if (!child)
            return nullptr;
        child->setNavigatorTarget(&sheet);
        child->tvGCStru->setCurrentItem(child->tvGCStru->topLevelItem(0)->child(0)->child(0));
        m_frame->resize(1200, 800);
        m_frame->show();
        if (!QTest::qWaitForWindowExposed(m_frame.get()))
            return nullptr;
        return child;
    }

    TFBItem *division() const { return CurFBItem; }
    TQDItem *bill(int i) const { return division()->GetQDList()->GetItem(i); }

    // Texts of one column (by ID) of every keyed data row.
    static QStringList column(const ui::StringGrid &grid, const QString &id)
    {
        QStringList texts;
        const int col = ColumnIndexByID(id, grid);
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cellObjectAs<TRowSign>(0, r))
                texts << grid.cellText(col, r);
        return texts;
    }

    static void doubleClickRow(ui::StringGrid &grid, int row)
    {
        // A double click as a user makes it: the first click, then the second one.
        const QPoint at = grid.cellRect(2, row).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    }

    FakeSheet sheet;
};

} // namespace jss::test
