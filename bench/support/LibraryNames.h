#pragma once

#include <QRandomGenerator>
#include <QString>

namespace jss::bench {

// A library item's name as generated libraries hold them: three words drawn from a building
// vocabulary, so that a two-word search such as "土方 开挖" finds some rows among many.
QString randomLibraryName(QRandomGenerator &random);

} // namespace jss::bench
