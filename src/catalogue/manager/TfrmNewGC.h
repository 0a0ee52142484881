#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace jss {

class ProjectHost;

// "新建工程": number, name and an optional password of a new project, written into the
// project folder and the catalogue when confirmed.
class TfrmNewGC : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewGC(ProjectHost &host, QWidget *parent = nullptr);

    bool done() const { return m_done; }
    const QString &projectFile() const { return m_file; }
    qint64 catalogueId() const { return m_id; }

    void btnOKClick();
    void btnSetPasswordClick();

private:
    ProjectHost &m_host;
    QLineEdit *m_number;
    QLineEdit *m_name;
    QString m_password;
    QString m_file;
    qint64 m_id = 0;
    bool m_done = false;
};

// Runs the dialog; a project created there is opened through the host with the key of the
// catalogue row written for it. True when a project was created.
bool NewProject(ProjectHost &host);

} // namespace jss
