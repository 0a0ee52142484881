/*
 * Passes each DataSource call on to the current query. It answers zero rows and fields, an empty
 * name or row -1 when there is no query or it is closed.
 */
#include "platform/jet/DataSource.h"

#include "platform/jet/Query.h"

namespace jss::jet {

int QueryDataSource::rowCount() const
{
    return m_query && m_query->isOpen() ? m_query->recordCount() : 0;
}

int QueryDataSource::fieldCount() const
{
    return m_query && m_query->isOpen() ? m_query->fieldCount() : 0;
}

QString QueryDataSource::fieldName(int field) const
{
    // Checked against fieldCount(), so a closed query gives an empty name.
    return field >= 0 && field < fieldCount() ? m_query->fieldName(field) : QString();
}

QVariant QueryDataSource::value(int row, int field) const
{
    // Row and field go to the query unchecked.
    return m_query ? m_query->value(row, field) : QVariant();
}

void QueryDataSource::releaseRowsBefore(int row)
{
    if (m_query)
        m_query->releaseRowsBefore(row);
}

int QueryDataSource::currentRow() const
{
    return m_query && m_query->isOpen() ? m_query->currentRow() : -1;
}

void QueryDataSource::setCurrentRow(int row)
{
    if (m_query && m_query->isOpen())
        m_query->setCurrentRow(row);
}

} // namespace jss::jet
