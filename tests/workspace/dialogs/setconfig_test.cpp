// The settings dialog: loaded from "系统设置.ini", written back on OK only, values kept in range,
// brackets that the lists do not offer kept, hidden pages written back as they came.
#include "DialogsFixture.h"
#include "FileSizeLimit.h"

#include "model/tree/TDXGCItem.h"
#include "model/tree/TypedAttributes.h"
#include "platform/ini/IniFile.h"
#include "workspace/dialogs/ColorBox.h"
#include "workspace/dialogs/TfrmSetConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace jss {
namespace {

// The stored values: 工程量=3 sets the quantity decimals, 显示工具栏文字标签=0 leaves the caption position
// disabled, 使用皮肤=1 with 皮肤文件=Blue.skn selects a skin, and {} and [] are the stored bracket pairs;
// 清单颜色 and 选择节点颜色 are left out, so an OK must write them from their defaults.
const QString settings = QStringLiteral("[颜色设置]\n错误颜色=$00123456\n奇数行颜色=clAqua\n"
                                        "[小数位设置]\n工程量=3\n"
                                        "[其他设置]\n自动保存时间间隔=5\n保留删除文件天数=9\n自动备份工程=0\n"
                                        "[界面设置]\n显示工具栏=1\n显示工具栏文字标签=0\n工具栏标签位置="
                                        "1\nGrid风格=4\n使用皮肤=1\n皮肤文件=Blue.skn\n"
                                        "[功能设置]\n导出时压缩工程=1\n计算括号={}\n注释符号=[]\n");

// Each test builds the dialog on config(text), which puts the given text into "系统设置.ini" under the
// fixture's folder.
class SetConfigTest : public test::DialogsFixture
{
protected:
    QString read(const char *section, const char *key) const
    {
        return ini::IniFile(path(QStringLiteral("系统设置.ini")))
            .readString(QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("<none>"));
    }
    // The raw bytes let a test check that the file did not change at all, not just that its keys
    // read back the same.
    QByteArray fileBytes() const { return test::readAll(path(QStringLiteral("系统设置.ini"))); }
};

TEST_F(SetConfigTest, ControlsShowTheStoredValues)
{
    // The dialog lists skins from this folder: the upper-case .SKN counts, notes.txt does not, so
    // two entries appear.
    QDir(m_dir.path()).mkpath(QStringLiteral("skins"));
    for (const char *name : { "green.skn", "blue.SKN", "notes.txt" })
        ASSERT_TRUE(test::writeAll(path(QStringLiteral("skins/") + QString::fromUtf8(name)), "x"));
    // The dialog reads its values when it is built, so the skin files must exist before this line.
    TfrmSetConfig d(config(settings));
    EXPECT_EQ(d.seQuality->value(), 3);
    EXPECT_EQ(d.seSaveTime->value(), 5);
    EXPECT_EQ(d.seSaveDay->value(), 9);
    EXPECT_FALSE(d.cbAutoBackup->isChecked());
    EXPECT_TRUE(d.cbIsZipExportGC->isChecked());
    EXPECT_EQ(d.cmbCalcKH->currentText(), QStringLiteral("{}"));
    EXPECT_EQ(d.cmbNoteKH->currentText(), QStringLiteral("[]"));
    // The stored text $00123456 becomes the colour value 0x00123456.
    EXPECT_EQ(d.clbError->color(), VclColor(0x00123456));
    EXPECT_EQ(d.cmbGridStyle->currentIndex(), 4);
    EXPECT_EQ(d.cmbCaptionPosition->currentIndex(), 1);
    // Names show without their extension; the stored "Blue.skn" still selects "blue", so the match
    // ignores letter case.
    ASSERT_EQ(d.lbSkinFile->count(), 2);
    ASSERT_TRUE(d.lbSkinFile->currentItem());
    EXPECT_EQ(d.lbSkinFile->currentItem()->text(), QStringLiteral("blue"));
    // Only the first page shows.
    EXPECT_TRUE(d.pgcConfig->isTabVisible(0));
    // Pages 1 and 2 are hidden but stay in the dialog; OK writes their keys back as they came.
    EXPECT_FALSE(d.pgcConfig->isTabVisible(1));
    EXPECT_FALSE(d.pgcConfig->isTabVisible(2));
}

TEST_F(SetConfigTest, ToolBarAndSkinChoicesAreEnabledByTheirBoxes)
{
    TfrmSetConfig d(config(settings));
    EXPECT_TRUE(d.cbShowToolCaption->isEnabled());
    // Off because 显示工具栏文字标签 is stored as 0; ticking the box enables the position and its label.
    EXPECT_FALSE(d.cmbCaptionPosition->isEnabled());
    d.cbShowToolCaption->click();
    EXPECT_TRUE(d.cmbCaptionPosition->isEnabled());
    EXPECT_TRUE(d.lblCaptionPosition->isEnabled());
    // Unticking 显示工具栏 turns off the caption box and its position as well, even though the caption
    // box is now ticked.
    d.cbShowToolBar->click();
    EXPECT_FALSE(d.cbShowToolCaption->isEnabled());
    EXPECT_FALSE(d.cmbCaptionPosition->isEnabled());
    EXPECT_TRUE(d.lbSkinFile->isEnabled());
    // Unticking 使用皮肤 disables the whole skin group, not only the list.
    d.cbIsUseSkin->click();
    EXPECT_FALSE(d.lbSkinFile->isEnabled());
    EXPECT_FALSE(d.gbSkin->isEnabled());
}

TEST_F(SetConfigTest, CancelWritesNothing)
{
    TfrmSetConfig d(config(settings));
    // Taken after the dialog is built, so only writes made by the dialog itself would show.
    const QByteArray before = fileBytes();
    d.seQuality->setValue(1);
    d.cmbCalcKH->setCurrentIndex(1);
    d.cbAutoBackup->click();
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(fileBytes(), before);
    // The global decimals keep the stored 3 because Cancel applies none of the edits, including
    // the 1 typed above.
    EXPECT_EQ(QuantityDecimal(), 3);
}

TEST_F(SetConfigTest, OkUntouchedRewritesEveryKeyAsItWas)
{
    TfrmSetConfig d(config(settings));
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(read("颜色设置", "错误颜色"), QStringLiteral("$00123456"));
    EXPECT_EQ(read("颜色设置", "奇数行颜色"), QStringLiteral("clAqua"));
    // Neither colour key was in the file; OK writes it anyway with its default.
    EXPECT_EQ(read("颜色设置", "清单颜色"), QStringLiteral("clMoneyGreen"));
    EXPECT_EQ(read("颜色设置", "选择节点颜色"), QStringLiteral("$00FF8080"));
    EXPECT_EQ(read("界面设置", "Grid风格"), QStringLiteral("4"));
    EXPECT_EQ(read("界面设置", "工具栏标签位置"), QStringLiteral("1"));
    EXPECT_EQ(read("界面设置", "显示工具栏"), QStringLiteral("1"));
    EXPECT_EQ(read("界面设置", "显示工具栏文字标签"), QStringLiteral("0"));
    EXPECT_EQ(read("界面设置", "使用皮肤"), QStringLiteral("1"));
    // No skin files: the stored one stays.
    EXPECT_EQ(read("界面设置", "皮肤文件"), QStringLiteral("Blue.skn"));
    EXPECT_EQ(read("其他设置", "自动保存时间间隔"), QStringLiteral("5"));
    EXPECT_EQ(read("其他设置", "保留删除文件天数"), QStringLiteral("9"));
    EXPECT_EQ(read("其他设置", "自动备份工程"), QStringLiteral("0"));
    EXPECT_EQ(read("小数位设置", "工程量"), QStringLiteral("3"));
    EXPECT_EQ(read("功能设置", "计算括号"), QStringLiteral("{}"));
    EXPECT_EQ(read("功能设置", "注释符号"), QStringLiteral("[]"));
    EXPECT_EQ(read("功能设置", "导出时压缩工程"), QStringLiteral("1"));
}

// The settings hold for the run while the disk is full; the user is told once, by the notice
// the frame gives every settings write, that they are not kept and why.
TEST_F(SetConfigTest, OnAFullDiskOkAppliesTheValuesForTheRunAndSaysOnceThatTheyAreNotKept)
{
    // The same config object is given to the dialog, so the values it applies can be read back
    // from c.
    TSysConfig &c = config(settings);
    QStringList told;
    // The notice gets every failed settings write; told collects its messages so the test can
    // count them.
    c.setWriteFailureNotice([&](const QString &message) { told << message; });
    TfrmSetConfig d(c);
    // The dialog is shown and active so that the click reaches a visible window and the test can
    // see it close.
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QByteArray before = fileBytes();
    d.seQuality->setValue(1);
    d.seSaveTime->setValue(8);
    {
        // The scoped limit makes the write fail; it is lifted at the closing brace, before
        // fileBytes() is read.
        const test::FileSizeLimit full(64);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
    }
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    // The failed write leaves the file byte for byte as it was, while the lines below show the
    // values were applied anyway.
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(QuantityDecimal(), 1);
    EXPECT_EQ(c.GetAutoSaveMinutes(), 8);
    // The failure comes through the notice only and not also as a message box, so the user is told
    // once.
    EXPECT_TRUE(ui::DialogService::instance().shownTexts().isEmpty());
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.constFirst().contains(QStringLiteral("无法写入文件")))
        << told.constFirst().toStdString();
    EXPECT_TRUE(told.constFirst().contains(QStringLiteral("系统设置.ini")));
    EXPECT_TRUE(told.constFirst().contains(QStringLiteral("文件太大")));
}

