/*
 * Collects project file paths in a list and imports them one after another through
 * catalogue::importProject, with one summary message at the end. The list widget is the only
 * record of what will be imported: the Add and Delete buttons edit it, and btnOKClick reads it
 * back through fileNames. During a run, m_running and m_stop are shared between the import loop
 * and the Close button's handler. Pressing Close asks the loop to stop, and the loop sees the
 * request at its next pass. ImportProjects runs the dialog modally and drops the count.
 */
#include "catalogue/manager/TfrmImportGC.h"

#include "catalogue/manager/AddProjects.h"
#include "catalogue/manager/CatalogueWindowSupport.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ErrorBoundary.h"
#include "platform/ui/FileFilters.h"
#include "services/store/ProjectNames.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace jss {

namespace {

ui::DialogService &dialogs()
{
    return ui::DialogService::instance();
}

} // namespace

TfrmImportGC::TfrmImportGC(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportGC"));
    setWindowTitle(QStringLiteral("导入工程"));
    resize(560, 360);

    auto *title = new QLabel(QStringLiteral("导入多个工程"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("lbFileName"));
    m_files->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_progressPage = new QWidget(this);
    m_progressPage->setObjectName(QStringLiteral("pnProgress"));
    auto *progressLayout = new QHBoxLayout(m_progressPage);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(new QLabel(QStringLiteral("当前工程:"), m_progressPage));
    m_current = new QLabel(m_progressPage);
    m_current->setObjectName(QStringLiteral("lblCurrent"));
    m_progress = new QProgressBar(m_progressPage);
    m_progress->setObjectName(QStringLiteral("pbImport"));
    progressLayout->addWidget(m_current, 1);
    progressLayout->addWidget(m_progress, 1);
    // The progress row stays hidden except while btnOKClick is running.
    m_progressPage->hide();

    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    QPushButton *add = button("bbtnAdd", QStringLiteral("增加工程(&A)"));
    QPushButton *del = button("bbtnDel", QStringLiteral("删除工程(&D)"));
    QPushButton *ok = button("btnOK", QStringLiteral("导入(&I)"));
    QPushButton *cancel = button("btnCancel", QStringLiteral("关闭(&C)"));
    connect(add, &QPushButton::clicked, this, ui::guarded([this] { bbtnAddClick(); }));
    connect(del, &QPushButton::clicked, this, ui::guarded([this] { bbtnDelClick(); }));
    connect(ok, &QPushButton::clicked, this, ui::guarded([this] { (void)btnOKClick(); }));
    // During a run Close does not close the window, because the loop is still working inside it;
    // it sets m_stop, so the current file finishes and no further file is started.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_running)
            m_stop = true;
        else
            reject();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("工程文件路径"), this));
    layout->addWidget(m_files, 1);
    layout->addWidget(m_progressPage);
    layout->addLayout(buttons);
}

// Paths come back in list order and duplicates are kept, so a path listed twice is passed to the
// import twice.
QStringList TfrmImportGC::fileNames() const
{
    QStringList names;
    for (int i = 0; i < m_files->count(); ++i)
        names << m_files->item(i)->text();
    return names;
}

// Empty names are skipped, and a cancelled chooser adds nothing. The selection goes back to row 0
// whenever the list is not empty, so Delete has a row to act on.
void TfrmImportGC::addFiles(const QStringList &files)
{
    for (const QString &file : files)
        if (!file.isEmpty())
            m_files->addItem(file);
    if (m_files->count() > 0)
        m_files->setCurrentRow(0);
}

void TfrmImportGC::bbtnAddClick()
{
    addFiles(dialogs().openFileNames(this, QString(), QString(), ui::filters::projectImport()));
}

void TfrmImportGC::bbtnDelClick()
{
    // The row is -1 when the list is empty or nothing is selected.
    const int row = m_files->currentRow();
    if (row < 0)
        return;
    // takeItem gives up ownership of the item, so it is deleted here. The selection then jumps to
    // the first row, not to the neighbour of the deleted one.
    delete m_files->takeItem(row);
    if (m_files->count() > 0)
        m_files->setCurrentRow(0);
}

int TfrmImportGC::btnOKClick()
{
    const QStringList files = fileNames();
    // The window keeps painting during a run, so its button can be pressed again.
    if (files.isEmpty() || m_running)
        return 0;
    int imported = 0;
    QStringList failures;
    m_running = true;
    m_stop = false;
    // The range is the number of files and the value moves after each file; with 3 files it goes
    // 0, 1, 2, 3, or stops early when Close is pressed.
    m_progress->setRange(0, int(files.size()));
    m_progress->setValue(0);
    m_progressPage->show();
    for (qsizetype i = 0; i < files.size() && !m_stop; ++i) {
        const QString &source = files[i];
        m_current->setText(source);
        // Repaints the current path and delivers a pending Close click, which sets m_stop; the
        // loop condition reads it before the next file.
        QApplication::processEvents();
        const auto ask = [this](const QString &existing) {
            return catalogue::confirmed(this,
                QStringLiteral("工程文件\"") + StoredFileName(existing)
                    + QStringLiteral("\"已经存在,是否覆盖?"));
        };
        // Declared as a failure so that it exists before the try; both branches overwrite it.
        Expected<catalogue::AddedProject> added = fail(ErrorKind::Failed, QString());
        try {
            added = catalogue::importProject(source, ask);
        } catch (const std::exception &e) {
            // An exception becomes one failure line with its message, and the remaining files are
            // still imported.
            added = fail(ErrorKind::Failed, ui::errorMessage(e));
        }
        // A Cancelled result counts neither as imported nor as a failure, so it is left out of the
        // summary.
        if (added)
            ++imported;
        else if (added.kind() != ErrorKind::Cancelled)
            failures << source + QStringLiteral("：") + added.message();
        m_progress->setValue(int(i + 1));
    }
    m_running = false;
    m_progressPage->hide();
    // For example, 2 imported and 1 failed gives "导入成功,共导入2个工程!" followed by a section with the
    // count 1 and a line "path：message".
    QString summary = imported > 0
        ? QStringLiteral("导入成功,共导入") + QString::number(imported) + QStringLiteral("个工程!")
        : QStringLiteral("没有导入任何工程。");
    if (!failures.isEmpty())
        summary += QStringLiteral("\n以下%1个文件未能导入：\n").arg(failures.size())
            + failures.join(QLatin1Char('\n'));
    dialogs().information(this, summary);
    return imported;
}

void ImportProjects(QWidget *parent)
{
    // Modal; the manager reloads its list after it returns, whatever was imported.
    TfrmImportGC dialog(parent);
    dialog.exec();
}

} // namespace jss
