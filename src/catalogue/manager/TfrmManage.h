#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QWidget;

namespace jss {

class ProjectHost;

namespace ui {
class StringGrid;
}

// "工程项目管理": the catalogue of projects, with every command on it (manager mode), or a
// read-only list to choose a project file from (picker mode).
class TfrmManage : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Manager, Picker };

    TfrmManage(ProjectHost &host, Mode mode, QWidget *parent = nullptr);
    ~TfrmManage() override;

    Mode mode() const { return m_mode; }
    // The picker's result, also the path of the properties command.
    const QString &chosenPath() const { return m_chosenPath; }

    void LoadGroupList();
    void LoadProjectList();

    // Open and New end the window's run; what they start happens once the window is gone.
    // Runs it (ShowProjectManager does after the modal run; tests call it).
    void runFollowUp();

    ui::StringGrid *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class FollowUp { None, Open, New };

    void buildManagerPanel(QWidget *panel);
    void buildPickerPanel(QWidget *panel);
    qint64 currentKey() const;
    void sortChanged();

    void acOpenExecute();
    void acNewExecute();
    void acDeleteExecute();
    void acImportExecute();
    void acExportExecute();
    void acCopyExecute();
    void acResumDeleteExecute();
    void acResumeBackupExecute();
    void acSelectGCExecute();
    void acSelectOtherGCExecute();
    void propertiesExecute();
    void cellEdited(int col, int row, const QString &columnId);
    void dblClickCell(int col, int row);

    ProjectHost &m_host;
    Mode m_mode;
    QString m_chosenPath;
    FollowUp m_followUp = FollowUp::None;
    qint64 m_followUpId = 0;
    // What went wrong on the way that the frame's status bar tells after the follow-up.
    QString m_followUpNotice;

    ui::StringGrid *m_grid = nullptr;
    QComboBox *m_group = nullptr;
    QComboBox *m_sortCol = nullptr;
    QComboBox *m_sortDirection = nullptr;
    QMenu *m_popup = nullptr;
    bool m_loadingGroups = false;
    // The texts of the grid as last filled: an edit is compared with what the cell showed.
    std::vector<QStringList> m_filled;
};

// The manager over the catalogue, modal, for the frame.
void ShowProjectManager(ProjectHost &host);

// The manager as a picker: the chosen project file, empty when nothing was chosen.
QString SelectProjectFile(ProjectHost &host);

} // namespace jss
