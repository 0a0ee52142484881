#pragma once

#include "report/core/ReportTemplate.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QFormLayout;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace jss::jet {
class DataSource;
}

namespace jss::report {

class ReportPreview;

// The designer of a template: the page, its bands and their cells as a tree, the selected
// node's properties as a form, the XML source, and a preview over the current data that
// follows every change. Saving writes the template back to its file.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    ReportDesigner(const ReportTemplate &tpl, const QString &path, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    void setDataSets(std::function<jet::DataSource *(const QString &)> lookup);
    void setVariables(const QHash<QString, QString> &variables);

    const ReportTemplate &currentTemplate() const { return m_template; }
    bool saved() const { return m_saved; }
    // Edits not yet saved, in the form or in the source text.
    bool isModified() const;
    // Closing asks to save unsaved edits first; cancelling keeps the designer open.
    void done(int result) override;

    // The commands of the tool bar, callable from tests.
    void addBand(BandKind kind);
    void addCell();
    void removeSelected();
    // The source text made the template; a text that is no template gives a message and
    // changes nothing.
    bool applySource();
    bool save();
    void selectNode(int band, int cell = -1); // band -1: the page
    void refreshPreview();

    QTreeWidget *tree() const { return m_tree; }
    QPlainTextEdit *source() const { return m_source; }
    ReportPreview *preview() const { return m_preview; }

private:
    void rebuildTree();
    void showProperties();
    void changed();
    void selection(int &band, int &cell) const;

    ReportTemplate m_template;
    QString m_path;
    bool m_saved = false;
    bool m_modified = false;
    std::function<jet::DataSource *(const QString &)> m_dataSets;
    QHash<QString, QString> m_variables;
    QTreeWidget *m_tree = nullptr;
    QWidget *m_form = nullptr;
    QFormLayout *m_formLayout = nullptr;
    QPlainTextEdit *m_source = nullptr;
    QTabWidget *m_tabs = nullptr;
    ReportPreview *m_preview = nullptr;
    QTimer *m_previewTimer = nullptr;
    bool m_building = false;
};

} // namespace jss::report
