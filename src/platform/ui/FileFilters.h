#pragma once

#include <QString>

// The file types every file dialog of the program offers, in the form Qt's dialogs read
// ("描述(*.a);;所有文件(*.*)"): one place, so one test checks that each lists its files.
namespace jss::ui::filters {

// A project file to open.
inline QString projectFile()
{
    return QStringLiteral("翎川计算式工程格式(*.qv)");
}

// The frame's open command, whose caption has always read "(*qv)".
inline QString projectFileToOpen()
{
    return QStringLiteral("翎川计算式工程格式(*qv) (*.qv)");
}

// The frame's export of the open project: an archive or a plain copy, as the settings say.
inline QString projectExport()
{
    return QStringLiteral("翎川计算式导入格式(*.zqv) (*.qv *.zqv);;翎川计算式工程格式(*.qv) (*.qv *.zqv);;"
                          "所有文件(*.*) (*)");
}

// The project manager's export.
inline QString projectArchive()
{
    return QStringLiteral("翎川计算式导入格式(*.zqv);;所有文件(*.*) (*)");
}

// Files to import: archives, project files, anything.
inline QString projectImport()
{
    return QStringLiteral("翎川计算式导入格式(*.zqv);;翎川计算式工程格式(*.qv);;所有文件(*.*) (*)");
}

// A component picture.
inline QString metafile()
{
    return QStringLiteral("Windows图元文件(*.wmf)");
}

inline QString pdf()
{
    return QStringLiteral("PDF文件(*.pdf)");
}

inline QString workbook()
{
    return QStringLiteral("Excel文件(*.xlsx)");
}

inline QString workbookOrAny()
{
    return QStringLiteral("Excel文件(*.xlsx);;所有文件(*.*) (*)");
}

inline QString reportTemplate()
{
    return QStringLiteral("报表文件(*.rmf);;所有文件(*.*) (*)");
}

} // namespace jss::ui::filters
