#include "model/tree/QDNumbering.h"

#include "platform/util/Utils.h"

namespace jss {

namespace {

constexpr int LibraryCodeLength = 9;

struct NumberParts
{
    QString head;
    QString sequence;
};

// The sequence is everything after the library code; a number part too short to hold both
// keeps the reading of its last three characters, as existing projects were numbered.
NumberParts splitNumberPart(const QString &number)
{
    NumberParts p;
    p.head = number.left(LibraryCodeLength);
    p.sequence = number.length() >= LibraryCodeLength + 3 ? number.mid(LibraryCodeLength) : number.right(3);
    return p;
}

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Decimal digit texts compared by value, without any limit on their length.
int compareDigits(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

int compareCodes(const QString &a, const QString &b)
{
    QString prefixA, numberA, prefixB, numberB;
    SplitPrefixNumber(a, prefixA, numberA);
    SplitPrefixNumber(b, prefixB, numberB);
    if (const int c = prefixA.compare(prefixB))
        return sign(c);
    const NumberParts pa = splitNumberPart(numberA);
    const NumberParts pb = splitNumberPart(numberB);
    if (!allDigits(pa.sequence) || !allDigits(pb.sequence) || pa.head != pb.head)
        return sign(numberA.compare(numberB));
    return compareDigits(pa.sequence, pb.sequence);
}

QString nextSequenceCode(const QString &numberPart)
{
    const NumberParts p = splitNumberPart(numberPart);
    if (!allDigits(p.sequence))
        return QString();
    // Digit texts of any length: add one from the right.
    QString next = p.sequence;
    int i = next.size() - 1;
    for (; i >= 0; --i) {
        if (next[i] != u'9') {
            next[i] = QChar(next[i].unicode() + 1);
            break;
        }
        next[i] = u'0';
    }
    if (i < 0)
        next.prepend(u'1');
    while (next.size() > 3 && next.front() == u'0')
        next.remove(0, 1);
    while (next.size() < 3)
        next.prepend(u'0');
    return p.head + next;
}

} // namespace jss
