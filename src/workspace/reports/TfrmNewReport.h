#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace jss {

// "新建报表": a report added to the plan, its template a copy of the blank one.
class TfrmNewReport : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewReport(QWidget *parent = nullptr);

    // The checks and the registration of the OK button; the dialog stays open after a message.
    void btnOKClick();
    void edtReportMCChange(const QString &name);

    bool confirmed() const { return m_confirmed; }
    const QString &templatePath() const { return m_templatePath; }
    const QString &initialFolder() const { return m_initialFolder; }

    QLabel *Label2 = nullptr;
    QLineEdit *edtReportMC = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *edtReportFile = nullptr;
    QToolButton *btnBrowseFile = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cmbReportData = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void browse();

    bool m_confirmed = false;
    QString m_templatePath;
    QString m_initialFolder;
};

// Shows the dialog; true when a report was registered, with its template's path in `path`.
bool NewReport(QWidget *parent, QString &path);
// Tests: the dialog is handed to `drive` instead of its modal loop.
void setNewReportDriver(std::function<void(TfrmNewReport &)> drive);

} // namespace jss
