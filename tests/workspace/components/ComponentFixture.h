#pragma once

#include "TestSupport.h"

#include "platform/jet/Database.h"
#include "platform/metafile/GdiObjects.h"
#include "platform/metafile/WmfWriter.h"

#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace jss::test {

// A small component library: folder 1 with component 2 (a trench: L, L1, B, H, K with
// explanations) and component 3 without parameters or picture.
inline void makeComponentLibrary(const QString &path)
{
    runSql(path, R"sql(
CREATE TABLE gj (id INTEGER PRIMARY KEY AUTOINCREMENT, ParentID INTEGER, gjmc TEXT COLLATE NOCASE,
  sort REAL, imageBlob BLOB);
CREATE TABLE gjcs (ID INTEGER PRIMARY KEY AUTOINCREMENT, gjid INTEGER, csmc TEXT, Explain TEXT,
  cs_value REAL, sort REAL);
CREATE TABLE gjgs (ID INTEGER PRIMARY KEY AUTOINCREMENT, gjid INTEGER, gsmc TEXT, gs TEXT,
  generated_gs TEXT, result REAL, sort REAL);
INSERT INTO gj VALUES (1, NULL, '土方', 1, NULL);
INSERT INTO gj VALUES (2, 1, '沟槽', 1, NULL);
INSERT INTO gj VALUES (3, 1, '空构件', 2, NULL);
INSERT INTO gjcs VALUES (1, 2, 'L', '长度', 10, 1);
INSERT INTO gjcs VALUES (2, 2, 'L1', '附加长度', 2, 2);
INSERT INTO gjcs VALUES (3, 2, 'B', '宽度', 1.5, 3);
INSERT INTO gjcs VALUES (4, 2, 'H', '深度', 2, 4);
INSERT INTO gjgs VALUES (1, 2, '土方', 'B*H*(L+L1)', '', 0, 1);
INSERT INTO gjgs VALUES (2, 2, '斜长', 'sqrt(B*B+H*H)', '', 0, 2);
INSERT INTO gjgs VALUES (3, 2, '面积', '(B+H)*L', '', 0, 3);
)sql");
}

// The small library in a temporary folder, open on `db`.
class ComponentLibraryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("lib.gjk"));
        ASSERT_NO_FATAL_FAILURE(makeComponentLibrary(path));
        db.setDatabaseName(path);
        db.open();
    }

    QTemporaryDir dir;
    QString path;
    jet::Database db;
};

// A placeable metafile filled with one colour, `width` × `height` twips.
inline QByteArray solidPicture(const QColor &color, int width = 1440, int height = 1440)
{
    metafile::WmfWriter w(QRect(0, 0, width, height));
    w.selectObject(w.createBrush(metafile::BsSolid, color));
    w.rectangle(QRect(0, 0, width, height));
    return w.finish();
}

} // namespace jss::test
