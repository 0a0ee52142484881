/*
 * Implements the project header's property accessors over the viewed element, each mapped to one
 * attribute, with the two dates going through the date helpers. It also builds the root element of
 * a new project document, which serves as its own view.
 */
#include "model/tree/TGCInfo.h"

#include "model/tree/TreeNames.h"

namespace jss {

QString TGCInfoView::GCMC() const
{
    return prop::text(m_node, attr::gcmc);
}
void TGCInfoView::SetGCMC(const QString &value)
{
    prop::setText(m_node, attr::gcmc, value);
}
QString TGCInfoView::GCBH() const
{
    return prop::text(m_node, attr::bh);
}
void TGCInfoView::SetGCBH(const QString &value)
{
    prop::setText(m_node, attr::bh, value);
}
QString TGCInfoView::Ver() const
{
    return prop::text(m_node, attr::ver);
}
void TGCInfoView::SetVer(const QString &value)
{
    prop::setText(m_node, attr::ver, value);
}
QString TGCInfoView::PassWord() const
{
    // The password lives in the attribute named by attr::code.
    return prop::text(m_node, attr::code);
}
void TGCInfoView::SetPassWord(const QString &value)
{
    prop::setText(m_node, attr::code, value);
}
QDateTime TGCInfoView::CreateDate() const
{
    return prop::date(m_node, attr::createDate);
}
void TGCInfoView::SetCreateDate(const QDateTime &value)
{
    prop::setDate(m_node, attr::createDate, value);
}
QDateTime TGCInfoView::LastUseDate() const
{
    return prop::date(m_node, attr::lastUseDate);
}
void TGCInfoView::SetLastUseDate(const QDateTime &value)
{
    prop::setDate(m_node, attr::lastUseDate, value);
}

// The view is handed this same object, so the header accessors read and write the root element's
// own attributes.
TGCInfo::TGCInfo(xml::XmlDocument *document)
    : TQNXmlNode(names::jsswj, document)
    , TGCInfoView(this)
{
    // Only a root built here is stamped with GCFileVer; a header viewed over another element keeps
    // whatever version it stores.
    SetVer(GCFileVer);
}

} // namespace jss
