#pragma once

#include <QString>
#include <QVariant>

namespace jss::jet {

class Query;

// What data-bound trees and report data sets read: every row of an open query, and which row is
// current. The widget and report layers adapt it to their own models.
class DataSource
{
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual QVariant value(int row, int field) const = 0;
    virtual int currentRow() const = 0;
    // Selecting a tree node makes its row current.
    virtual void setCurrentRow(int row) = 0;
    // A reader that passes through the rows once and never looks back lets the rows before
    // `row` go; a source that cannot keeps them.
    virtual void releaseRowsBefore(int row) { Q_UNUSED(row); }
};

// A data source over a query; it follows the query through close and reopen.
class QueryDataSource : public DataSource
{
public:
    explicit QueryDataSource(Query *query = nullptr)
        : m_query(query)
    {
    }
    void setQuery(Query *query) { m_query = query; }
    Query *query() const { return m_query; }

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QVariant value(int row, int field) const override;
    int currentRow() const override;
    void setCurrentRow(int row) override;
    void releaseRowsBefore(int row) override;

private:
    Query *m_query;
};

} // namespace jss::jet
