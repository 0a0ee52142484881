#pragma once

#include "platform/base/Expected.h"
#include "report/core/PageModel.h"
#include "report/core/TextMeasure.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>

namespace jss::jet {
class DataSource;
}

namespace jss::report {

struct PrepareOptions
{
    // Report variables by name (overview rows, "分项名称"); names compare without regard to case.
    QHash<QString, QString> variables;
    // The data set a template names by alias; null when there is none.
    std::function<jet::DataSource *(const QString &alias)> dataSet;
    TextMeasure measure = estimateTextHeight;
    // Told of rows done out of all; returning false stops the preparation.
    std::function<bool(int done, int total)> progress;
    QDate date = QDate::currentDate();
    // The rows already laid out are let go as the preparation passes them: the data set is
    // read once and opened again before the next preparation. A 200,000-line report then never
    // holds all its rows and all its pages at once.
    bool releaseRows = false;
};

// Lays the template out over its data set: title, then for every row the group bands whose
// key changed and the detail bands whose condition holds, then the summary. Page header and
// column header open every page, page footers close it; a band that does not fit on the page
// starts a new one; wrapped cells stretch their band. Cancelled through `progress`.
Expected<PreparedReport> prepareReport(const ReportTemplate &tpl, const PrepareOptions &options);

} // namespace jss::report
