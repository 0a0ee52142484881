#pragma once

#include "platform/xml/XmlNode.h"
#include "services/grid/GridPropFile.h"

#include <map>
#include <memory>

namespace jss::test {

// Files kept in memory as element trees; copies on read and write, like a real file.
class MemoryGridPropIo : public GridPropFileIo
{
public:
    std::map<QString, std::unique_ptr<xml::XmlNode>> files;
    int writes = 0;

    static std::unique_ptr<xml::XmlNode> copy(const xml::XmlNode &n)
    {
        auto c = std::make_unique<xml::XmlNode>(n.name(), nullptr);
        c->setValue(n.value());
        c->setAttributes(n.attributes());
        for (int i = 0; i < n.childCount(); ++i)
            c->appendChild(copy(*n.childAt(i)));
        return c;
    }
    bool read(const QString &fileName, GridPropDocument &document, QString &error) override
    {
        const auto it = files.find(fileName);
        if (it == files.end()) {
            error = QStringLiteral("文件不存在");
            return false;
        }
        document.root = copy(*it->second);
        return true;
    }
    bool write(const QString &fileName, const GridPropDocument &document, QString &) override
    {
        files[fileName] = copy(*document.root);
        ++writes;
        return true;
    }
};

class GridPropIoGuard
{
public:
    explicit GridPropIoGuard(GridPropFileIo *io)
        : m_previous(setGridPropFileIo(io))
    {
    }
    ~GridPropIoGuard() { setGridPropFileIo(m_previous); }

private:
    GridPropFileIo *m_previous;
};

} // namespace jss::test
