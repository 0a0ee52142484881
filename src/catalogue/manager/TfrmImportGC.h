#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QProgressBar;
class QWidget;

namespace jss {

// "导入工程": project files and archives from anywhere, each added to the catalogue under a
// new number. A file that cannot be imported is listed at the end; the others are imported.
class TfrmImportGC : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmImportGC(QWidget *parent = nullptr);

    QStringList fileNames() const;
    void addFiles(const QStringList &files);

    void bbtnAddClick();
    void bbtnDelClick();
    // Imports every listed file in order; the number imported.
    int btnOKClick();

private:
    QListWidget *m_files;
    QWidget *m_progressPage;
    QLabel *m_current;
    QProgressBar *m_progress;
    bool m_running = false;
    bool m_stop = false;
};

void ImportProjects(QWidget *parent);

} // namespace jss
