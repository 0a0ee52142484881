#include "model/tree/TypedAttributes.h"

#include "platform/util/Utils.h"
#include "platform/xml/XmlNode.h"

#include <algorithm>
#include <atomic>

namespace jss {

namespace {

std::atomic<int> g_quantityDecimal{3};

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

} // namespace

namespace prop {

int indexOf(const xml::XmlNode *node, const QString &name)
{
    const std::vector<xml::XmlAttribute> &list = node->attributes();
    for (size_t i = 0; i < list.size(); ++i) {
        const QString &a = list[i].name;
        // Names compared ignoring case have equal lengths; names written by the model share
        // one instance, which settles most lookups without comparing characters.
        if (a.size() == name.size()
            && (a.constData() == name.constData() || xml::XmlNode::sameName(a, name)))
            return static_cast<int>(i);
    }
    return -1;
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

void setText(xml::XmlNode *node, const QString &name, const QString &value)
{
    if (!node)
        return;
    const int i = indexOf(node, name);
    if (i < 0)
        node->addAttribute(name, value);
    else
        node->setAttributeValue(i, value);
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
    if (!node)
        return;
    const QString &v = value ? trueText() : falseText();
    const int i = indexOf(node, name);
    if (i < 0)
        node->addAttribute(name, v);
    else if (node->attributeAt(i).value != v)
        node->setAttributeValue(i, v);
}

double quantity(const xml::XmlNode *node, const QString &name)
{
    if (!node)
        return 0;
    const int i = indexOf(node, name);
    return i < 0 ? 0.0 : StrToFloatRound(node->attributeAt(i).value, QuantityDecimal());
}

void setQuantity(xml::XmlNode *node, const QString &name, double value)
{
    updateQuantity(node, name, value);
}

bool updateQuantity(xml::XmlNode *node, const QString &name, double value)
{
    if (!node)
        return false;
    QString v = value == 0 ? falseText() : FloatToText(value);
    const int i = indexOf(node, name);
    if (i < 0) {
        node->addAttribute(name, v);
        return true;
    }
    if (node->attributeAt(i).value == v)
        return false;
    node->setAttributeValue(i, v);
    return true;
}

double storeQuantity(xml::XmlNode *node, const QString &name, double value)
{
    if (!node)
        return 0;
    updateQuantity(node, name, value);
    return quantity(node, name);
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
