#pragma once

#include <QStringView>

#include <climits>

namespace jss {

// What a whole number outside a key's range reads (and is written) as.
enum class OutOfRange {
    Clamp, // the nearest end of the range
    Fallback, // the key's default: the number names nothing
};

// One key of "系统设置.ini": where it lives, what a missing or unreadable value reads as, and,
// for whole numbers, the range a value is kept in. The settings object reads and writes every
// key through its entry, so a key's section, name, default and range are written down once.
template<class T> struct SettingKey
{
    QStringView section;
    QStringView key;
    T fallback {};
    int low = INT_MIN;
    int high = INT_MAX;
    OutOfRange outOfRange = OutOfRange::Clamp;
};

} // namespace jss
