#pragma once

#include "catalogue/CatalogueFixture.h"

#include "GuiTestSupport.h"
#include "ScriptedDialogs.h"
#include "platform/ui/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>

namespace jss::test {

// The frame as the maintenance windows see it: a window with an MDI area.
class MdiHost : public FakeHost
{
public:
    MdiHost()
    {
        frame.setCentralWidget(area = new QMdiArea(&frame));
        frame.resize(1100, 700);
    }
    QWidget *hostWindow() override { return &frame; }
    QMainWindow frame;
    QMdiArea *area = nullptr;
};

// Quota libraries in the data folder and one below it, and a bill library with its work
// contents and features, in place of the small libraries of the catalogue fixture.
class MaintenanceFixture : public CatalogueFixture
{
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        dm->ddSysDE.close();
        dm->ddSysQD.close();
        ASSERT_TRUE(QFile::remove(appPath(QStringLiteral("Data/土建.dek"))));
        ASSERT_TRUE(QFile::remove(appPath(QStringLiteral("Data/清单库.mdb"))));
        ASSERT_TRUE(QDir(appPath(QStringLiteral("Data"))).mkpath(QStringLiteral("安装")));
        writeQuotaLibrary(appPath(QStringLiteral("Data/建筑.dek")), QStringLiteral("土石方"), 0);
        writeQuotaLibrary(appPath(QStringLiteral("Data/安装/电气.dek")), QStringLiteral("配管"), 500);
        runSql(appPath(QStringLiteral("Data/清单库.mdb")), billLibrary());
        ASSERT_TRUE(OpenDatabase(dm->ddSysQD, appPath(QStringLiteral("Data/清单库.mdb"))));
    }

    // Chapter 1 holds quotas 000001-000003 (count 3), chapter 2 holds 000004-000063 with a
    // count of 0, so it shows 50. Rows are stored out of key order and the key has no index:
    // only an ordered statement gives a chapter's own quotas.
    static void writeQuotaLibrary(const QString &file, const QString &firstChapter, int offset)
    {
        QByteArray sql
            = "CREATE TABLE de (deid TEXT COLLATE NOCASE, debh TEXT COLLATE NOCASE,"
              " demc TEXT COLLATE NOCASE, dedw TEXT COLLATE NOCASE, desx TEXT COLLATE NOCASE);"
              "CREATE TABLE list (id INTEGER PRIMARY KEY, parent INTEGER, serialno TEXT, mc TEXT,"
              " first TEXT, count INTEGER);"
              "CREATE TABLE HL (ID INTEGER PRIMARY KEY AUTOINCREMENT, deid TEXT, CLID TEXT, CLBZ1 REAL);";
        for (int n = 63; n >= 1; --n) {
            const bool first = n <= 3;
            const QString name = first ? QStringList { QStringLiteral("实心砖墙"), QStringLiteral("砖基础"),
                QStringLiteral("空心墙") }[n - 1]
                                       : QStringLiteral("混凝土%1").arg(n);
            sql += QStringLiteral("INSERT INTO de VALUES ('%1', '%2-%3', '%4', 'm3', '%5');")
                       .arg(n + offset, 6, 10, QLatin1Char('0'))
                       .arg(first ? 1 : 2)
                       .arg(first ? n : n - 3)
                       .arg(name, first ? QStringLiteral("SX%1").arg(n) : QStringLiteral("HNT"))
                       .toUtf8();
        }
        sql += QStringLiteral("INSERT INTO list VALUES (2, 0, '二', '混凝土', '%2', 0),"
                              " (1, 0, '一', '%1', '%3', 3);"
                              "INSERT INTO HL (deid, CLID, CLBZ1) VALUES ('%3', 'C1', 1), ('%4', 'C2', 2),"
                              " ('%5', 'C3', 3);")
                   .arg(firstChapter)
                   .arg(4 + offset, 6, 10, QLatin1Char('0'))
                   .arg(1 + offset, 6, 10, QLatin1Char('0'))
                   .arg(2 + offset, 6, 10, QLatin1Char('0'))
                   .arg(3 + offset, 6, 10, QLatin1Char('0'))
                   .toUtf8();
        runSql(file, sql);
    }

