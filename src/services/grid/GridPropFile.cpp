#include "services/grid/GridPropFile.h"

#include "services/grid/XmlGridPropFileIo.h"

namespace jss {

namespace {

GridPropFileIo *g_io = nullptr;

GridPropFileIo *fileIo()
{
    static XmlGridPropFileIo io;
    return &io;
}

} // namespace

GridPropFileIo *gridPropFileIo()
{
    return g_io ? g_io : fileIo();
}

GridPropFileIo *setGridPropFileIo(GridPropFileIo *io)
{
    GridPropFileIo *previous = g_io;
    g_io = io;
    return previous;
}

} // namespace jss
