#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The bytes of an ini file in GBK, read with the rules of the Windows profile routines and
// edited in place: a write touches only the line of its key (or adds one), so comments, blank
// lines, odd lines and the order of everything else survive byte for byte.
namespace jss::ini {

class IniText
{
public:
    IniText() = default;
    explicit IniText(const QByteArray &bytes);

    QByteArray bytes() const;

    // Section and key names are compared without regard to letter case. Only the first section
    // of a name and the first key of a name in it count, as with the Windows routines.
    std::optional<QString> value(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const;
    QStringList sectionNames() const;
    QStringList keyNames(const QString &section) const;

    // Replaces the value in place, or adds the key after the last entry of its section, or adds
    // the section at the end. Raises jss::Error for names that cannot be stored on one line.
    void setValue(const QString &section, const QString &key, const QString &value);
    // False when there was nothing to remove.
    bool removeKey(const QString &section, const QString &key);
    bool removeSection(const QString &section);

private:
    enum class Kind { Other, Comment, Section, Entry };
    struct Line
    {
        QByteArray text; // without its line break
        QByteArray eol; // "\r\n", "\n" or empty on a last line without one
        Kind kind = Kind::Other;
        QString name; // section or key name
        qsizetype valueAt = 0; // entries: where the value starts (after "=" and blanks)
    };

    static Line parseLine(QByteArray text, QByteArray eol);
    qsizetype findSection(const QString &section) const;
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, const QString &key) const;
    QByteArray lineBreak() const;

    std::vector<Line> m_lines;
};

} // namespace jss::ini
