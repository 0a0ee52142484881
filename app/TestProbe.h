#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace jss {

// Where the windows are, for the tests that drive the real program with real X input: when
// JSS_TEST_PROBE names a folder, the program answers questions written into its file "query"
// (one per line) with the file "answer", one line each. A rectangle is given on the screen as
// "x y width height", or "none". Questions:
//   widget NAME              the shown widget of that object name (in the active window first)
//   sheetcell PATH COLID     the calculation sheet's cell of the item at PATH of the division
//                            shown ("2" the second bill, "2.1" its first quota item, "2.1.3"
//                            that item's third line) in the column of that ID
//   gridcell NAME COL ROW    a cell of a string grid
//   treeitem NAME TEXT       the first item of a tree widget whose text is TEXT
//   tab NAME TEXT            the tab of a tab widget whose caption is TEXT
//   button TEXT              a shown button of the active window with that caption (without &)
//   gridfind NAME TEXT       the first cell of a string grid whose text is TEXT
//   toolbutton NAME          the button of a tool bar of the active window for that action
//   text NAME                the text of a line edit (not a rectangle)
//   menuitem TEXT            the item of a shown pop-up menu with that caption (without & and
//                            shortcut)
//   listitem TEXT            the row of a shown drop-down list (a combo box's) with that text
//   sheeteditor [arrow]      the calculation sheet's open cell editor, or its drop-down arrow
//   shot PATH                a picture of the active window into the file PATH
//   state                    "active=NAME focus=NAME editor=0|1 text=EDITOR TEXT"
// Without the variable nothing of this exists.
class TestProbe : public QObject
{
public:
    static std::unique_ptr<TestProbe> fromEnvironment();

private:
    explicit TestProbe(const QString &folder);
    void poll();
    QString answer(const QString &question) const;

    QString m_folder;
    QTimer m_timer;
};

} // namespace jss
