#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace jss {

namespace xml {
class XmlNode;
}

// The published properties of the project tree's classes read by name (ignoring case), as a
// grid cell shows them: text as it is, Booleans "True" or "False", the quota item kind as
// "dtDE" or "dtQD", integers in decimal, quantities and dates in the general form FloatToText
// writes (a date as the number of days since 1899-12-30). Derived properties (RealSL, DEID,
// DEGS, PreQD_NO, MainQD_NO) are read the same way. Nothing when the element's class has no
// property of that name; a root read from a file is a plain element and has none.
std::optional<QString> PublishedProperty(const xml::XmlNode &item, QStringView name);

} // namespace jss
