#pragma once

#include "model/tree/TQNXmlNode.h"

namespace jss {

class TDXGCItem;

// `gcgk`, one row of the project overview: caption, content and key.
class TGCGKItem final : public TQNXmlNode
{
public:
    static constexpr int Level = 2;
    explicit TGCGKItem(xml::XmlDocument *document = nullptr);

    QString MC() const;
    void SetMC(const QString &value);
    QString NR() const;
    void SetNR(const QString &value);
    QString BL() const;
    void SetBL(const QString &value);
};

// `gcgklist`, the project overview (工程概况). Rows are found by their key; writing a key
// that has no row changes nothing.
class TGCGKList final : public TQNXmlNode
{
public:
    static constexpr int Level = 1;
    explicit TGCGKList(xml::XmlDocument *document = nullptr);

    TGCGKItem *GetItem(int index) const { return listItem<TGCGKItem>(this, index); }
    TDXGCItem *GetDXGCItem() const;

    int IndexOfKey(const QString &key) const;
    QString GetValue(const QString &key) const;
    void SetValue(const QString &key, const QString &value);

    QString GCMC() const { return GetValue(QStringLiteral("GCMC")); }
    void SetGCMC(const QString &value) { SetValue(QStringLiteral("GCMC"), value); }
    QString BZDW() const { return GetValue(QStringLiteral("BZDW")); }
    void SetBZDW(const QString &value) { SetValue(QStringLiteral("BZDW"), value); }
    QString BZR() const { return GetValue(QStringLiteral("BZR")); }
    void SetBZR(const QString &value) { SetValue(QStringLiteral("BZR"), value); }
    QString FHR() const { return GetValue(QStringLiteral("FHR")); }
    void SetFHR(const QString &value) { SetValue(QStringLiteral("FHR"), value); }
    QString JSDW() const { return GetValue(QStringLiteral("JSDW")); }
    void SetJSDW(const QString &value) { SetValue(QStringLiteral("JSDW"), value); }
    // A missing row reads as now; a content that is no date raises.
    QDateTime DYRQ() const;
    void SetDYRQ(const QDateTime &value);
};

} // namespace jss
