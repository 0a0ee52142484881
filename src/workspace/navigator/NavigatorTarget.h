#pragma once

namespace jss {

namespace xml {
class XmlNode;
}

// What the library pages and the merge command need of the calculation sheet: the model item
// of its focused node. The sheet implements it; the pages insert into the model themselves
// and the sheet follows the model's change notices.
class NavigatorTarget
{
public:
    virtual ~NavigatorTarget() = default;
    // A bill item, quota item or line of the division shown; nil when nothing is focused.
    virtual xml::XmlNode *focusedItem() const = 0;
};

} // namespace jss
