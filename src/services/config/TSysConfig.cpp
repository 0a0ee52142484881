#include "services/config/TSysConfig.h"

#include "model/tree/TypedAttributes.h"
#include "platform/fs/ProgramFolder.h"

#include <algorithm>
#include <climits>

namespace jss {

TSysConfig *SysConfig = nullptr;

namespace {

const QString kOther = QStringLiteral("其他设置");
const QString kColors = QStringLiteral("颜色设置");
const QString kDecimals = QStringLiteral("小数位设置");
const QString kLook = QStringLiteral("界面设置");
const QString kFunctions = QStringLiteral("功能设置");

const QString kCalcBracketsKey = QStringLiteral("计算括号");
const QString kNoteBracketsKey = QStringLiteral("注释符号");
const QString kDefaultCalcBrackets = QStringLiteral("{}");
const QString kDefaultNoteBrackets = QStringLiteral("[]");

constexpr int kMaxDecimals = 10;
// The autosave timer counts milliseconds in an int.
constexpr int kMaxAutoSaveMinutes = INT_MAX / 60000;

const VclColor kCream = VclColor(0xF0FBFF);
const VclColor kWindow = VclColor::system(5);
const VclColor kBlue = VclColor(0xFF0000);
const VclColor kRed = VclColor(0x0000FF);
const VclColor kMoneyGreen = VclColor(0xC0DCC0);
const VclColor kSelectedRowDefault = VclColor(0x00FFD9B3);
const VclColor kSelectedNodeDefault = VclColor(0x00FF8080);

// A character as the user sees it: a surrogate pair (a GB18030 four-byte character) stays whole.
QString firstChar(const QString &s)
{
    return s.left(s.size() > 1 && s.at(0).isHighSurrogate() && s.at(1).isLowSurrogate() ? 2 : 1);
}

QString lastChar(const QString &s)
{
    const qsizetype n = s.size();
    return s.right(n > 1 && s.at(n - 1).isLowSurrogate() && s.at(n - 2).isHighSurrogate() ? 2 : 1);
}

QString fileNamePart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

} // namespace

TSysConfig::TSysConfig(const QString &fileName)
    : IniFile(fileName.isEmpty() ? fs::programPath(QStringLiteral("系统设置.ini")) : fileName)
{
    FNotEditableColor = GetNotEditableColor();
    FSelectedNodeColor = GetSelectedNodeColor();
    FOddRowColor = GetOddRowColor();
    FEvenRowColor = GetEvenRowColor();
    FSelectedRowColor = GetSelectedRowColor();
    FActiveCellColor = GetActiveCellColor();
    FErrorColor = GetErrorColor();
    FQDColor = GetQDColor();
    FCalcOpenChar = GetCalcOpenChar();
    FCalcCloseChar = GetCalcCloseChar();
    FNoteOpenChar = GetNoteOpenChar();
    FNoteCloseChar = GetNoteCloseChar();
    jss::SetQuantityDecimal(GetQuantityDecimal());
}

// A colour that does not read (a typing slip, an empty value) must not stop the program from
// starting: it falls back to its default like every other setting.
VclColor TSysConfig::readColor(const QString &key, VclColor defaultValue) const
{
    return colorFromText(readString(kColors, key, QString())).value_or(defaultValue);
}

void TSysConfig::writeColor(const QString &key, VclColor value, VclColor *cached)
{
    writeString(kColors, key, colorToText(value));
    *cached = value;
}

// A single character (or none) cannot both open and close, so it reads as the default pair.
QString TSysConfig::readBrackets(const QString &key, const QString &defaultValue) const
{
    const QString text = readString(kFunctions, key, defaultValue);
    const qsizetype first = firstChar(text).size();
    if (text.size() < first + lastChar(text).size() || firstChar(text) == lastChar(text))
        return defaultValue;
    return text;
}

bool TSysConfig::GetChangeOnlyBH() const
{
    return readBool(kOther, QStringLiteral("仅修改定额编号"), false);
}
void TSysConfig::SetChangeOnlyBH(bool value)
{
    writeBool(kOther, QStringLiteral("仅修改定额编号"), value);
}

int TSysConfig::GetAutoSaveMinutes() const
{
    return std::clamp(readInteger(kOther, QStringLiteral("自动保存时间间隔"), 3), 0, kMaxAutoSaveMinutes);
}
void TSysConfig::SetAutoSaveMinutes(int value)
{
    writeInteger(kOther, QStringLiteral("自动保存时间间隔"), std::clamp(value, 0, kMaxAutoSaveMinutes));
}

bool TSysConfig::GetAutoBackup() const
{
    return readBool(kOther, QStringLiteral("自动备份工程"), true);
}
void TSysConfig::SetAutoBackup(bool value)
{
    writeBool(kOther, QStringLiteral("自动备份工程"), value);
}

QString TSysConfig::GetWebSite() const
{
    return readString(kOther, QStringLiteral("公司网址"), QStringLiteral("https://www.example.com/"));
}

QDateTime TSysConfig::GetLastPurgeDate() const
{
    return readDateTime(kOther, QStringLiteral("上次删除日期"), QDateTime::currentDateTime());
}
void TSysConfig::SetLastPurgeDate(const QDateTime &value)
{
    writeDateTime(kOther, QStringLiteral("上次删除日期"), value);
}

int TSysConfig::GetKeepDeletedDays() const
{
    return std::max(readInteger(kOther, QStringLiteral("保留删除文件天数"), 7), 0);
}
void TSysConfig::SetKeepDeletedDays(int value)
{
    writeInteger(kOther, QStringLiteral("保留删除文件天数"), std::max(value, 0));
}

QString TSysConfig::GetGJKName() const
{
    return readString(kOther, QStringLiteral("构件库"), QString());
}
void TSysConfig::SetGJKName(const QString &value)
{
    writeString(kOther, QStringLiteral("构件库"), value);
}

VclColor TSysConfig::GetOddRowColor() const
{
    return readColor(QStringLiteral("奇数行颜色"), kCream);
}
void TSysConfig::SetOddRowColor(VclColor value)
{
    writeColor(QStringLiteral("奇数行颜色"), value, &FOddRowColor);
}
VclColor TSysConfig::GetEvenRowColor() const
{
    return readColor(QStringLiteral("偶数行颜色"), kWindow);
}
void TSysConfig::SetEvenRowColor(VclColor value)
{
    writeColor(QStringLiteral("偶数行颜色"), value, &FEvenRowColor);
}
VclColor TSysConfig::GetSelectedRowColor() const
{
    return readColor(QStringLiteral("选择行颜色"), kSelectedRowDefault);
}
void TSysConfig::SetSelectedRowColor(VclColor value)
{
    writeColor(QStringLiteral("选择行颜色"), value, &FSelectedRowColor);
}
VclColor TSysConfig::GetNotEditableColor() const
{
    return readColor(QStringLiteral("无效编辑列颜色"), kBlue);
}
void TSysConfig::SetNotEditableColor(VclColor value)
{
    writeColor(QStringLiteral("无效编辑列颜色"), value, &FNotEditableColor);
}
VclColor TSysConfig::GetActiveCellColor() const
{
    return readColor(QStringLiteral("活动单元格颜色"), kBlue);
}
void TSysConfig::SetActiveCellColor(VclColor value)
{
    writeColor(QStringLiteral("活动单元格颜色"), value, &FActiveCellColor);
}
VclColor TSysConfig::GetSelectedNodeColor() const
{
    return readColor(QStringLiteral("选择节点颜色"), kSelectedNodeDefault);
}
void TSysConfig::SetSelectedNodeColor(VclColor value)
{
    writeColor(QStringLiteral("选择节点颜色"), value, &FSelectedNodeColor);
}
VclColor TSysConfig::GetErrorColor() const
{
    return readColor(QStringLiteral("错误颜色"), kRed);
}
void TSysConfig::SetErrorColor(VclColor value)
{
    writeColor(QStringLiteral("错误颜色"), value, &FErrorColor);
}
VclColor TSysConfig::GetQDColor() const
{
    return readColor(QStringLiteral("清单颜色"), kMoneyGreen);
}
void TSysConfig::SetQDColor(VclColor value)
{
    writeColor(QStringLiteral("清单颜色"), value, &FQDColor);
}

int TSysConfig::GetQuantityDecimal() const
{
    return std::clamp(readInteger(kDecimals, QStringLiteral("工程量"), QuantityDecimal()), 0, kMaxDecimals);
}
void TSysConfig::SetQuantityDecimal(int value)
{
    const int decimals = std::clamp(value, 0, kMaxDecimals);
    writeInteger(kDecimals, QStringLiteral("工程量"), decimals);
    jss::SetQuantityDecimal(decimals);
}

bool TSysConfig::GetShowToolBar() const
{
    return readBool(kLook, QStringLiteral("显示工具栏"), false);
}
void TSysConfig::SetShowToolBar(bool value)
{
    writeBool(kLook, QStringLiteral("显示工具栏"), value);
}
bool TSysConfig::GetShowToolCaption() const
{
    return readBool(kLook, QStringLiteral("显示工具栏文字标签"), false);
}
void TSysConfig::SetShowToolCaption(bool value)
{
    writeBool(kLook, QStringLiteral("显示工具栏文字标签"), value);
}
int TSysConfig::GetToolCaptionPosition() const
{
    return readInteger(kLook, QStringLiteral("工具栏标签位置"), 0);
}
void TSysConfig::SetToolCaptionPosition(ToolCaptionPosition value)
{
    writeInteger(kLook, QStringLiteral("工具栏标签位置"), static_cast<int>(value));
}
// Six looks exist; a number beyond them is no look and reads as the default.
int TSysConfig::GetGridStyle() const
{
    const int style = readInteger(kLook, QStringLiteral("Grid风格"), 1);
    return style >= 0 && style <= static_cast<int>(GridStyle::ListView) ? style : 1;
}
void TSysConfig::SetGridStyle(GridStyle value)
{
    writeInteger(kLook, QStringLiteral("Grid风格"), static_cast<int>(value));
}
bool TSysConfig::GetUseSkin() const
{
    return readBool(kLook, QStringLiteral("使用皮肤"), false);
}
void TSysConfig::SetUseSkin(bool value)
{
    writeBool(kLook, QStringLiteral("使用皮肤"), value);
}

QString TSysConfig::GetSkinFile() const
{
    const QString name = fileNamePart(readString(kLook, QStringLiteral("皮肤文件"), QString()));
    if (name.isEmpty())
        return fs::programPath(QStringLiteral("skins")) + QLatin1Char('/');
    return fs::programPath(QStringLiteral("skins/") + name);
}
void TSysConfig::SetSkinFile(const QString &path)
{
    writeString(kLook, QStringLiteral("皮肤文件"), fileNamePart(path));
}

bool TSysConfig::GetZipOnExport() const
{
    return readBool(kFunctions, QStringLiteral("导出时压缩工程"), true);
}
void TSysConfig::SetZipOnExport(bool value)
{
    writeBool(kFunctions, QStringLiteral("导出时压缩工程"), value);
}
bool TSysConfig::GetShowHintEveryDay() const
{
    return readBool(kFunctions, QStringLiteral("每日提示"), true);
}
void TSysConfig::SetShowHintEveryDay(bool value)
{
    writeBool(kFunctions, QStringLiteral("每日提示"), value);
}
// An index counts from 0: a negative one would point before the first tip.
int TSysConfig::GetHintEveryDayIndex() const
{
    return std::max(readInteger(kFunctions, QStringLiteral("每日提示位置"), 0), 0);
}
void TSysConfig::SetHintEveryDayIndex(int value)
{
    writeInteger(kFunctions, QStringLiteral("每日提示位置"), value);
}
int TSysConfig::GetSortCol() const
{
    return readInteger(kFunctions, QStringLiteral("排序列"), 0);
}
void TSysConfig::SetSortCol(int value)
{
    writeInteger(kFunctions, QStringLiteral("排序列"), value);
}
int TSysConfig::GetSortDirection() const
{
    return readInteger(kFunctions, QStringLiteral("排序方向"), 0);
}
void TSysConfig::SetSortDirection(int value)
{
    writeInteger(kFunctions, QStringLiteral("排序方向"), value);
}
bool TSysConfig::GetBatchExcelExport() const
{
    return readBool(kFunctions, QStringLiteral("批量输出Excel"), false);
}
QString TSysConfig::GetDEKName() const
{
    return readString(kFunctions, QStringLiteral("定额库"), QString());
}
void TSysConfig::SetDEKName(const QString &value)
{
    writeString(kFunctions, QStringLiteral("定额库"), value);
}
bool TSysConfig::GetShowBZ() const
{
    return readBool(kFunctions, QStringLiteral("显示说明行"), true);
}
void TSysConfig::SetShowBZ(bool value)
{
    writeBool(kFunctions, QStringLiteral("显示说明行"), value);
}

QString TSysConfig::GetCalcBrackets() const
{
    return readBrackets(kCalcBracketsKey, kDefaultCalcBrackets);
}
void TSysConfig::SetCalcBrackets(const QString &value)
{
    writeString(kFunctions, kCalcBracketsKey, value);
    FCalcOpenChar = GetCalcOpenChar();
    FCalcCloseChar = GetCalcCloseChar();
}
QString TSysConfig::GetNoteBrackets() const
{
    return readBrackets(kNoteBracketsKey, kDefaultNoteBrackets);
}
void TSysConfig::SetNoteBrackets(const QString &value)
{
    writeString(kFunctions, kNoteBracketsKey, value);
    FNoteOpenChar = GetNoteOpenChar();
    FNoteCloseChar = GetNoteCloseChar();
}
QString TSysConfig::GetCalcOpenChar() const
{
    return firstChar(GetCalcBrackets());
}
QString TSysConfig::GetCalcCloseChar() const
{
    return lastChar(GetCalcBrackets());
}
QString TSysConfig::GetNoteOpenChar() const
{
    return firstChar(GetNoteBrackets());
}
QString TSysConfig::GetNoteCloseChar() const
{
    return lastChar(GetNoteBrackets());
}

bool TSysConfig::GetScriptFormat() const
{
    return readBool(kFunctions, QStringLiteral("手稿格式"), false);
}
void TSysConfig::SetScriptFormat(bool value)
{
    writeBool(kFunctions, QStringLiteral("手稿格式"), value);
}
bool TSysConfig::GetNoteGJParam() const
{
    return readBool(kFunctions, QStringLiteral("注释参数"), false);
}
void TSysConfig::SetNoteGJParam(bool value)
{
    writeBool(kFunctions, QStringLiteral("注释参数"), value);
}
bool TSysConfig::GetShowBigImage() const
{
    return readBool(kFunctions, QStringLiteral("显示构件大图"), false);
}
void TSysConfig::SetShowBigImage(bool value)
{
    writeBool(kFunctions, QStringLiteral("显示构件大图"), value);
}
QString TSysConfig::GetCurrentReport() const
{
    return readString(kFunctions, QStringLiteral("当前报表"), QString());
}
void TSysConfig::SetCurrentReport(const QString &value)
{
    writeString(kFunctions, QStringLiteral("当前报表"), value);
}

} // namespace jss
