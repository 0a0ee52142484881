#pragma once

#include "workspace/components/ComponentFormulas.h"
#include "workspace/components/ComponentLibraryFiles.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QAction;

namespace jss {

namespace jet {
class Database;
class Query;
} // namespace jet
class TSysConfig;
class ComponentPictureView;
namespace ui {
class DBTreeView;
class StringGrid;
} // namespace ui

// The component panel of the project window (tab "构件库"): the component tree with the
// library choice, the picture, the parameter grid whose values are typed and stored, and the
// generated formulas. It works on the program's component library and its component query;
// a formula picked with "增加公式" (or a double click) is handed out with `addLineRequested`,
// and the project window adds it to the sheet (AddComponentLine).
class ComponentPanel : public QWidget
{
    Q_OBJECT
public:
    ComponentPanel(
        jet::Database &library, jet::Query &components, TSysConfig &config, QWidget *parent = nullptr);
    ~ComponentPanel() override;

    void cmbGJKChange();
    void dxdtGJKChange();
    // Stores the value typed in the parameter grid's value cell of `row` and regenerates.
    void SaveGJParamValue(int row);
    // Regenerates the component's formulas and hands out the current formula row; refused with
    // a message while a value cell reads 0 (the formulas may not follow the values then).
    void acAddGJGSExecute();
    void imgGJClick();

    qint64 currentComponent() const { return m_current; }
    ComponentGenerationOptions generationOptions() const;

Q_SIGNALS:
    void addLineRequested(const jss::GJFormula &formula);
    void libraryChanged(const QString &name);

private:
    void buildPanel();
    // "表格设置" of a grid: the column settings, then the component shown again.
    void addGridSettings(ui::StringGrid &grid, const char *name, const QString &text, const char *menu);
    bool valueCellShowsZero() const;

    jet::Database &m_library;
    jet::Query &m_components;
    TSysConfig &m_config;
    QList<ComponentLibraryFile> m_libraries;
    qint64 m_current = 0;
    bool m_creating = true;

    ui::DBTreeView *m_tree = nullptr;
    QComboBox *m_combo = nullptr;
    ComponentPictureView *m_picture = nullptr;
    ui::StringGrid *m_params = nullptr;
    ui::StringGrid *m_formulas = nullptr;
    QCheckBox *m_note = nullptr;
    QAction *m_add = nullptr;
};

} // namespace jss
