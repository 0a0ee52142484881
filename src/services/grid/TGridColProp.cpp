/*
 * Reads and writes one grid column's properties as child elements, one per field, and copies and
 * compares them field by field. LoadFromNode sets only the fields whose element is present, so
 * absent elements keep the current values. A present but unreadable value gets the
 * default-constructed value and is reported, with the first bad element's text in the error, while
 * the other fields are still read. SaveToNode writes CanEdit and Showed as -1/0 and IsSum as
 * True/False, which are forms the readers accept back.
 */
#include "services/grid/TGridColProp.h"

#include "platform/xml/XmlNode.h"

#include <cmath>
#include <optional>

namespace jss {

namespace {

std::optional<int> readInteger(const QString &text)
{
    bool ok = false;
    // Base 10 only, with surrounding spaces ignored. "12.5" or a number outside int range fails
    // rather than being truncated.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// CanEdit and Showed: a number (0 false, anything else true) or True/False in any case.
std::optional<bool> readNumberBool(const QString &text)
{
    bool ok = false;
    // Any finite number counts, so "-1", "1" and "0.0" read as true, true and false. Infinities
    // and NaN are refused here and then fail the word test, which is not trimmed, so " true " is
    // unreadable.
    const double n = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(n))
        return n != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// IsSum: by its first letter, T or Y true, F or N false.
std::optional<bool> readLetterBool(const QString &text)
{
    // Empty text is unreadable; otherwise only the first letter counts, so "Yes" and "t" read true
    // and "No" reads false.
    if (text.isEmpty())
        return std::nullopt;
    const QChar first = text.at(0).toUpper();
    if (first == u'T' || first == u'Y')
        return true;
    if (first == u'F' || first == u'N')
        return false;
    return std::nullopt;
}

void appendText(xml::XmlNode *parent, const QString &name, const QString &value)
{
    auto child = std::make_unique<xml::XmlNode>(name, parent->document());
    child->setValue(value);
    parent->appendChild(std::move(child));
}

QString boolNumber(bool value)
{
    // True is written as -1, which readNumberBool reads back as true.
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

void TGridColProp::Assign(const TGridColProp *source)
{
    // A null source leaves every field unchanged.
    if (!source)
        return;
    CanEdit = source->CanEdit;
    ColWidth = source->ColWidth;
    Alignment = source->Alignment;
    Caption = source->Caption;
    xmlAttrName = source->xmlAttrName;
    ColID = source->ColID;
    Showed = source->Showed;
    EditorType = source->EditorType;
    Decimal = source->Decimal;
    IsSum = source->IsSum;
}

bool TGridColProp::sameValues(const TGridColProp &o) const
{
    return CanEdit == o.CanEdit && ColWidth == o.ColWidth && Alignment == o.Alignment && Caption == o.Caption
        && xmlAttrName == o.xmlAttrName && ColID == o.ColID && Showed == o.Showed
        && EditorType == o.EditorType && Decimal == o.Decimal && IsSum == o.IsSum;
}

Status TGridColProp::LoadFromNode(const xml::XmlNode *node)
{
    // A null node is not an error: nothing is read and success is returned.
    if (!node)
        return {};
    // Unreadable entries fall back to a default-constructed column's values, not to the current
    // ones.
    const TGridColProp defaults;
    Status result;
    auto text = [node](const char *name) -> const xml::XmlNode * {
        return node->firstChild(QString::fromLatin1(name));
    };
    auto refuse = [&result](const xml::XmlNode *child) {
        // Only the first refusal is kept. Later bad values still get their defaults but are not
        // reported.
        if (result)
            result = fail(ErrorKind::Invalid,
                QStringLiteral("“%1”不是有效的 %2 值").arg(child->value(), child->name()));
    };
    auto takeBool = [&](const char *name, bool &field, bool fallback, auto reader) {
        if (const xml::XmlNode *child = text(name)) {
            const auto v = reader(child->value());
            if (!v)
                refuse(child);
            field = v.value_or(fallback);
        }
    };
    // A width below zero, an alignment or editor kind outside its range are as unreadable
    // as letters: the grid could not show them.
    auto takeInt = [&](const char *name, int &field, int fallback, int low, int high) {
        if (const xml::XmlNode *child = text(name)) {
            const auto v = readInteger(child->value());
            // Example: ColWidth "-5" parses but lies below 0, so it is refused and the width
            // becomes the default.
            const bool ok = v && *v >= low && *v <= high;
            if (!ok)
                refuse(child);
            field = ok ? *v : fallback;
        }
    };
    takeBool("CanEdit", CanEdit, defaults.CanEdit, readNumberBool);
    takeInt("ColWidth", ColWidth, defaults.ColWidth, 0, 100000);
    if (const xml::XmlNode *c = text("Caption"))
        Caption = c->value();
    if (const xml::XmlNode *c = text("xmlAttrName"))
        xmlAttrName = c->value();
    takeBool("Showed", Showed, defaults.Showed, readNumberBool);
    takeInt("Alignment", Alignment, defaults.Alignment, 0, 2);
    if (const xml::XmlNode *c = text("ColID"))
        ColID = c->value();
    // Read through an int so that a value such as 300 is refused by the 0..255 range before
    // narrowing to quint8. Starting from EditorType keeps the current kind when the element is
    // absent.
    int editor = EditorType;
    takeInt("EditorType", editor, defaults.EditorType, 0, 255);
    EditorType = quint8(editor);
    takeInt("Decimal", Decimal, defaults.Decimal, -1000, 1000);
    takeBool("IsSum", IsSum, defaults.IsSum, readLetterBool);
    return result;
}

void TGridColProp::SaveToNode(xml::XmlNode *node) const
{
    if (!node)
        return;
    appendText(node, QStringLiteral("CanEdit"), boolNumber(CanEdit));
    appendText(node, QStringLiteral("ColWidth"), QString::number(ColWidth));
    appendText(node, QStringLiteral("Caption"), Caption);
    appendText(node, QStringLiteral("xmlAttrName"), xmlAttrName);
    appendText(node, QStringLiteral("Showed"), boolNumber(Showed));
    appendText(node, QStringLiteral("Alignment"), QString::number(Alignment));
    appendText(node, QStringLiteral("ColID"), ColID);
    appendText(node, QStringLiteral("EditorType"), QString::number(EditorType));
    appendText(node, QStringLiteral("Decimal"), QString::number(Decimal));
    appendText(node, QStringLiteral("IsSum"), IsSum ? QStringLiteral("True") : QStringLiteral("False"));
}

} // namespace jss
