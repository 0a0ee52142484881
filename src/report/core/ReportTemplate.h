#pragma once

#include "platform/base/Expected.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace jss::report {

// Lengths are millimetres, font sizes points.
enum class BandKind {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    Summary,
    PageFooter
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct ReportCell
{
    QString name;
    double x = 0, y = 0, width = 20, height = 6;
    // Literal text with [field], [variable], [PAGE#], [TOTALPAGES], [LINE#] and [DATE].
    QString text;
    QString fontFamily = QStringLiteral("宋体");
    double fontSize = 10.5;
    bool bold = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Center;
    bool wrap = false;
    bool frameLeft = false, frameTop = false, frameRight = false, frameBottom = false;
    // Decimals for numeric values: "" leaves values as they read, "0.00" gives two decimals.
    QString format;
    bool blankZero = false;

    bool framed() const { return frameLeft || frameTop || frameRight || frameBottom; }
    void setFrame(bool on) { frameLeft = frameTop = frameRight = frameBottom = on; }
};

struct ReportBand
{
    BandKind kind = BandKind::Detail;
    QString name;
    double height = 6;
    // Group bands: the field whose change starts a new group.
    QString groupKey;
    // Detail bands: "field=value" or "field<>value"; empty prints every row.
    QString condition;
    // A heading (a unit project's or division's row) never ends a page: it moves to the next
    // page with the row that follows it.
    bool keepWithNext = false;
    std::vector<ReportCell> cells;
};

struct ReportPageSetup
{
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    double marginLeft = 15, marginTop = 15, marginRight = 15, marginBottom = 15;

    double width() const;
    double height() const;
};

struct ReportTemplate
{
    // Alias of the data set the detail bands walk; empty for a report without rows (a cover).
    QString dataSet;
    ReportPageSetup page;
    std::vector<ReportBand> bands;
};

QString bandKindName(BandKind kind);
bool bandKindFromName(const QString &name, BandKind &kind);

// The XML of a template. Reading refuses anything that is not a template with a message for
// the user and never trusts sizes: values out of range are clamped.
Expected<ReportTemplate> readTemplate(const QByteArray &xml);
QByteArray writeTemplate(const ReportTemplate &tpl);

Expected<ReportTemplate> loadTemplateFile(const QString &path);
// Written beside the file and renamed over it, so a failed save leaves the old template.
Status saveTemplateFile(const QString &path, const ReportTemplate &tpl);

} // namespace jss::report
