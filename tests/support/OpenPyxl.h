#pragma once

// Reads a workbook back through openpyxl (Debian's python3-openpyxl), a reader that is not
// ours. Every sheet comes back as JSON: its name, its cells (value, type and style), merged
// ranges, column widths and hidden columns, row heights.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <optional>

namespace jss::test {

inline QString openpyxlPython()
{
    // Debian's own interpreter first: it is the one with the packaged openpyxl.
    QString python
        = QStandardPaths::findExecutable(QStringLiteral("python3"), { QStringLiteral("/usr/bin") });
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    return python;
}

// {"sheets": [{"name", "cells": {"A1": {"v", "t" ('s' text, 'n' number), "size", "bold",
// "wrap", "h" (horizontal alignment or ""), "box" (all four edges thin)}}, "merged": [...],
// "widths": {"A": w}, "hidden": ["F"], "heights": {"1": h}}]}; nothing when openpyxl is missing.
inline std::optional<QJsonObject> readWorkbook(const QString &path)
{
    const QString python = openpyxlPython();
    if (python.isEmpty())
        return std::nullopt;
    static const char *const script = R"(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {'sheets': []}
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            b = c.border
            box = all(getattr(b, e).style == 'thin' for e in ('left', 'right', 'top', 'bottom'))
            if c.value is None and not box and not c.font.b:
                continue
            v = c.value
            t = 'n' if isinstance(v, (int, float)) else ('s' if v is not None else '')
            cells[c.coordinate] = {'v': v if v is not None else '', 't': t, 'size': c.font.sz or 0,
                'bold': bool(c.font.b), 'wrap': bool(c.alignment.wrap_text),
                'h': c.alignment.horizontal or '', 'box': box}
    widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
    hidden = sorted(k for k, d in ws.column_dimensions.items() if d.hidden)
    heights = {str(k): d.height for k, d in ws.row_dimensions.items() if d.height is not None}
    out['sheets'].append({'name': ws.title, 'cells': cells,
        'merged': sorted(str(r) for r in ws.merged_cells.ranges),
        'widths': widths, 'hidden': hidden, 'heights': heights})
print(json.dumps(out, ensure_ascii=False))
)";
    QProcess py;
    py.start(python, { QStringLiteral("-c"), QString::fromUtf8(script), path });
    if (!py.waitForFinished(120000))
        return std::nullopt;
    if (py.exitCode() != 0) {
        if (py.readAllStandardError().contains("No module named"))
            return std::nullopt;
        return QJsonObject { { QStringLiteral("error"), QStringLiteral("openpyxl failed") } };
    }
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

} // namespace jss::test
