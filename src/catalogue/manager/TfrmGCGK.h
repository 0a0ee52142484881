#pragma once

#include <QDialog>
#include <QString>

class QDateEdit;
class QLineEdit;

namespace jss {

class TGCGKList;

// "工程属性": the six overview fields of a loaded project; a changed name renames the project.
class TfrmGCGK : public QDialog
{
    Q_OBJECT
public:
    TfrmGCGK(TGCGKList *overview, qint64 id, const QString &projectFile, QWidget *parent = nullptr);

    const QString &projectFile() const { return m_file; }
    void btnOKClick();

private:
    TGCGKList *m_overview;
    qint64 m_id;
    QString m_file;
    QLineEdit *m_name;
    QLineEdit *m_contractor;
    QLineEdit *m_client;
    QLineEdit *m_compiler;
    QLineEdit *m_checker;
    QDateEdit *m_printDate;
};

// Runs the dialog; on OK `projectFile` holds the project's (new) path. The caller saves the
// document: the dialog changes it in memory, and the file name on disk.
bool EditProjectProperties(QWidget *parent, TGCGKList *overview, qint64 id, QString &projectFile);

} // namespace jss
