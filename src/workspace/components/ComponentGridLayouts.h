#pragma once

namespace jss {

// Registers the built-in layouts of the component grids: the parameter and formula grids of
// the component panel (asgGJCS, asgGJGS) and of the maintenance window (asgWHGJCS,
// asgWHGJGS). Column 0 names the key field ID; the value column has the ColID "Value".
// Registering again changes nothing.
void registerComponentGridLayouts();

} // namespace jss
