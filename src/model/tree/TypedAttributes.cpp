#include "model/tree/TypedAttributes.h"

#include "model/tree/ChangeNotice.h"
#include "model/tree/QuantityText.h"
#include "platform/util/Utils.h"
#include "platform/xml/XmlNode.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>

namespace jss {

namespace {

std::atomic<int> g_quantityDecimal { 3 };

// Shared texts for the values written most often, so flags cost no storage per element.
const QString &trueText()
{
    static const QString t = QStringLiteral("-1");
    return t;
}
const QString &falseText()
{
    static const QString f = QStringLiteral("0");
    return f;
}

// An ASCII letter in lower case; any other character as it is.
char16_t foldedAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Names compared ignoring case, letter by letter for ASCII (which is all the model writes),
// through Qt's comparison when either holds anything else. The sizes are equal.
bool sameSizedName(QStringView a, QStringView b)
{
    const char16_t *p = a.utf16();
    const char16_t *q = b.utf16();
    for (qsizetype i = 0, n = a.size(); i < n; ++i) {
        char16_t x = p[i], y = q[i];
        if (x == y)
            continue;
        if (x >= 128 || y >= 128)
            return xml::XmlNode::sameName(a, b);
        if (x >= u'A' && x <= u'Z')
            x += 32;
        if (y >= u'A' && y <= u'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

namespace prop {

bool sameName(QStringView a, QStringView b)
{
    return a.size() == b.size() && (a.data() == b.data() || sameSizedName(a, b));
}

int indexOf(const xml::XmlNode *node, const QString &name)
{
    const std::vector<xml::XmlAttribute> &list = node->attributes();
    for (size_t i = 0; i < list.size(); ++i) {
        const QString &a = list[i].name;
        // Names compared ignoring case have equal lengths; names written by the model share
        // one instance, which settles most lookups without comparing characters.
        if (a.size() == name.size() && (a.constData() == name.constData() || sameSizedName(a, name)))
            return static_cast<int>(i);
    }
    return -1;
}

void indexesOf(const xml::XmlNode *node, std::span<const QString *const> names, std::span<int> out)
{
    const size_t n = names.size();
    for (size_t k = 0; k < n; ++k)
        out[k] = -1;
    const std::vector<xml::XmlAttribute> &list = node->attributes();
    // Names read from a file share the model's instances, so the addresses settle nearly
    // every name without comparing a character. An attribute that is none of the names by
    // address (`others`: beyond the 64th, each counts as one) is then compared ignoring case;
    // the first attribute of a name wins.
    std::uint64_t others = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const QChar *name = list[i].name.constData();
        size_t k = 0;
        while (k < n && names[k]->constData() != name)
            ++k;
        if (k == n)
            others |= std::uint64_t(1) << std::min<size_t>(i, 63);
        else if (out[k] < 0)
            out[k] = static_cast<int>(i);
    }
    while (others) {
        const int bit = std::countr_zero(others);
        others &= others - 1;
        for (size_t i = size_t(bit), end = bit == 63 ? list.size() : size_t(bit) + 1; i < end; ++i) {
            const QString &a = list[i].name;
            if (a.isEmpty())
                continue;
            const char16_t first = foldedAscii(a.front().unicode());
            for (size_t k = 0; k < n; ++k) {
                const QString &name = *names[k];
                if (a.size() != name.size() || (out[k] >= 0 && out[k] < static_cast<int>(i)))
                    continue;
                // Most others differ from a name in their first letter.
                const char16_t c = foldedAscii(name.front().unicode());
                if ((c == first || c >= 128 || first >= 128) && sameSizedName(a, name)) {
                    out[k] = static_cast<int>(i);
                    break;
                }
            }
        }
    }
}

} // namespace prop

int QuantityDecimal()
{
    return g_quantityDecimal.load(std::memory_order_relaxed);
}

void SetQuantityDecimal(int decimals)
{
    g_quantityDecimal.store(std::clamp(decimals, 0, 10), std::memory_order_relaxed);
}

namespace prop {

QString text(const xml::XmlNode *node, const QString &name)
{
    if (!node)
        return QString();
    const int i = indexOf(node, name);
    return i < 0 ? QString() : node->attributeAt(i).value;
}

QStringView textView(const xml::XmlNode *node, const QString &name)
{
    if (!node)
        return {};
    const int i = indexOf(node, name);
    return i < 0 ? QStringView() : QStringView(node->attributeAt(i).value);
}

void setText(xml::XmlNode *node, const QString &name, const QString &value)
{
    if (!node)
        return;
    const int i = indexOf(node, name);
    if (i < 0)
        node->addAttribute(name, value);
    else if (node->attributeAt(i).value != value)
        node->setAttributeValue(i, value);
    else
        return;
    notice::attributeChanged(node, name);
}

bool boolean(const xml::XmlNode *node, const QString &name)
{
    if (!node)
        return false;
    const int i = indexOf(node, name);
    return i >= 0 && TextToBool(node->attributeAt(i).value);
}

void setBoolean(xml::XmlNode *node, const QString &name, bool value)
{
    if (node && setBooleanAt(node, indexOf(node, name), name, value))
        notice::attributeChanged(node, name);
}

const QString &booleanText(bool value)
{
    return value ? trueText() : falseText();
}

bool isBooleanText(const QString &text, bool value)
{
    const QString &v = value ? trueText() : falseText();
    return text.constData() == v.constData() || text == v;
}

bool setBooleanAt(xml::XmlNode *node, int i, const QString &name, bool value)
{
    const QString &v = value ? trueText() : falseText();
    if (i < 0)
        node->addAttribute(name, v);
    else if (!isBooleanText(node->attributeAt(i).value, value))
        node->setAttributeValue(i, v);
    else
        return false;
    return true;
}

double quantity(const xml::XmlNode *node, const QString &name)
{
    if (!node)
        return 0;
    const int i = indexOf(node, name);
    if (i < 0)
        return 0.0;
    const QString &text = node->attributeAt(i).value;
    double value = 0;
    return readPlainQuantity(text, QuantityDecimal(), value) ? value
                                                             : StrToFloatRound(text, QuantityDecimal());
}

void setQuantity(xml::XmlNode *node, const QString &name, double value)
{
    updateQuantity(node, name, value);
}

namespace {

// Whether FloatToText writes a value as a stored text that reads as `stored` (non-zero, as
// readStoredQuantity gives it): true when the value is within one unit in its last place of
// it. Such a text has at most 15 significant digits, so half a unit of its last digit lies
// several units in the last place away, and rounding the value to 15 digits can only give
// that text; values nearer the half unit are left to the formatting.
bool writtenAs(double value, double stored)
{
    const double a = std::fabs(value);
    if (stored == 0 || !std::isfinite(a))
        return false;
    // The next double above a finite non-negative one is the one whose bits follow its own.
    const double next = std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) + 1);
    return std::fabs(value - stored) <= next - a;
}

} // namespace

bool keepsStoredQuantity(double stored, double value)
{
    return stored == value || writtenAs(value, stored);
}

namespace {

bool writeQuantity(xml::XmlNode *node, int i, const QString &name, double value, double &read)
{
    // Infinity and NaN are never stored: their words read back as 0 anyway.
    if (!std::isfinite(value))
        value = 0;
    // Most recalculations give the quantity already stored: tell that from the stored text.
    double stored = 0;
    if (i >= 0 && readStoredQuantity(node->attributeAt(i).value, QuantityDecimal(), stored, read)
        && keepsStoredQuantity(stored, value))
        return false;
    QuantityText q;
    QString fallback;
    QStringView text;
    if (formatQuantity(value, QuantityDecimal(), q)) {
        text = q.view();
        read = q.read;
    } else {
        fallback = FloatToText(value);
        text = fallback;
        read = StrToFloatRound(fallback, QuantityDecimal());
    }
    if (i < 0) {
        node->addAttribute(name, text == falseText() ? falseText() : text.toString());
        return true;
    }
    if (node->attributeAt(i).value == text)
        return false;
    // Zero is written often; one shared text keeps it from costing storage per element.
    node->setAttributeValue(i, text == falseText() ? falseText() : text.toString());
    return true;
}

} // namespace

bool updateQuantity(xml::XmlNode *node, const QString &name, double value)
{
    double read = 0;
    if (!node || !writeQuantity(node, indexOf(node, name), name, value, read))
        return false;
    notice::attributeChanged(node, name);
    return true;
}

double storeQuantity(xml::XmlNode *node, const QString &name, double value)
{
    double read = 0;
    if (node && writeQuantity(node, indexOf(node, name), name, value, read))
        notice::attributeChanged(node, name);
    return read;
}

double storeQuantityAt(xml::XmlNode *node, int index, const QString &name, double value, bool &changed)
{
    double read = 0;
    changed = writeQuantity(node, index, name, value, read);
    return read;
}

TDEType deType(const xml::XmlNode *node, const QString &name)
{
    const QString t = text(node, name);
    if (t.isEmpty())
        return TDEType::dtDE;
    try {
        return SafeStrToInt(t) == 1 ? TDEType::dtQD : TDEType::dtDE;
    } catch (...) {
        // Only a damaged file holds a digit run beyond the integer range.
        return TDEType::dtDE;
    }
}

void setDeType(xml::XmlNode *node, const QString &name, TDEType value)
{
    setText(node, name, QString::number(static_cast<int>(value)));
}

QDateTime date(const xml::XmlNode *node, const QString &name)
{
    return TextToDate(text(node, name));
}

void setDate(xml::XmlNode *node, const QString &name, const QDateTime &value)
{
    setText(node, name, value.date().toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace prop
} // namespace jss
