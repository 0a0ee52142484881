#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace jss {

class ColorBox;
class TSysConfig;

// "系统设置": the user settings of "系统设置.ini". The values are loaded when the dialog is
// made and all written back on OK; the colour and look pages are kept (their tabs hidden), so
// their values go back as they came.
class TfrmSetConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSetConfig(TSysConfig &config, QWidget *parent = nullptr);

    // Writes every setting from its control (OK).
    void btnOKClick();

    QTabWidget *pgcConfig = nullptr;
    QSpinBox *seQuality = nullptr;
    QComboBox *cmbCalcKH = nullptr;
    QComboBox *cmbNoteKH = nullptr;
    QCheckBox *cbIsZipExportGC = nullptr;
    QCheckBox *cbAutoBackup = nullptr;
    QSpinBox *seSaveDay = nullptr;
    QSpinBox *seSaveTime = nullptr;
    ColorBox *clbSingleRow = nullptr;
    ColorBox *clbDoubleRow = nullptr;
    ColorBox *clbSelectedRow = nullptr;
    ColorBox *clbNotEditable = nullptr;
    ColorBox *clbActiveCell = nullptr;
    ColorBox *clbSelectNode = nullptr;
    ColorBox *clbError = nullptr;
    ColorBox *clbQD = nullptr;
    QCheckBox *cbShowToolBar = nullptr;
    QCheckBox *cbShowToolCaption = nullptr;
    QLabel *lblCaptionPosition = nullptr;
    QComboBox *cmbCaptionPosition = nullptr;
    QComboBox *cmbGridStyle = nullptr;
    QCheckBox *cbIsUseSkin = nullptr;
    QGroupBox *gbSkin = nullptr;
    QListWidget *lbSkinFile = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    QWidget *buildSystemPage();
    QWidget *buildColorPage();
    QWidget *buildLookPage();
    void load();
    void updateEnabled();

    TSysConfig &m_config;
};

// Create the dialog over the settings, show it modally, free it; true when closed with OK
// (the settings are then written and the decimals and brackets apply at once).
bool EditSystemConfig(TSysConfig &config, QWidget *parent = nullptr);

} // namespace jss
