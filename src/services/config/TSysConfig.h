#pragma once

#include "platform/color/VclColor.h"
#include "platform/ini/IniFile.h"
#include "services/config/SysConfigKeys.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace jss {

// Where the tool-bar captions stand: the ordinal is what 工具栏标签位置 stores.
enum class ToolCaptionPosition { Right = 0, Bottom = 1 };
// The looks of the string grids, in the order of the settings dialog; the ordinal is what Grid风格 stores.
enum class GridStyle { Standard = 0, Soft = 1, Classic = 2, Tms = 3, Xp = 4, ListView = 5 };

// Typed access to "系统设置.ini". Every getter reads the file and every setter writes it at
// once; the colours and bracket characters needed while painting and evaluating are also kept
// in the public fields, which change only at creation and through their own setters.
//
// A setter never raises: a setting accompanies some other work (a start, opening a library,
// choosing a report), and a full disk or a read-only program folder must not stop that work.
// A value that could not be written is kept for this run, so every getter returns it, and is
// written again with the next value set; the failure is told through the notice once, and
// again only after a write succeeded in between.
class TSysConfig : public ini::IniFile
{
public:
    // Without a name: "系统设置.ini" in the program folder. The file need not exist.
    explicit TSysConfig(const QString &fileName = QString());

    // Receives the message for the user (what failed and why, in Chinese).
    using WriteFailureNotice = std::function<void(const QString &message)>;
    void setWriteFailureNotice(WriteFailureNotice notice) { m_notice = std::move(notice); }
    // The failure of the last write while values wait to be written; nothing once all are.
    const std::optional<Failure> &unsavedFailure() const { return m_failure; }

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

    // Reading and writing one key of the table in SysConfigKeys.h: a missing or unreadable value
    // reads as the key's default, a whole number is kept in the key's range both ways.
    bool value(const SettingKey<bool> &key) const;
    int value(const SettingKey<int> &key) const;
    QString value(const SettingKey<QStringView> &key) const;
    QDateTime value(const SettingKey<QDateTime> &key) const;
    VclColor value(const SettingKey<VclColor> &key) const;
    void setValue(const SettingKey<bool> &key, bool value);
    void setValue(const SettingKey<int> &key, int value);
    void setValue(const SettingKey<QStringView> &key, const QString &value);
    void setValue(const SettingKey<QDateTime> &key, const QDateTime &value);
    void setValue(const SettingKey<VclColor> &key, VclColor value);

    bool GetChangeOnlyBH() const { return value(sysconfig::ChangeOnlyBH); }
    void SetChangeOnlyBH(bool v) { setValue(sysconfig::ChangeOnlyBH, v); }
    // Minutes between autosaves, 0 = off; kept so that the interval in milliseconds fits an int.
    int GetAutoSaveMinutes() const { return value(sysconfig::AutoSaveMinutes); }
    void SetAutoSaveMinutes(int v) { setValue(sysconfig::AutoSaveMinutes, v); }
    bool GetAutoBackup() const { return value(sysconfig::AutoBackup); }
    void SetAutoBackup(bool v) { setValue(sysconfig::AutoBackup, v); }
    QString GetWebSite() const { return value(sysconfig::WebSite); }
    QDateTime GetLastPurgeDate() const { return value(sysconfig::LastPurgeDate); }
    void SetLastPurgeDate(const QDateTime &v) { setValue(sysconfig::LastPurgeDate, v); }
    // Never below 0.
    int GetKeepDeletedDays() const { return value(sysconfig::KeepDeletedDays); }
    void SetKeepDeletedDays(int v) { setValue(sysconfig::KeepDeletedDays, v); }
    QString GetGJKName() const { return value(sysconfig::GJKName); }
    void SetGJKName(const QString &v) { setValue(sysconfig::GJKName, v); }

    VclColor GetOddRowColor() const { return value(sysconfig::OddRowColor); }
    void SetOddRowColor(VclColor v) { setColor(sysconfig::OddRowColor, v, FOddRowColor); }
    VclColor GetEvenRowColor() const { return value(sysconfig::EvenRowColor); }
    void SetEvenRowColor(VclColor v) { setColor(sysconfig::EvenRowColor, v, FEvenRowColor); }
    VclColor GetSelectedRowColor() const { return value(sysconfig::SelectedRowColor); }
    void SetSelectedRowColor(VclColor v) { setColor(sysconfig::SelectedRowColor, v, FSelectedRowColor); }
    VclColor GetNotEditableColor() const { return value(sysconfig::NotEditableColor); }
    void SetNotEditableColor(VclColor v) { setColor(sysconfig::NotEditableColor, v, FNotEditableColor); }
    VclColor GetActiveCellColor() const { return value(sysconfig::ActiveCellColor); }
    void SetActiveCellColor(VclColor v) { setColor(sysconfig::ActiveCellColor, v, FActiveCellColor); }
    VclColor GetSelectedNodeColor() const { return value(sysconfig::SelectedNodeColor); }
    void SetSelectedNodeColor(VclColor v) { setColor(sysconfig::SelectedNodeColor, v, FSelectedNodeColor); }
    VclColor GetErrorColor() const { return value(sysconfig::ErrorColor); }
    void SetErrorColor(VclColor v) { setColor(sysconfig::ErrorColor, v, FErrorColor); }
    VclColor GetQDColor() const { return value(sysconfig::QDColor); }
    void SetQDColor(VclColor v) { setColor(sysconfig::QDColor, v, FQDColor); }

