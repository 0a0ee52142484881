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
    int writes = 0; // attempts, failed ones included
    QString writeFailure; // when set, every write fails with it

    Expected<GridPropDocument> read(const QString &fileName) override
    {
        const auto it = files.find(fileName);
        if (it == files.end())
            return fail(ErrorKind::NotFound, QStringLiteral("文件不存在"));
        GridPropDocument document;
        document.root = copyElementTree(*it->second);
        return document;
    }
    Status write(const QString &fileName, const GridPropDocument &document) override
    {
        ++writes;
        if (!writeFailure.isEmpty())
            return fail(ErrorKind::Io, writeFailure);
        files[fileName] = copyElementTree(*document.root);
        return {};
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
