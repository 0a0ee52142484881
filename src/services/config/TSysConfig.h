#pragma once

#include "platform/color/VclColor.h"
#include "platform/ini/IniFile.h"

#include <QDateTime>
#include <QString>

namespace jss {

// Where the tool-bar captions stand: the ordinal is what 工具栏标签位置 stores.
enum class ToolCaptionPosition { Right = 0, Bottom = 1 };
// The looks of the string grids, in the order of the settings dialog; the ordinal is what Grid风格 stores.
enum class GridStyle { Standard = 0, Soft = 1, Classic = 2, Tms = 3, Xp = 4, ListView = 5 };

// Typed access to "系统设置.ini". Every getter reads the file and every setter writes it at
// once; the colours and bracket characters needed while painting and evaluating are also kept
// in the public fields, which change only at creation and through their own setters.
class TSysConfig : public ini::IniFile
{
public:
    // Without a name: "系统设置.ini" in the program folder. The file need not exist.
    explicit TSysConfig(const QString &fileName = QString());

    VclColor FNotEditableColor;
    VclColor FOddRowColor;
    VclColor FEvenRowColor;
    VclColor FSelectedRowColor;
    VclColor FActiveCellColor;
    VclColor FSelectedNodeColor;
    VclColor FErrorColor;
    VclColor FQDColor;
    QString FCalcOpenChar;
    QString FCalcCloseChar;
    QString FNoteOpenChar;
    QString FNoteCloseChar;

    bool GetChangeOnlyBH() const;
    void SetChangeOnlyBH(bool value);
    // Minutes between autosaves, 0 = off; kept so that the interval in milliseconds fits an int.
    int GetAutoSaveMinutes() const;
    void SetAutoSaveMinutes(int value);
    bool GetAutoBackup() const;
    void SetAutoBackup(bool value);
    QString GetWebSite() const;
    QDateTime GetLastPurgeDate() const;
    void SetLastPurgeDate(const QDateTime &value);
    // Never below 0.
    int GetKeepDeletedDays() const;
    void SetKeepDeletedDays(int value);
    QString GetGJKName() const;
    void SetGJKName(const QString &value);

    VclColor GetOddRowColor() const;
    void SetOddRowColor(VclColor value);
    VclColor GetEvenRowColor() const;
    void SetEvenRowColor(VclColor value);
    VclColor GetSelectedRowColor() const;
    void SetSelectedRowColor(VclColor value);
    VclColor GetNotEditableColor() const;
    void SetNotEditableColor(VclColor value);
    VclColor GetActiveCellColor() const;
    void SetActiveCellColor(VclColor value);
    VclColor GetSelectedNodeColor() const;
    void SetSelectedNodeColor(VclColor value);
    VclColor GetErrorColor() const;
    void SetErrorColor(VclColor value);
    VclColor GetQDColor() const;
    void SetQDColor(VclColor value);

    // 0 to 10; the setter also sets the process-wide QuantityDecimal.
    int GetQuantityDecimal() const;
    void SetQuantityDecimal(int value);

    bool GetShowToolBar() const;
    void SetShowToolBar(bool value);
    bool GetShowToolCaption() const;
    void SetShowToolCaption(bool value);
    int GetToolCaptionPosition() const;
    void SetToolCaptionPosition(ToolCaptionPosition value);
    // 0 to 5; any other number reads as the default 1.
    int GetGridStyle() const;
    void SetGridStyle(GridStyle value);
    bool GetUseSkin() const;
    void SetUseSkin(bool value);
    // <program folder>/skins/ and the file-name part of the stored value.
    QString GetSkinFile() const;
    // Stores only the file-name part of the path.
    void SetSkinFile(const QString &path);

    bool GetZipOnExport() const;
    void SetZipOnExport(bool value);
    bool GetShowHintEveryDay() const;
    void SetShowHintEveryDay(bool value);
    // Never below 0.
    int GetHintEveryDayIndex() const;
    void SetHintEveryDayIndex(int value);
    int GetSortCol() const;
    void SetSortCol(int value);
    int GetSortDirection() const;
    void SetSortDirection(int value);
    bool GetBatchExcelExport() const;
    QString GetDEKName() const;
    void SetDEKName(const QString &value);
    bool GetShowBZ() const;
    void SetShowBZ(bool value);
    // Two characters or more, the first opening and the last closing; anything else reads as the default.
    QString GetCalcBrackets() const;
    void SetCalcBrackets(const QString &value);
    QString GetNoteBrackets() const;
    void SetNoteBrackets(const QString &value);
    QString GetCalcOpenChar() const;
    QString GetCalcCloseChar() const;
    QString GetNoteOpenChar() const;
    QString GetNoteCloseChar() const;
    bool GetScriptFormat() const;
    void SetScriptFormat(bool value);
    bool GetNoteGJParam() const;
    void SetNoteGJParam(bool value);
    bool GetShowBigImage() const;
    void SetShowBigImage(bool value);
    QString GetCurrentReport() const;
    void SetCurrentReport(const QString &value);

private:
    VclColor readColor(const QString &key, VclColor defaultValue) const;
    void writeColor(const QString &key, VclColor value, VclColor *cached);
    QString readBrackets(const QString &key, const QString &defaultValue) const;
};

// The one settings object of the program, created and freed by the frame window.
extern TSysConfig *SysConfig;

} // namespace jss
