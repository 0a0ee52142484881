#pragma once

#include "platform/ini/IniFile.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace jss {

// "插入特殊符号": groups of special characters from "特殊符号.ini" (one tab per section, in file
// order; key "Count" and the characters under "1" to Count), inserted into the cell being
// edited in the project window. Every change is written to the file at once and every read
// comes from it.
class TfrmSymbol : public QDialog
{
    Q_OBJECT
public:
    static constexpr int GridColumns = 12;

    // `insertTarget` names the control to insert into (the active control of the active
    // project window; nil when there is none). An empty file name: the program folder's file.
    explicit TfrmSymbol(std::function<QWidget *()> insertTarget, const QString &fileName = QString(),
        QWidget *parent = nullptr);

    // Rows of a group's grid: Count ÷ 12 rounded to the nearest whole number (halves to the
    // even one), plus one.
    static int gridRows(int count);

    // The group's characters, in key order; a missing or negative Count is no character.
    int groupCount(const QString &title) const;
    QStringList groupChars(const QString &title) const;
    // The grid of a group's tab (letter case ignored); nil when there is none.
    QTableWidget *groupGrid(const QString &title) const;
    QString tabTitle(int index) const;

    // The commands of the buttons.
    void insertChar();
    void addTitle();
    void deleteTitle();
    void addChar();
    void deleteChar();
    void toggleExpand();

    QTabWidget *pgcSymbol = nullptr;
    QFrame *Shape1 = nullptr;
    QLabel *lblChar = nullptr;
    QPushButton *btnInsert = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnExpand = nullptr;
    QGroupBox *pnAddChar = nullptr;
    QComboBox *cmbTitle = nullptr;
    QPushButton *btnAddTitle = nullptr;
    QPushButton *btnDeleteTitle = nullptr;
    QLineEdit *edtChar = nullptr;
    QPushButton *btnAddChar = nullptr;
    QPushButton *btnDeleteChar = nullptr;

private:
    QWidget *buildSidePanel();
    QTableWidget *addGroupTab(const QString &title);
    void fillGrid(QTableWidget *grid, const QString &title);
    void showCell(QTableWidget *grid);
    void selectTitleOfTab(int index);
    // Whether a section of that title exists (letter case ignored); its stored spelling.
    bool findSection(const QString &title, QString *stored = nullptr) const;

    std::function<QWidget *()> m_insertTarget;
    ini::IniFile m_file;
};

// The program's one palette: created on the first call, shown without waiting, and shown again
// by later calls; closing only hides it. It is freed with `parent` (or with the application).
TfrmSymbol *ShowSymbolPalette(std::function<QWidget *()> insertTarget, QWidget *parent = nullptr);

} // namespace jss
