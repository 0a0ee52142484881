#pragma once

#include <QString>

namespace jss {

// The search fields of the library pages, in the order of their field combos.
enum class LibrarySearchField { Code, Name, Pinyin };

// The bills listed for a node of the bill tree: within the node's edition, every bill whose
// code starts with the node's code (with or without the local prefix 闽) and the bills of
// the section so coded, in key order. An edition root lists none.
QString billNodeStatement(const QString &edition, const QString &code);

// A word search over both editions of the bill library (QD_NO, QD_NA or QD_SX), in key order.
QString billSearchStatement(LibrarySearchField field, const QString &text);

// The quotas of a chapter: `count` quotas from its first one in key order; a chapter whose
// count is not 1 or more lists DefaultTopCount.
QString quotaChapterStatement(const QString &first, int count);
inline constexpr int DefaultTopCount = 50;

// A word search over the current quota library (debh, demc or desx), in key order.
QString quotaSearchStatement(LibrarySearchField field, const QString &text);

// The chapter tree of a quota library: number and name joined by 、 for the tree's captions.
QString chapterListStatement();

} // namespace jss
