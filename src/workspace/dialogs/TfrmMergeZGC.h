#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QPushButton;

namespace jss {

class CatalogueWindows;
class ProjectHost;
class StructureCheckTree;
class TDWGCItem;
class TDXGCItem;
class TQNNativeXML;

// "合并工程": another project opened into a document of the dialog's own, its structure shown
// with check boxes; the checked divisions are copied into the open project.
class TfrmMergeZGC : public QDialog
{
    Q_OBJECT
public:
    // The project is chosen with the catalogue's picker and loaded through the host, as
    // projects are opened (password included).
    TfrmMergeZGC(ProjectHost &host, CatalogueWindows *catalogue, QWidget *parent = nullptr);
    ~TfrmMergeZGC() override;

    StructureCheckTree *tvStru = nullptr;
    QPushButton *btnOpen = nullptr;
    QCheckBox *cbMergeToCurDWGC = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // The other project, null until one was opened.
    TDXGCItem *sourceProject() const { return m_source; }

    void btnOpenClick();
    // Copies the checked divisions into `project`: into `currentUnit` when merging there was
    // asked for and one is given, otherwise each into a new unit project named after its
    // source unit project. Every copied division is recalculated in `project`, where its
    // names now resolve. Returns the number of divisions copied.
    int mergeInto(TDXGCItem *project, TDWGCItem *currentUnit);

private:
    ProjectHost &m_host;
    CatalogueWindows *m_catalogue;
    std::unique_ptr<TQNNativeXML> m_document;
    TDXGCItem *m_source = nullptr;
};

// Runs the merge dialog over the open project; true when it was closed with OK (the structure
// tree is then shown again by the caller). `currentUnit` is the unit project selected in the
// project window, or null.
bool MergeZGC(TDXGCItem *project, TDWGCItem *currentUnit, ProjectHost &host, CatalogueWindows *catalogue,
    QWidget *parent = nullptr);

} // namespace jss
