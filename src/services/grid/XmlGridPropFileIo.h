#pragma once

#include "services/grid/GridPropFile.h"

namespace jss {

// The layout file on disk: plain XML read and written by the project's own reader and
// writer, in the readable layout, replaced through a temporary file in the same folder.
class XmlGridPropFileIo : public GridPropFileIo
{
public:
    Expected<GridPropDocument> read(const QString &fileName) override;
    Status write(const QString &fileName, const GridPropDocument &document) override;
};

} // namespace jss
