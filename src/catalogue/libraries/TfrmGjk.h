#pragma once

#include "platform/jet/Database.h"
#include "platform/jet/Query.h"
#include "workspace/components/ComponentLibraryFiles.h"

#include <QWidget>

class QComboBox;
class QMenu;
class QAction;

namespace jss {

class TSysConfig;
class ComponentPictureView;
namespace ui {
class DBTreeView;
class StringGrid;
} // namespace ui

// The component-library maintenance window "构件库维护" (an MDI child of the frame): the
// component tree, the parameter and formula grids whose names and texts are edited in place,
// the picture with its import, export and clearing, and the library choice. It works on a
// connection of its own, so nothing it does moves the project window's component rows; every
// change goes to the library at once.
class TfrmGjk : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmGjk(TSysConfig &config, QWidget *parent = nullptr);
    ~TfrmGjk() override;

    // Library choice: remembers it in the settings, attaches the file where it was found, shows
    // the first component.
    void cmbGJKChange();
    // Shows the selected component: picture, parameters, formulas.
    void dxdtGJKChange();
    // Deletion of the current parameter ("删除参数") or formula ("删除") after the question.
    void MenuItem3Click();
    void MenuItem6Click();
    // "表头设置" of either grid (N5Click, N6Click): the column settings, then the component
    // shown again in the new columns.
    void editColumns(ui::StringGrid &grid);
    // "导入保存图片": the chosen metafile is read as a picture first, then stored compressed.
    void N1Click();
    void exportPicture();
    void clearPicture();
    void addParameter();
    void addFormula();
    // The hidden command compressing every picture that is not compressed yet.
    void RzToolButton1Click();

    // The component shown (0 for a folder or none).
    qint64 currentComponent() const { return m_current; }
    jet::Database &database() { return m_db; }

Q_SIGNALS:
    // The library chosen here is the program's current one from now on.
    void libraryChanged(const QString &name);

private:
    void buildWindow();
    void storeEdit(ui::StringGrid *grid, int col, int row, const QString &columnId);
    qint64 rowKey(ui::StringGrid *grid) const;

    TSysConfig &m_config;
    jet::Database m_db { QStringLiteral("ddGJK") };
    jet::Query m_components { m_db, QStringLiteral("qryGJK") };
    QList<ComponentLibraryFile> m_libraries;
    qint64 m_current = 0;

    ui::DBTreeView *m_tree = nullptr;
    QComboBox *m_combo = nullptr;
    ui::StringGrid *m_params = nullptr;
    ui::StringGrid *m_formulas = nullptr;
    ComponentPictureView *m_picture = nullptr;
};

} // namespace jss