    // 0 to 10, by default the current QuantityDecimal; the setter also sets QuantityDecimal.
    int GetQuantityDecimal() const;
    void SetQuantityDecimal(int value);

    bool GetShowToolBar() const { return value(sysconfig::ShowToolBar); }
    void SetShowToolBar(bool v) { setValue(sysconfig::ShowToolBar, v); }
    bool GetShowToolCaption() const { return value(sysconfig::ShowToolCaption); }
    void SetShowToolCaption(bool v) { setValue(sysconfig::ShowToolCaption, v); }
    int GetToolCaptionPosition() const { return value(sysconfig::ToolCaptionPosition); }
    void SetToolCaptionPosition(ToolCaptionPosition v) { setValue(sysconfig::ToolCaptionPosition, int(v)); }
    // 0 to 5; any other number reads as the default 1.
    int GetGridStyle() const { return value(sysconfig::GridStyle); }
    void SetGridStyle(GridStyle v) { setValue(sysconfig::GridStyle, int(v)); }
    bool GetUseSkin() const { return value(sysconfig::UseSkin); }
    void SetUseSkin(bool v) { setValue(sysconfig::UseSkin, v); }
    // <program folder>/skins/ and the file-name part of the stored value.
    QString GetSkinFile() const;
    // Stores only the file-name part of the path.
    void SetSkinFile(const QString &path);

    bool GetZipOnExport() const { return value(sysconfig::ZipOnExport); }
    void SetZipOnExport(bool v) { setValue(sysconfig::ZipOnExport, v); }
    bool GetShowHintEveryDay() const { return value(sysconfig::ShowHintEveryDay); }
    void SetShowHintEveryDay(bool v) { setValue(sysconfig::ShowHintEveryDay, v); }
    // Never below 0.
    int GetHintEveryDayIndex() const { return value(sysconfig::HintEveryDayIndex); }
    void SetHintEveryDayIndex(int v) { setValue(sysconfig::HintEveryDayIndex, v); }
    int GetSortCol() const { return value(sysconfig::SortCol); }
    void SetSortCol(int v) { setValue(sysconfig::SortCol, v); }
    int GetSortDirection() const { return value(sysconfig::SortDirection); }
    void SetSortDirection(int v) { setValue(sysconfig::SortDirection, v); }
    bool GetBatchExcelExport() const { return value(sysconfig::BatchExcelExport); }
    QString GetDEKName() const { return value(sysconfig::DEKName); }
    void SetDEKName(const QString &v) { setValue(sysconfig::DEKName, v); }
    bool GetShowBZ() const { return value(sysconfig::ShowBZ); }
    void SetShowBZ(bool v) { setValue(sysconfig::ShowBZ, v); }
    // The first character opens and the last closes (one character does both); an empty value
    // reads as the default.
    QString GetCalcBrackets() const { return value(sysconfig::CalcBrackets); }
    void SetCalcBrackets(const QString &value);
    QString GetNoteBrackets() const { return value(sysconfig::NoteBrackets); }
    void SetNoteBrackets(const QString &value);
    QString GetCalcOpenChar() const;
    QString GetCalcCloseChar() const;
    QString GetNoteOpenChar() const;
    QString GetNoteCloseChar() const;
    bool GetScriptFormat() const { return value(sysconfig::ScriptFormat); }
    void SetScriptFormat(bool v) { setValue(sysconfig::ScriptFormat, v); }
    bool GetNoteGJParam() const { return value(sysconfig::NoteGJParam); }
    void SetNoteGJParam(bool v) { setValue(sysconfig::NoteGJParam, v); }
    bool GetShowBigImage() const { return value(sysconfig::ShowBigImage); }
    void SetShowBigImage(bool v) { setValue(sysconfig::ShowBigImage, v); }
    QString GetCurrentReport() const { return value(sysconfig::CurrentReport); }
    void SetCurrentReport(const QString &v) { setValue(sysconfig::CurrentReport, v); }

private:
    QString stored(QStringView section, QStringView key) const;
    void store(QStringView section, QStringView key, const QString &text);
    void setColor(const SettingKey<VclColor> &key, VclColor value, VclColor &cached);

    QList<Entry> m_unsaved;
    std::optional<Failure> m_failure;
    bool m_told = false;
    WriteFailureNotice m_notice;
};

// The one settings object of the program, created and freed by the frame window.
extern TSysConfig *SysConfig;

} // namespace jss
