#pragma once

#include <QString>
#include <QStringView>

namespace jss::xml {

// Short texts kept until the program ends, one copy of each, for the names and repeated
// values of trees read from text. A pooled QString refers to its text without a reference
// count, so copying one into each of a million attributes costs no atomic operation, and
// it stays valid whichever document, thread or copy holds it. Changing a copy detaches it,
// as with any string literal.
namespace StringPool {

// Texts longer than this are not pooled.
constexpr qsizetype maxLength = 64;

// The pooled string equal to `text`; a null QString when the text is empty or too long,
// or when the pool has reached its fixed size. Thread-safe.
QString intern(QStringView text);

// Makes `text` the pooled string of its characters from now on, so that what is read later
// shares its storage with the names a program compares against, and most comparisons are
// settled by the address alone. `text` must refer to characters that are never freed (a
// QStringLiteral); anything else, and an empty or long text, is ignored. Strings pooled
// earlier stay valid. Thread-safe.
void adopt(const QString &text);

} // namespace StringPool

} // namespace jss::xml
