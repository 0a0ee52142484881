// A project file read on a worker thread: the item or the failure the user is shown, and a
// document that nothing half-read survives in.
#include "ProjectFixture.h"

#include "model/file/ProjectFileKey.h"
#include "model/file/ProjectFileLoad.h"
#include "model/tree/TDXGCItem.h"
#include "platform/crypto/AesContainer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace jss;

namespace {

class ProjectFileLoadTest : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString file = m_dir.filePath(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }

    QByteArray projectText(int lines) const
    {
        TQNNativeXML doc;
        test::buildProject(doc, lines);
        return doc.SaveToBytes(false);
    }

    QTemporaryDir m_dir;
};

TEST_F(ProjectFileLoadTest, GivesTheProjectOrWhyThereIsNone)
{
    struct Case
    {
        const char *name;
        QByteArray bytes; // null: no file at all
        bool decrypt;
        ErrorKind kind; // Failed: the project opens
    };
    const QByteArray plain = projectText(3);
    const Case cases[] = {
        { "plain", plain, false, ErrorKind::Failed },
        { "enciphered", crypto::encryptBytes(plain, ProjectFileKey), true, ErrorKind::Failed },
        { "plain read while deciphering", plain, true, ErrorKind::Failed },
        { "missing", QByteArray(), true, ErrorKind::Io },
        { "not a project", QByteArray("<jsswj><other/></jsswj>"), false, ErrorKind::Damaged },
        { "cut short", plain.left(plain.size() / 2), false, ErrorKind::Damaged },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.bytes.isNull()
            ? m_dir.filePath(QStringLiteral("没有.qv"))
            : write(QString::fromUtf8(c.name) + QStringLiteral(".qv"), c.bytes);
        TQNNativeXML document;
        ProjectFileLoad load(file, document, c.decrypt);
        const Expected<TDXGCItem *> item = load.result();
        if (c.kind == ErrorKind::Failed) {
            ASSERT_TRUE(item.ok()) << item.message().toStdString();
            EXPECT_EQ(item.value()->document(), &document);
            EXPECT_EQ(load.position(), load.size());
            EXPECT_GT(load.size(), 0);
        } else {
            EXPECT_EQ(item.kind(), c.kind);
            EXPECT_FALSE(item.message().isEmpty());
            EXPECT_EQ(document.root()->childCount(), 0);
        }
        // Asking again gives the same answer.
        EXPECT_EQ(load.result().ok(), item.ok());
    }
}

TEST_F(ProjectFileLoadTest, LeavingBeforeTheEndWaitsForTheWorker)
{
    const QString file = write(QStringLiteral("大.qv"), projectText(20000));
    TQNNativeXML document;
    {
        ProjectFileLoad load(file, document, false);
    }
    // The worker is done with the document: it can be used and cleared here.
    EXPECT_NE(document.DXGCItem(), nullptr);
    document.clear();
    EXPECT_EQ(document.root()->childCount(), 0);
}

} // namespace
