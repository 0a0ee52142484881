// The component library the program ships: enough everyday components, each with parameters,
// formulas that give positive quantities, and a picture the player draws. The pictures are
// also written to <build>/screenshots/components/ for a person to look at.
#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "workspace/components/ComponentFormulas.h"
#include "workspace/components/ComponentPicture.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace jss;

namespace {

// The library the build places under its app data folder, found through JSS_BUILD_DIR; the test
// asserts the file exists first and prints this path when it does not.
QString shippedLibrary()
{
    return qEnvironmentVariable("JSS_BUILD_DIR") + QStringLiteral("/app/Data/常用构件库.gjk");
}

// Counts dark pixels, those whose gray value is below 128, so a plain light picture scores 0 and
// each darkened pixel adds 1; a 300 × 240 picture can score at most 72,000.
int ink(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

} // namespace

TEST(ShippedComponents, EveryComponentHasParametersFormulasAndAPicture)
{
    ASSERT_TRUE(QFileInfo::exists(shippedLibrary())) << shippedLibrary().toStdString();
    // Generation writes into the library: work on a copy, the program folder stays as built.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("shipped.gjk"));
    ASSERT_TRUE(QFile::copy(shippedLibrary(), copy));
    jet::Database db;
    db.setDatabaseName(copy);
    db.open();
    jet::Query q(db);
    // Rows with a null ParentID are left out, and ordering by sort, then ID, keeps the tiles on
    // the contact sheet in the same order from run to run.
    q.setSql(QStringLiteral("Select * from gj Where ParentID is not null order by sort,ID"));
    q.open();
    ComponentLibrary library(db);
    const QString out = qEnvironmentVariable("JSS_BUILD_DIR") + QStringLiteral("/screenshots/components");
    QDir().mkpath(out);
    // The contact sheet holds 6 × 6 tiles of 310 × 250 pixels: a 300 × 240 picture with a 5-pixel
    // margin on each side.
    QImage sheet(6 * 310, 6 * 250, QImage::Format_RGB32);
    sheet.fill(Qt::lightGray);
    QPainter sheetPainter(&sheet);
    int count = 0;
    // count grows with each row, so after the loop it is the number of components, which must
    // reach at least 30.
    for (q.first(); !q.eof(); q.next(), ++count) {
        const qint64 id = q.fieldByName(QStringLiteral("id")).asInteger();
        const QString name = q.fieldByName(QStringLiteral("gjmc")).asString();
        SCOPED_TRACE(name.toStdString());
        const QList<GJParameter> parameters = library.parameters(id);
        EXPECT_GE(parameters.size(), 2);
        // Formulas are generated into the copy first and then read back from the library, so the
        // checks below see what generation stored.
        ASSERT_TRUE(GenerateGJFormulas(library, id, {}, false).ok());
        const QList<GJFormula> formulas = library.formulas(id);
        ASSERT_GE(formulas.size(), 1);
        for (const GJFormula &f : formulas) {
            EXPECT_GT(f.result, 0) << f.gs.toStdString() << " -> " << f.generated.toStdString();
            for (const GJParameter &p : parameters)
                EXPECT_FALSE(f.generated.contains(p.csmc) && p.csmc.size() > 1) << f.generated.toStdString();
        }
        const QByteArray blob = q.fieldByName(QStringLiteral("imageBlob")).asBytes();
        EXPECT_TRUE(IsPackedComponentPicture(blob));
        const auto picture = LoadComponentPicture(blob);
        ASSERT_TRUE(picture.ok()) << picture.message().toStdString();
        EXPECT_EQ(picture->size(), QSize(300, 240));
        const QImage image = picture->toImage();
        EXPECT_GT(ink(image), 500);
        // More than 40 of the dark pixels must lie in the top 30-pixel band.
        EXPECT_GT(ink(image.copy(0, 0, 300, 30)), 40); // the title
        image.save(out + QStringLiteral("/%1.png").arg(id));
        // Column is count % 6 and row is count / 6, so the eighth component (count 7) is drawn at
        // (315, 255).
        sheetPainter.drawImage((count % 6) * 310 + 5, (count / 6) * 250 + 5, image);
    }
    sheetPainter.end();
    sheet.save(out + QStringLiteral("/all.png"));
    EXPECT_GE(count, 30);
}
