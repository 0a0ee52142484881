// The component library's pictures and edits: pictures unpacked in memory with a cap, an
// import parsed before it is stored, compression of stored pictures once, and libraries
// found in subfolders attached where they were found.
#include "ComponentFixture.h"

#include "platform/jet/Database.h"
#include "platform/util/Compress.h"
#include "workspace/components/ComponentLibrary.h"
#include "workspace/components/ComponentLibraryFiles.h"
#include "workspace/components/ComponentPicture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace jss;

namespace {

// A 1440 × 1440 twip metafile filled with red.
QByteArray redSquare()
{
    return test::solidPicture(Qt::red);
}

} // namespace

TEST(ComponentPicture, StoredFormsUnpackInMemory)
{
    const QByteArray wmf = redSquare();
    struct Case
    {
        const char *name;
        QByteArray blob;
        bool picture;
    };
    // A zlib stream that inflates past the cap is taken as stored, and stored bytes are no picture.
    const QByteArray bomb = CompressBytes(QByteArray(maxComponentPictureBytes + 1, 'x'));
    const Case cases[] = {
        { "compressed", CompressBytes(wmf), true },
        { "stored uncompressed", wmf, true },
        { "truncated stream", CompressBytes(wmf).left(20), false },
        { "over the cap", bomb, false },
        { "not a picture", QByteArray("plain text"), false },
    };
    // The working folder's files are listed before loading, to show below that loading writes
    // nothing there.
    const QStringList before = QDir::current().entryList(QDir::Files);
    for (const Case &c : cases) {
        // Only a whole metafile, compressed or raw, loads; for those the centre pixel of a 20 × 20
        // rendering must be red.
        const auto picture = LoadComponentPicture(c.blob);
        EXPECT_EQ(picture.ok(), c.picture) << c.name;
        if (picture.ok()) {
            EXPECT_EQ(QColor(picture->toImage(QSize(20, 20)).pixel(10, 10)), QColor(Qt::red)) << c.name;
        }
    }
    // Unpacking an over-cap stream hands back the input bytes unchanged.
    EXPECT_EQ(UnpackComponentPicture(bomb), bomb);
    // An empty blob is NotFound, while bad bytes are refused in other ways.
    EXPECT_EQ(LoadComponentPicture({}).kind(), ErrorKind::NotFound);
    // Nothing is written beside the program (or anywhere in the working folder).
    EXPECT_EQ(QDir::current().entryList(QDir::Files), before);
}

using LibraryTest = test::ComponentLibraryTest;

TEST_F(LibraryTest, ImportedPictureIsParsedFirstAndStoredCompressed)
{
    ComponentLibrary library(db);
    // A non-metafile import is refused as Invalid and nothing is stored for the component.
    const Status refused = library.importPicture(2, QByteArray("GIF89a not a metafile"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.kind(), ErrorKind::Invalid);
    EXPECT_TRUE(library.pictureBlob(2).isEmpty());

    ASSERT_TRUE(library.importPicture(2, redSquare()).ok());
    const QByteArray stored = library.pictureBlob(2);
    // The stored form is packed and unpacks to exactly the imported bytes.
    EXPECT_TRUE(IsPackedComponentPicture(stored));
    EXPECT_EQ(UnpackComponentPicture(stored), redSquare());
    // Component 99 does not exist, so the import reports NotFound.
    EXPECT_EQ(library.importPicture(99, redSquare()).kind(), ErrorKind::NotFound);
}

TEST_F(LibraryTest, CompressingAllPicturesHappensOnce)
{
    // Pictures stored as they were before compression was introduced.
    ASSERT_NO_FATAL_FAILURE(test::runSql(dir.filePath(QStringLiteral("lib.gjk")),
        "Update gj Set imageBlob=X'" + redSquare().toHex()
            + "' Where id=2;"
              "Update gj Set imageBlob=X'00112233' Where id=3;"));
    ComponentLibrary library(db);
    // Only the red metafile counts as compressed; the four bytes in component 3 are not a picture
    // and stay as they are.
    EXPECT_EQ(library.compressAllPictures(), 1);
    EXPECT_TRUE(IsPackedComponentPicture(library.pictureBlob(2)));
    EXPECT_EQ(library.pictureBlob(3), QByteArray::fromHex("00112233"));
    const QByteArray once = library.pictureBlob(2);
    // A second pass finds nothing to do and leaves the packed bytes identical.
    EXPECT_EQ(library.compressAllPictures(), 0);
    EXPECT_EQ(library.pictureBlob(2), once);
}

TEST_F(LibraryTest, EditsAndDeletionsGoStraightToTheLibrary)
{
    ComponentLibrary library(db);
    // Parameter 1 is L of component 2; the quote in the text is stored and read back intact.
    ASSERT_TRUE(library.storeParameterText(1, QStringLiteral("explain"), QStringLiteral("沟槽'长度")));
    EXPECT_EQ(library.parameters(2)[0].explain, QStringLiteral("沟槽'长度"));
    library.storeParameterValue(1, 12.5);
    EXPECT_DOUBLE_EQ(library.parameters(2)[0].value, 12.5);
    const QList<GJParameter> longest = library.parametersLongestFirst(2);
    // L1 comes before L because longer names come first.
    EXPECT_EQ(longest[0].csmc, QStringLiteral("L1"));
    // Deleting parameter 2 (L1) and formula 3 leaves three parameters and two formulas; component
    // 3 never had any parameters.
    library.deleteParameter(2);
    library.deleteFormula(3);
    EXPECT_EQ(library.parameters(2).size(), 3);
    EXPECT_EQ(library.formulas(2).size(), 2);
    EXPECT_TRUE(library.parameters(3).isEmpty());
}

TEST(ComponentLibraryFiles, SubfolderLibrariesKeepThePathFound)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("地区/二级")));
    ASSERT_TRUE(test::writeAll(dir.filePath(QStringLiteral("常用.gjk")), "x"));
    ASSERT_TRUE(test::writeAll(dir.filePath(QStringLiteral("地区/二级/钢构.GJK")), "x"));
    ASSERT_TRUE(test::writeAll(dir.filePath(QStringLiteral("地区/说明.txt")), "x"));
    // The search goes into subfolders, matches .gjk in either case and skips the .txt.
    const QList<ComponentLibraryFile> found = FindComponentLibraries(dir.path());
    ASSERT_EQ(found.size(), 2);
    // A library is found by base name under the path where it was found; an unknown name gives an
    // empty path.
    EXPECT_EQ(ComponentLibraryPath(found, QStringLiteral("钢构")),
        dir.filePath(QStringLiteral("地区/二级/钢构.GJK")));
    EXPECT_EQ(ComponentLibraryPath(found, QStringLiteral("常用")), dir.filePath(QStringLiteral("常用.gjk")));
    EXPECT_TRUE(ComponentLibraryPath(found, QStringLiteral("没有")).isEmpty());
}
