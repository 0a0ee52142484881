#include "services/grid/XmlGridPropFileIo.h"

#include "platform/base/Error.h"
#include "platform/xml/XmlDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace jss {

namespace {

std::unique_ptr<xml::XmlNode> copyTree(const xml::XmlNode &node)
{
    auto copy = std::make_unique<xml::XmlNode>(node.name(), nullptr);
    copy->setValue(node.value());
    copy->setAttributes(node.attributes());
    for (int i = 0; i < node.childCount(); ++i)
        copy->appendChild(copyTree(*node.childAt(i)));
    return copy;
}

// The layout file is small; anything far larger is not one.
constexpr qint64 MaxLayoutFileSize = 64 * 1024 * 1024;

} // namespace

bool XmlGridPropFileIo::read(const QString &fileName, GridPropDocument &document, QString &error)
{
    if (!QFileInfo(fileName).isFile()) {
        error = QStringLiteral("文件 %1 不存在").arg(fileName);
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法读取文件“%1”：%2").arg(fileName, file.errorString());
        return false;
    }
    if (file.size() > MaxLayoutFileSize) {
        error = QStringLiteral("文件 %1 过大").arg(fileName);
        return false;
    }
    const QByteArray bytes = file.readAll();
    try {
        xml::XmlDocument doc;
        doc.loadFromBytes(bytes);
        if (!doc.root() || doc.root()->name().isEmpty()) {
            error = QStringLiteral("文件 %1 没有根元素").arg(fileName);
            return false;
        }
        document.root = copyTree(*doc.root());
        document.version = doc.version();
        document.encoding = doc.encoding();
    } catch (const Error &e) {
        error = e.message();
        return false;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool XmlGridPropFileIo::write(const QString &fileName, const GridPropDocument &document, QString &error)
{
    QByteArray bytes;
    try {
        xml::XmlDocument doc;
        doc.setVersion(document.version);
        doc.setEncoding(document.encoding);
        doc.setLayout(xml::XmlLayout::Readable);
        doc.setRoot(copyTree(*document.root));
        bytes = doc.toBytes();
    } catch (const Error &e) {
        error = e.message();
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("无法写入文件“%1”：%2").arg(fileName, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace jss
