#pragma once

#include <QWidget>

class QAction;
class QMenu;

namespace jss {

namespace ui {
class StringGrid;
}
class TDXGCItem;
class TGCGKItem;

// How an overview row's content is edited, from the overview template's `bllx`.
enum class GCGKEditorKind { Plain, DropDown, Date };

// The kind for the row key `bl` from table GCGK of System.mdb in the data folder: "选择" a
// drop-down edit (free text, no entries), "日期输入" a date picker, anything else (a key the
// template lacks, a template that cannot be read) the plain edit.
GCGKEditorKind GCGKEditorKindOf(const QString &bl);

// The project overview page "工程概况": one row per overview row, the content column edited
// with the editor its key's kind asks for. A new project name renames the project's file,
// its backup and its catalogue row.
class GCGKPage : public QWidget
{
    Q_OBJECT
public:
    explicit GCGKPage(QWidget *parent = nullptr);

    // The open project and its catalogue key (for renaming), then a refill.
    void setProject(TDXGCItem *project, qint64 catalogueKey);
    TDXGCItem *project() const { return m_project; }
    // The page refresh: refills the grid from the project's overview rows.
    void refresh();

    ui::StringGrid *asgGCGK = nullptr;
    QMenu *pmGCGK = nullptr;
    QWidget *AdvPanel9 = nullptr;
    QAction *acGCGKReset = nullptr;
    QAction *acSetGCGKGridInfo = nullptr;

    // The overview row shown on grid row `row`, or nullptr.
    TGCGKItem *rowItem(int row) const;
    GCGKEditorKind editorKind(int col, int row) const;

Q_SIGNALS:
    // The project file now lives at `path`: the host takes it as the window's file and caption.
    void projectRenamed(const QString &path);

private:
    void cellEdited(int col, int row);
    bool renameProject(const QString &name);
    void acGCGKResetExecute();

    TDXGCItem *m_project = nullptr;
    qint64 m_catalogueKey = 0;
};

} // namespace jss