TEST_F(SetConfigTest, ChangedValuesAreStoredAndApplyAtOnce)
{
    // A reference is kept because the bracket characters are read back from the config after OK.
    TSysConfig &c = config(settings);
    TfrmSetConfig d(c);
    d.seQuality->setValue(2);
    // Index 1 of both bracket lists is "[]".
    d.cmbCalcKH->setCurrentIndex(1);
    d.cmbNoteKH->setCurrentIndex(1);
    d.seSaveTime->setValue(0);
    d.cbIsZipExportGC->click();
    // The slot is called directly, without a window, so the file is written and the values applied
    // without a click.
    d.btnOKClick();
    EXPECT_EQ(read("小数位设置", "工程量"), QStringLiteral("2"));
    EXPECT_EQ(QuantityDecimal(), 2);
    EXPECT_EQ(read("功能设置", "计算括号"), QStringLiteral("[]"));
    EXPECT_EQ(read("功能设置", "注释符号"), QStringLiteral("[]"));
    EXPECT_EQ(c.FCalcOpenChar, QStringLiteral("["));
    EXPECT_EQ(c.FNoteCloseChar, QStringLiteral("]"));
    // The formula parser's brackets change along with the config, so the new pair applies at once.
    EXPECT_EQ(TDXGCItem::CurrentFormulaBrackets().calcOpen, QChar(u'['));
    EXPECT_EQ(read("其他设置", "自动保存时间间隔"), QStringLiteral("0"));
    EXPECT_EQ(read("功能设置", "导出时压缩工程"), QStringLiteral("0"));
}

