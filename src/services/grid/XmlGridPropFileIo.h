#pragma once

#include "services/grid/GridPropFile.h"

namespace jss {

// The layout file on disk: plain XML read and written by the project's own reader and
// writer, in the readable layout, replaced through a temporary file in the same folder.
class XmlGridPropFileIo : public GridPropFileIo
{
public:
    bool read(const QString &fileName, GridPropDocument &document, QString &error) override;
    bool write(const QString &fileName, const GridPropDocument &document, QString &error) override;
};

} // namespace jss
