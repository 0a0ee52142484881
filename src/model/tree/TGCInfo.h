#pragma once

#include "model/tree/TQNXmlNode.h"

namespace jss {

// The project header's properties over any element: a root read from a file is a plain
// element, and the header is read from it all the same. A null view reads empty values
// and ignores writes.
class TGCInfoView
{
public:
    explicit TGCInfoView(xml::XmlNode *node = nullptr)
        : m_node(node)
    {
    }
    bool isNull() const { return m_node == nullptr; }
    xml::XmlNode *node() const { return m_node; }

    QString GCMC() const;
    void SetGCMC(const QString &value);
    QString GCBH() const;
    void SetGCBH(const QString &value);
    QString Ver() const;
    void SetVer(const QString &value);
    QString PassWord() const;
    void SetPassWord(const QString &value);
    bool HasPassWord() const { return !PassWord().isEmpty(); }
    // Raise when the stored text is no date; a missing one reads as now.
    QDateTime CreateDate() const;
    void SetCreateDate(const QDateTime &value);
    QDateTime LastUseDate() const;
    void SetLastUseDate(const QDateTime &value);

private:
    xml::XmlNode *m_node;
};

// Format version written into new project headers.
inline const QString GCFileVer = QStringLiteral("1.1");

// `jsswj`, the root of a project document.
class TGCInfo final : public TQNXmlNode, public TGCInfoView
{
public:
    explicit TGCInfo(xml::XmlDocument *document = nullptr);
};

} // namespace jss
