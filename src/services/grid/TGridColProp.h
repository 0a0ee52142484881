#pragma once

#include "platform/base/Expected.h"

#include <QObject>
#include <QString>

namespace jss {

namespace xml {
class XmlNode;
}

// The stored properties of one grid column. A string grid carries it on the column's
// header cell, a tree list on the column itself; code finds columns by ColID only.
class TGridColProp : public QObject
{
public:
    enum Editor : quint8 { Text = 0, CheckBox = 1, Button = 2, PickList = 3, Memo = 4 };

    TGridColProp() = default;

    bool CanEdit = true;
    int ColWidth = 80;
    int Alignment = 0; // 0 left, 1 right, 2 centre
    QString Caption;
    QString xmlAttrName;
    QString ColID;
    bool Showed = true;
    quint8 EditorType = Text;
    int Decimal = 0;
    bool IsSum = false;

    // All ten fields; nothing for a null source.
    void Assign(const TGridColProp *source);
    // Fields from the children of a Col element, names compared without regard to case; a
    // missing child leaves its field as it is. A value that cannot be read leaves that field
    // at its default instead of failing the whole layout, and the result names the first
    // such value.
    Status LoadFromNode(const xml::XmlNode *node);
    // Appends the ten child elements in their stored order.
    void SaveToNode(xml::XmlNode *node) const;

    bool sameValues(const TGridColProp &other) const;
};

} // namespace jss
