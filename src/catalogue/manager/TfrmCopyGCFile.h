#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace jss {

// "复制工程": a copy of a catalogued project under a new name and number.
class TfrmCopyGCFile : public QDialog
{
    Q_OBJECT
public:
    TfrmCopyGCFile(qint64 id, QWidget *parent = nullptr);

    bool done() const { return m_done; }
    const QString &sourceFile() const { return m_source; }
    void btnOKClick();

private:
    qint64 m_id;
    QString m_source;
    QLineEdit *m_sourceName;
    QLineEdit *m_destName;
    bool m_done = false;
};

// Runs the copy dialog for the catalogue row; true when a copy was made.
bool CopyProject(qint64 id, QWidget *parent);

} // namespace jss
