#pragma once

#include <QDialog>

namespace jss {

namespace ui {
class StringGrid;
}

// "恢复删除工程": the recycle area's projects, restored into the catalogue or purged.
class TfrmResumeGC : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmResumeGC(QWidget *parent = nullptr);
    ~TfrmResumeGC() override;

    void LoadList();
    void acResumeExecute();
    void acDeleteExecute();

    ui::StringGrid *grid() const { return m_grid; }

private:
    ui::StringGrid *m_grid;
};

void ShowResumeDeleted(QWidget *parent);

// Restores one archive of the recycle area as a new catalogued project: true when the file
// was written and registered. Failures are shown; a declined overwrite returns false quietly.
bool RestoreDeletedProject(QWidget *parent, const QString &archive);

} // namespace jss