    static QByteArray billLibrary()
    {
        return "CREATE TABLE QDK (QD_ID INTEGER PRIMARY KEY AUTOINCREMENT, QD_NO TEXT COLLATE NOCASE,"
               " QD_NA TEXT COLLATE NOCASE, QD_DW TEXT COLLATE NOCASE, QD_SX TEXT COLLATE NOCASE,"
               " QDLB TEXT COLLATE NOCASE, SE_NO TEXT COLLATE NOCASE, JSGZ TEXT COLLATE NOCASE);"
               "CREATE TABLE ZYLB (ID INTEGER PRIMARY KEY AUTOINCREMENT, QDLB TEXT, ZY_NO TEXT, ZY_NA TEXT);"
               "CREATE TABLE Chapter (ID INTEGER PRIMARY KEY AUTOINCREMENT, QDLB TEXT, ZY_NO TEXT, CH_NO "
               "TEXT,"
               " CH_NA TEXT);"
               "CREATE TABLE Sector (ID INTEGER PRIMARY KEY AUTOINCREMENT, QDLB TEXT, CH_NO TEXT, SE_NO TEXT,"
               " SE_NA TEXT);"
               "CREATE TABLE QDZY (ID INTEGER PRIMARY KEY AUTOINCREMENT, QD_NO TEXT COLLATE NOCASE, CT_ID "
               "INTEGER,"
               " GC_NR TEXT);"
               "CREATE TABLE XMTZ (ID INTEGER PRIMARY KEY AUTOINCREMENT, QD_NO TEXT COLLATE NOCASE, TZ_NA "
               "TEXT);"
               "INSERT INTO ZYLB (QDLB, ZY_NO, ZY_NA) VALUES ('2013', '01', '房屋建筑与装饰工程');"
               "INSERT INTO Chapter (QDLB, ZY_NO, CH_NO, CH_NA) VALUES ('2013', '01', '0104', '砌筑工程');"
               "INSERT INTO Sector (QDLB, CH_NO, SE_NO, SE_NA) VALUES ('2013', '0104', '010401', '砖砌体');"
               "INSERT INTO QDK (QD_ID, QD_NO, QD_NA, QD_DW, QDLB, SE_NO) VALUES"
               " (1, '010401003', '实心砖墙', 'm3', '2013', '010401'),"
               " (2, '闽010401901', '砖砌挡土墙', 'm3', '2013', '010401'),"
               " (3, '010401001', '砖基础', 'm3', '2013', '010401'),"
               " (4, '010101001', '平整场地', 'm2', '2013', '010101'),"
               " (5, '0104', '短编号', 'm', '2013', '');"
               "INSERT INTO QDZY (QD_NO, CT_ID, GC_NR) VALUES ('010401003', 1, '砂浆制作'), ('010401001', 1, "
               "'铺设');"
               "INSERT INTO XMTZ (QD_NO, TZ_NA) VALUES ('010401003', '砖品种'), ('010401001', '基础类型');";
    }

    // The window, shown and active so that keys reach it.
    // A size is set before the window shows: on a real display a shown window's resize lands
    // later, and a click aimed by the old layout would hit another cell.
    template<class Window> static std::unique_ptr<Window> openWindow(QSize size = {})
    {
        auto w = std::make_unique<Window>();
        if (size.isValid())
            w->resize(size);
        EXPECT_TRUE(showActive(*w));
        return w;
    }

    struct SearchCase
    {
        int field; // index in the field list
        const char *text;
        bool exact;
        const char *codes; // column 1 of the rows found, joined by ","
    };
    // Each search as a user sets it up in the search bar; the grid then shows the rows found.
    template<size_t N>
    static void expectSearches(QWidget &window, const char *textName, const SearchCase (&cases)[N])
    {
        auto *field = window.findChild<QComboBox *>(QStringLiteral("cmbSelectField"));
        auto *text = window.findChild<QLineEdit *>(QLatin1String(textName));
        auto *exact = window.findChild<QCheckBox *>(QStringLiteral("cbPP"));
        auto *grid = window.findChild<ui::StringGrid *>();
        ASSERT_TRUE(field && text && exact && grid);
        EXPECT_EQ(field->currentIndex(), 2); // the pinyin initials
        for (const SearchCase &c : cases) {
            field->setCurrentIndex(c.field);
            exact->setChecked(c.exact);
            text->setText(QStringLiteral("x"));
            text->setText(QString::fromUtf8(c.text));
            EXPECT_EQ(gridColumn(*grid, 1).join(QLatin1Char(',')), QString::fromUtf8(c.codes)) << c.text;
        }
    }

    // The values of one field over a table's rows in key order, as one text.
    QString column(jet::Database &db, const QString &sql, const QString &field)
    {
        jet::Query q(db);
        q.setSql(sql);
        q.open();
        QStringList values;
        for (q.first(); !q.eof(); q.next())
            values << q.fieldByName(field).asString();
        return values.join(QLatin1Char(','));
    }

    // The texts of a grid column over the rows that carry a key.
    static QStringList gridColumn(const ui::StringGrid &grid, int col)
    {
        QStringList texts;
        for (int r = 1; r < grid.rowCount(); ++r)
            if (grid.cellObject(0, r))
                texts << grid.cellText(col, r);
        return texts;
    }

    // Types a cell as a user does: F2 opens the editor, the text replaces its content, Return
    // commits; then the queued handling runs.
    static void typeCell(ui::StringGrid &grid, int col, int row, const QString &text)
    {
        grid.setFocus();
        grid.setCurrentCell(col, row);
        QTest::keyClick(&grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->insert(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    ScriptedDialogs dialogs;
};

} // namespace jss::test
