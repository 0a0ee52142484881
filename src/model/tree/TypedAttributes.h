#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <span>

namespace jss::xml {
class XmlNode;
}

namespace jss {

// Quota item kind, stored as its ordinal.
enum class TDEType { dtDE = 0, dtQD = 1 };

// Decimals every quantity is rounded to when it is read (3 until the settings say otherwise).
int QuantityDecimal();
// Kept to 0..10: a larger count would be wider than a double carries.
void SetQuantityDecimal(int decimals);

// Typed properties kept as attribute text. Every routine accepts a nil element: reads give
// the value of a missing attribute, writes do nothing. A write that changes the stored text
// tells the observers of the element's project (DocumentObserver); the forms that take an
// attribute index are for calculation, which runs inside a batch, and tell nobody.
namespace prop {

// xml::XmlNode::sameName, settled without Qt's comparison for texts that share their
// storage (the model's names) or hold ASCII only.
bool sameName(QStringView a, QStringView b);

// Index of the first attribute with that name ignoring case; -1 when there is none.
int indexOf(const xml::XmlNode *node, const QString &name);
// indexOf of each of several names (distinct ignoring case) in one scan of a non-nil
// element's attributes.
void indexesOf(const xml::XmlNode *node, std::span<const QString *const> names, std::span<int> out);

QString text(const xml::XmlNode *node, const QString &name);
// The stored text itself, valid until the attribute changes; empty for a missing one.
QStringView textView(const xml::XmlNode *node, const QString &name);
void setText(xml::XmlNode *node, const QString &name, const QString &value);

bool boolean(const xml::XmlNode *node, const QString &name);
void setBoolean(xml::XmlNode *node, const QString &name, bool value);
// The same on a non-nil element whose attribute index (or -1) is known; tells whether the
// text changed.
bool setBooleanAt(xml::XmlNode *node, int index, const QString &name, bool value);
// Whether a flag's stored text is the one setBooleanAt writes for the value.
bool isBooleanText(const QString &text, bool value);
// The shared text setBooleanAt writes for the value; readers adopt it, so a flag read from a
// file is told by its address.
const QString &booleanText(bool value);

// Stored unrounded, read rounded to QuantityDecimal().
double quantity(const xml::XmlNode *node, const QString &name);
void setQuantity(xml::XmlNode *node, const QString &name, double value);
// Writes the quantity and tells whether its text changed.
bool updateQuantity(xml::XmlNode *node, const QString &name, double value);
// Writes the quantity and gives it back as a read of the stored text gives it.
double storeQuantity(xml::XmlNode *node, const QString &name, double value);
double storeQuantityAt(xml::XmlNode *node, int index, const QString &name, double value, bool &changed);
// Whether storing the value keeps a stored text that readStoredQuantity read exactly as
// `stored`: storeQuantityAt then leaves it as it is.
bool keepsStoredQuantity(double stored, double value);

TDEType deType(const xml::XmlNode *node, const QString &name);
void setDeType(xml::XmlNode *node, const QString &name, TDEType value);

// A missing attribute reads as the current date and time; a text that is no date raises.
QDateTime date(const xml::XmlNode *node, const QString &name);
void setDate(xml::XmlNode *node, const QString &name, const QDateTime &value);

} // namespace prop
} // namespace jss