TEST_F(SetConfigTest, NumbersStayInTheirRanges)
{
    // The out-of-range values in the file are clamped as they load: 25 becomes 10 and -3 becomes
    // 0.
    TfrmSetConfig d(config(QStringLiteral("[小数位设置]\n工程量=25\n[其他设置]\n保留删除文件天数=-3\n")));
    EXPECT_EQ(d.seQuality->value(), 10);
    EXPECT_EQ(d.seSaveDay->value(), 0);
    struct Case
    {
        QSpinBox *spin;
        const char *typed;
        const char *section;
        const char *key;
        const char *stored;
    };
    // The typed text goes through the keyboard, so the spin boxes bound it as a user's entry would
    // be.
    const Case cases[] = {
        { d.seQuality, "-2", "小数位设置", "工程量", "0" },
        { d.seSaveDay, "-5", "其他设置", "保留删除文件天数", "0" },
        { d.seSaveTime, "99999999", "其他设置", "自动保存时间间隔", "35791" },
    };
    for (const Case &c : cases) {
        // Selecting first makes the typed text replace the old value instead of being added to it.
        c.spin->selectAll();
        QTest::keyClicks(c.spin, QString::fromUtf8(c.typed));
        // Tab moves the focus away, which commits the typed text to the spin box.
        QTest::keyClick(c.spin, Qt::Key_Tab);
    }
    d.btnOKClick();
    for (const Case &c : cases) {
        const int stored = read(c.section, c.key).toInt();
        EXPECT_GE(stored, c.spin->minimum()) << c.key;
        EXPECT_LE(stored, c.spin->maximum()) << c.key;
    }
    // The minutes become milliseconds in an int: 35791 × 60000 = 2,147,460,000 fits, while 35792 ×
    // 60000 = 2,147,520,000 would pass INT_MAX.
    EXPECT_LE(read("其他设置", "自动保存时间间隔").toLongLong() * 60000, INT_MAX);
}

TEST_F(SetConfigTest, ABracketPairTheListsDoNotOfferIsKept)
{
    // The full-width pair （） and <> are not among the list items.
    TSysConfig &c = config(QStringLiteral("[功能设置]\n计算括号=（）\n注释符号=<>\n"));
    TfrmSetConfig d(c);
    // A pair that is not in the list leaves nothing selected instead of falling back to the first
    // item.
    EXPECT_EQ(d.cmbCalcKH->currentIndex(), -1);
    EXPECT_EQ(d.cmbNoteKH->currentIndex(), -1);
    d.cmbNoteKH->setCurrentIndex(1);
    d.btnOKClick();
    // The combo box left untouched keeps its unlisted pair; only the changed note pair is
    // replaced.
    EXPECT_EQ(read("功能设置", "计算括号"), QStringLiteral("（）"));
    EXPECT_EQ(read("功能设置", "注释符号"), QStringLiteral("[]"));
    // The unlisted pair is also what the parser uses.
    EXPECT_EQ(TDXGCItem::CurrentFormulaBrackets().calcOpen, QChar(u'（'));
}

TEST_F(SetConfigTest, AChosenSkinIsStoredByItsFileName)
{
    // A one-file skin folder whose only name does not match the stored Blue.skn.
    QDir(m_dir.path()).mkpath(QStringLiteral("Skins"));
    ASSERT_TRUE(test::writeAll(path(QStringLiteral("Skins/青色.skn")), "x"));
    TfrmSetConfig d(config(settings));
    ASSERT_EQ(d.lbSkinFile->count(), 1);
    // No item matches the stored skin, so none is selected.
    EXPECT_EQ(d.lbSkinFile->currentRow(), -1);
    d.lbSkinFile->setCurrentRow(0);
    d.btnOKClick();
    // The list shows names without their extension, but the selected one is stored with its file
    // name, .skn included.
    EXPECT_EQ(read("界面设置", "皮肤文件"), QStringLiteral("青色.skn"));
}

} // namespace
} // namespace jss
