#pragma once

#include "platform/color/VclColor.h"
#include "services/config/SettingKey.h"

#include <QDateTime>
#include <QString>

#include <climits>

// Every key of "系统设置.ini" with its section, default and range.
namespace jss::sysconfig {

inline constexpr QStringView Other = u"其他设置";
inline constexpr QStringView Colors = u"颜色设置";
inline constexpr QStringView Decimals = u"小数位设置";
inline constexpr QStringView Look = u"界面设置";
inline constexpr QStringView Functions = u"功能设置";

// The autosave timer counts milliseconds in an int.
inline constexpr int MaxAutoSaveMinutes = INT_MAX / 60000;
inline constexpr int MaxDecimals = 10;

inline constexpr SettingKey<bool> ChangeOnlyBH { Other, u"仅修改定额编号", false };
inline constexpr SettingKey<int> AutoSaveMinutes { Other, u"自动保存时间间隔", 3, 0, MaxAutoSaveMinutes };
inline constexpr SettingKey<bool> AutoBackup { Other, u"自动备份工程", true };
// No address of its own: the status bar and the web-site command show none until one is set.
inline constexpr SettingKey<QStringView> WebSite { Other, u"公司网址", u"" };
// No default of its own: a missing date reads as the moment of reading.
inline const SettingKey<QDateTime> LastPurgeDate { Other, u"上次删除日期" };
inline constexpr SettingKey<int> KeepDeletedDays { Other, u"保留删除文件天数", 7, 0 };
inline constexpr SettingKey<QStringView> GJKName { Other, u"构件库", u"" };

inline constexpr SettingKey<VclColor> OddRowColor { Colors, u"奇数行颜色", VclColor(0xF0FBFF) }; // clCream
inline constexpr SettingKey<VclColor> EvenRowColor { Colors, u"偶数行颜色", VclColor::system(5) }; // clWindow
inline constexpr SettingKey<VclColor> SelectedRowColor { Colors, u"选择行颜色", VclColor(0x00FFD9B3) };
inline constexpr SettingKey<VclColor> NotEditableColor { Colors, u"无效编辑列颜色",
    VclColor(0xFF0000) }; // clBlue
inline constexpr SettingKey<VclColor> ActiveCellColor { Colors, u"活动单元格颜色",
    VclColor(0xFF0000) }; // clBlue
inline constexpr SettingKey<VclColor> SelectedNodeColor { Colors, u"选择节点颜色", VclColor(0x00FF8080) };
inline constexpr SettingKey<VclColor> ErrorColor { Colors, u"错误颜色", VclColor(0x0000FF) }; // clRed
inline constexpr SettingKey<VclColor> QDColor { Colors, u"清单颜色", VclColor(0xC0DCC0) }; // clMoneyGreen

// The default is the current QuantityDecimal (3 until the settings are read).
inline constexpr SettingKey<int> QuantityDecimal { Decimals, u"工程量", 3, 0, MaxDecimals };

inline constexpr SettingKey<bool> ShowToolBar { Look, u"显示工具栏", false };
inline constexpr SettingKey<bool> ShowToolCaption { Look, u"显示工具栏文字标签", false };
inline constexpr SettingKey<int> ToolCaptionPosition { Look, u"工具栏标签位置", 0 };
// Six looks exist; a number beyond them is no look and reads as the default.
inline constexpr SettingKey<int> GridStyle { Look, u"Grid风格", 1, 0, 5, OutOfRange::Fallback };
inline constexpr SettingKey<bool> UseSkin { Look, u"使用皮肤", false };
inline constexpr SettingKey<QStringView> SkinFile { Look, u"皮肤文件", u"" };

inline constexpr SettingKey<bool> ZipOnExport { Functions, u"导出时压缩工程", true };
inline constexpr SettingKey<bool> ShowHintEveryDay { Functions, u"每日提示", true };
// An index counts from 0: a negative one would point before the first tip.
inline constexpr SettingKey<int> HintEveryDayIndex { Functions, u"每日提示位置", 0, 0 };
inline constexpr SettingKey<int> SortCol { Functions, u"排序列", 0 };
inline constexpr SettingKey<int> SortDirection { Functions, u"排序方向", 0 };
inline constexpr SettingKey<bool> BatchExcelExport { Functions, u"批量输出Excel", false };
inline constexpr SettingKey<QStringView> DEKName { Functions, u"定额库", u"" };
inline constexpr SettingKey<bool> ShowBZ { Functions, u"显示说明行", true };
inline constexpr SettingKey<QStringView> CalcBrackets { Functions, u"计算括号", u"{}" };
inline constexpr SettingKey<QStringView> NoteBrackets { Functions, u"注释符号", u"[]" };
inline constexpr SettingKey<bool> ScriptFormat { Functions, u"手稿格式", false };
inline constexpr SettingKey<bool> NoteGJParam { Functions, u"注释参数", false };
inline constexpr SettingKey<bool> ShowBigImage { Functions, u"显示构件大图", false };
inline constexpr SettingKey<QStringView> CurrentReport { Functions, u"当前报表", u"" };

} // namespace jss::sysconfig
