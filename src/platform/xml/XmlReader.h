#pragma once

#include "platform/xml/ShortKey.h"
#include "platform/xml/XmlNode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace jss::xml {

// Reads elements from GB18030 XML text, whatever encoding a declaration names. Children
// are made by their parent's createChild(name), so a typed tree types its own elements.
// Iterative: no depth of nesting can overflow the stack. Malformed text raises jss::Error
// with a message naming the element and the byte position; the tree the caller gave then
// holds part of the text at most.
class XmlReader
{
public:
    // Far above any project anyone keeps (a project of 200,000 calculation lines has about a
    // million elements), and low enough that a hostile text of empty elements is refused
    // before it takes the machine's memory.
    static constexpr qint64 kMaxElements = 6'000'000;
    // The memory a read may take, in plain elements: the elements as they weigh (see
    // setElementCost) may not pass it, however few they are.
    static constexpr qint64 kMaxWeight = kMaxElements;

    // The text must outlive the reader.
    explicit XmlReader(QByteArrayView text);

    // Elements a read may make, counting those a new element makes of its own; past it the
    // read fails as malformed text does.
    void setMaxElements(qint64 limit) { m_maxElements = limit; }
    // A new element counts one against that limit, plus the children it was made with; one
    // kind, named `name` (ignoring case), may cost far more memory than the others and count
    // `cost` instead.
    void setElementCost(const QString &name, qint64 cost)
    {
        m_heavyName = name;
        m_heavyCost = cost;
    }
    qint64 elementCount() const { return m_elements; }

    qsizetype position() const { return m_pos; }
    bool atEnd() const { return m_pos >= m_text.size(); }

    // Skips blanks; false at the end of the text.
    bool skipBlanks();

    // One element with its subtree into `into` (name from the tag; attributes replace the
    // element's list only when the tag has some). False, consuming only blanks, when the
    // next thing is not a "<".
    bool readElement(XmlNode &into);

    // Root level of a document: the declaration's attributes, the one root element (read
    // into `root`), comments and instructions skipped. Raises on anything else.
    struct Declaration
    {
        bool present = false;
        std::vector<XmlAttribute> attributes;
    };
    Declaration readDocument(XmlNode &root);

    // Called with the byte position after every element.
    void setProgressHandler(std::function<void(qint64)> handler) { m_progress = std::move(handler); }

private:
    struct StartTag
    {
        QByteArrayView name; // its attributes are in m_scratch
        bool empty = false;
    };
    StartTag readStartTag();
    void readAttributes(StartTag &tag, QByteArrayView owner, bool declaration);
    void skipPast(const char *terminator, const char *what);
    void skipDoctype();
    QString internName(QByteArrayView bytes);
    QString decodeValue(QByteArrayView raw);
    std::vector<XmlAttribute> takeAttributes();
    [[noreturn]] void fail(const QString &what) const;
    [[noreturn]] void fail(const QString &what, QByteArrayView element) const;
    bool startsWith(const char *literal) const;
    void reportProgress() const
    {
        if (m_progress)
            m_progress(m_pos);
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    qint64 m_elements = 0;
    qint64 m_weight = 0; // the elements as they weigh in memory
    qint64 m_maxElements = kMaxElements;
    QString m_heavyName;
    qint64 m_heavyCost = 1;
    std::function<void(qint64)> m_progress;
    // Element and attribute names by their bytes, open addressing over a small table: a
    // project has a handful of names repeated a million times.
    struct CachedName
    {
        ShortKey key;
        QString name;
    };
    std::vector<CachedName> m_names;
    // The same for names of up to eight bytes, keyed by the word they fill.
    struct WordName
    {
        quint64 word = 0;
        qsizetype size = 0; // 0: free
        QString name;
    };
    std::vector<WordName> m_wordNames;
    // The attributes of the start tag just read, as they stand in the text.
    struct RawAttribute
    {
        QByteArrayView name;
        QByteArrayView value;
    };
    std::vector<RawAttribute> m_scratch;
    std::vector<std::unique_ptr<XmlNode>> m_pending;
    // Recent short values by their bytes: units, codes and names repeat thousands of times
    // in a project, and sharing one string for each saves an allocation per attribute.
    // Two cache lines a slot, the keys on the first: the table is read once per value, and
    // far apart in a large text.
    struct alignas(64) CachedValue
    {
        ShortKey kept[2]; // the more recently used first
        QString value[2];
        // The hash of a value seen once; it is kept when it comes again. Two values of one
        // hash only change what is kept.
        quint64 candidate = 0;
    };
    std::vector<CachedValue> m_values;
};

// The text of a value as read: the five entities and numeric references "&#n;" / "&#xh;"
// turned into their characters, everything else (line breaks too) kept as it is.
QString unescapeXml(QStringView text);

} // namespace jss::xml
