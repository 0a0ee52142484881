#pragma once

#include "workspace/navigator/NavigatorTarget.h"

#include "platform/ui/TreeList.h"
#include "workspace/sheet/QDSheetAdapter.h"

#include <QColor>

#include <functional>
#include <memory>
#include <vector>

namespace jss {

class TDEItem;
class TGridColProp;
class TQDItem;
class TQDList;

// The calculation sheet `dxtlQD`: the bills of a division, under each its quota items, under
// each its lines, one row per model item, drawn in the colours of their kind. It keeps no
// project data: the rows are rebuilt from the model (through the sheet adapter, which follows
// the project's change notices) keeping the focused and the top row.
class QDSheet : public ui::TreeList, public NavigatorTarget
{
    Q_OBJECT
public:
    explicit QDSheet(QWidget *parent = nullptr);
    ~QDSheet() override;

    // Columns from the stored layout of "dxtlQD" (the built-in one when there is none).
    void LoadLayout();
    [[nodiscard]] Status SaveLayout();

    // Rebuilds the rows from the bills of a division; nil leaves the sheet empty. The item of
    // the focused row keeps the focus (and its column), the item of the top row stays on top.
    void ShowQDTree(TQDList *bills);
    // The rebuild of what is shown, at once; inside a cell commit or with an open cell
    // editor it is queued until the editor has closed.
    void refresh();
    // The rebuild after the current event, once however often it is asked for.
    void refreshLater();
    // The rows no longer match the model: a rebuild is due before rows are read.
    bool isStale() const { return m_stale; }
    // Rebuilds now when the rows are stale and no editor is open.
    void ensureFresh();

    TFBItem *division() const { return m_adapter.division(); }
    TQDList *bills() const;

    // The model item of a row; nil for no row and for a row whose item has gone.
    xml::XmlNode *itemOf(ui::TreeNodeId id);
    SheetRowKind kindOf(ui::TreeNodeId id) const;
    bool hasKind(ui::TreeNodeId id) const;
    // The row carrying an item; NoNode when none does.
    ui::TreeNodeId nodeOf(const xml::XmlNode *item) const;
    // Points a row at another item (a replaced bill or quota item) until the next rebuild.
    void setNodeItem(ui::TreeNodeId id, xml::XmlNode *item);

    // The bill and quota item of the focused row, and their places in their lists.
    // The item of the focused row: what the library pages insert after.
    xml::XmlNode *focusedItem() const override;
    TQDItem *FocusedQD();
    TDEItem *FocusedDE();
    int FocusedQDIndex();
    int FocusedDEIndex();

    TGridColProp *colProp(int col) const;
    // The last column whose ColID equals `id` ignoring case; -1 when none.
    int columnById(const QString &id) const;
    QString columnId(int col) const;

    // A cell may be edited when its column has properties, shows an attribute and allows it.
    bool cellEditable(ui::TreeNodeId id, int col) const;

    void setErrorColor(const QColor &color) { m_errorColor = color; }
    QColor errorColor() const { return m_errorColor; }

    // The end of an edit in a cell: the window commits the text into the model; false when
    // the text could not go in (the user has been told why).
    std::function<bool(ui::TreeNodeId id)> onEdited;
    // Commits the open cell editor, as leaving the cell does; true when there was none or its
    // text went into the model. An editor whose text cannot go in stays open with that text.
    bool commitEdit();
    // A double click on a row: the formula editor for its item, wired by the window.
    std::function<void(xml::XmlNode *item)> onOpenFormulaEditor;
    // Number of rebuilds so far (for tests and the benchmark).
    int rebuildCount() const { return m_rebuilds; }

    // The drop of row `source` on row `target` (dxtlQDDragDrop), wired by the window.
    std::function<void(ui::TreeNodeId source, ui::TreeNodeId target)> onDropRow;
    // The row under the mouse at the last press; NoNode for none.
    ui::TreeNodeId pressedNode() const { return m_pressed; }

Q_SIGNALS:
    void rebuilt();
    // Any mouse press in the sheet, on a row or not.
    void mousePressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void placeTree();
    void modelChanged();
    void runQueuedRefresh();
    void queueRefresh();
    void recordExpanded(ui::TreeNodeId id, bool expanded);
    bool sameRows(const std::vector<SheetRow> &rows) const;
    void fillNode(ui::TreeNodeId id, const SheetRow &source);
    void holdColumnsForTexts(const std::vector<const TGridColProp *> &props);
    void makeTexts(ui::TreeNodeId id, std::vector<QString> &texts);

    // Rows let go of an item before it goes, so no row ever points at a freed item.
    class Adapter : public QDSheetAdapter
    {
    public:
        explicit Adapter(QDSheet *sheet)
            : m_sheet(sheet)
        {
        }
        void itemAboutToBeRemoved(xml::XmlNode *item) override;

    private:
        QDSheet *m_sheet;
    };
    void forgetItem(const xml::XmlNode *item);

    Adapter m_adapter { this };
    std::vector<SheetRowKind> m_kinds; // by node id
    std::vector<bool> m_hasKind;
    // What a row's texts are made from when first shown: the row as the rebuild read it (by
    // node id) and the columns of that rebuild, held so an edit of the columns cannot free them.
    std::vector<SheetRow> m_textRows;
    std::vector<const TGridColProp *> m_textColumns;
    std::vector<std::shared_ptr<QObject>> m_heldColumns;
    QColor m_errorColor { Qt::red };
    bool m_stale = false;
    bool m_queued = false;
    bool m_refreshAsked = false;
    bool m_waitingForEditor = false;
    int m_commitDepth = 0;
    bool m_commitFailed = false;
    int m_rebuilds = 0;
    ui::TreeNodeId m_pressed = ui::NoNode;
    QPoint m_pressPos;
};

} // namespace jss
