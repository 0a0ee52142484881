/*
 * In-memory helpers for report tests: RowsDataSource serves fixed rows through the jet::DataSource
 * interface, while cell and band build template pieces from a few arguments.
 */
#pragma once

#include "platform/jet/DataSource.h"
#include "report/core/ReportTemplate.h"

#include <QStringList>
#include <QVariant>

#include <vector>

namespace jss::test {

// Rows in memory standing in for a report data set.
class RowsDataSource : public jet::DataSource
{
public:
    // Field names in column order; each row added later lists its values in the same order.
    explicit RowsDataSource(QStringList fields)
        : m_fields(std::move(fields))
    {
    }
    void add(std::vector<QVariant> row) { m_rows.push_back(std::move(row)); }
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    int fieldCount() const override { return static_cast<int>(m_fields.size()); }
    QString fieldName(int f) const override { return m_fields.at(f); }
    // std::vector::at throws std::out_of_range on a bad index, so a read past the rows or fields
    // fails loudly.
    QVariant value(int r, int f) const override
    {
        return m_rows.at(static_cast<size_t>(r)).at(static_cast<size_t>(f));
    }
    // The row cursor is fixed: currentRow is always 0 and setCurrentRow does nothing.
    int currentRow() const override { return 0; }
    void setCurrentRow(int) override { }

private:
    QStringList m_fields;
    std::vector<std::vector<QVariant>> m_rows;
};

// Every cell is 6 high; framed is passed to setFrame.
inline report::ReportCell cell(double x, double w, const QString &text, bool framed = true)
{
    report::ReportCell c;
    c.x = x;
    c.width = w;
    c.height = 6;
    c.text = text;
    c.setFrame(framed);
    return c;
}

inline report::ReportBand band(report::BandKind kind, double height, std::vector<report::ReportCell> cells,
    const QString &condition = {}, const QString &key = {})
{
    report::ReportBand b;
    b.kind = kind;
    b.height = height;
    b.cells = std::move(cells);
    b.condition = condition;
    b.groupKey = key;
    return b;
}

} // namespace jss::test
