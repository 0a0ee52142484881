/*
 * Prepares a sheet test: SetUp creates small bill and quota library databases with SQL, opens them
 * as DM's system libraries, writes the sample project and opens it in a child window, then takes
 * that window's sheet and command object and shows the frame active. The helpers act as a user
 * would: focusCell puts the focus on an item's cell, typeAndEnter sends key events to whatever
 * widget has the focus, and cell reads back the text the sheet draws. settle runs pending events
 * and follows anything that changes the tree, so a test acts on and reads a rebuilt sheet.
 */
#pragma once

#include "GuiTestSupport.h"
#include "workspace/WorkspaceFixture.h"

#include "model/tree/TDEItem.h"
#include "model/tree/TDWGCItem.h"
#include "model/tree/TDXGCItem.h"
#include "model/tree/TFBItem.h"
#include "model/tree/TGSItem.h"
#include "model/tree/TQDItem.h"
#include "services/data/DatabaseHelpers.h"
#include "workspace/sheet/QDSheet.h"
#include "workspace/sheet/QDSheetCommands.h"

#include <QAction>
#include <QKeyEvent>
#include <QTreeWidget>

namespace jss::test {

// A program folder with small bill and quota libraries (rows as the shipped ones have them),
// the sample project open in its window, and helpers that act as a user on the sheet.
class SheetFixture : public WorkspaceFixture
{
protected:
    // The order matters: the libraries are created and opened before the project is opened, and
    // the sheet is taken from the window only after the open succeeded.
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        // NOCASE on the text columns makes codes and names match regardless of case.
        runSql(path(QStringLiteral("Data/清单库.mdb")),
            "CREATE TABLE QDK (QD_ID INTEGER PRIMARY KEY AUTOINCREMENT, QD_NO TEXT COLLATE NOCASE,"
            " QD_NA TEXT COLLATE NOCASE, QD_DW TEXT COLLATE NOCASE);"
            "INSERT INTO QDK (QD_ID, QD_NO, QD_NA, QD_DW) VALUES"
            " (1, '010101001', '平整场地', 'm2'), (2, '010401003', '实心砖墙', 'm3');");
        runSql(path(QStringLiteral("Data/土建.dek")),
            "CREATE TABLE de (deid TEXT COLLATE NOCASE NOT NULL UNIQUE, debh TEXT COLLATE NOCASE,"
            " demc TEXT COLLATE NOCASE, dedw TEXT COLLATE NOCASE);"
            "INSERT INTO de VALUES ('000001', '1-1', '人工挖一般土方', 'm3'),"
            " ('000002', '3-5', '砖墙 一砖', '10m3');");
        ASSERT_TRUE(OpenDatabase(DM->ddSysQD, path(QStringLiteral("Data/清单库.mdb"))));
        ASSERT_TRUE(OpenDatabase(DM->ddSysDE, path(QStringLiteral("Data/土建.dek"))));
        m_file = writeProject();
        m_window = open(m_file);
        ASSERT_NE(m_window, nullptr);
        sheet = m_window->dxtlQD;
        commands = m_window->sheetCommands;
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(showActive(*m_frame));
        settle();
    }

    // Queued rebuilds run.
    static void settle()
    {
        // Two passes, so that work posted while the first pass runs is also handled before the
        // test continues.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QAction *action(const char *name) const
    {
        return m_window->findChild<QAction *>(QString::fromLatin1(name));
    }

    TFBItem *division() const { return sheet->division(); }

    // Puts the focus on a cell, as a click would.
    void focusCell(const xml::XmlNode *item, const char *columnId)
    {
        settle();
        // NoNode means the item has no row in the sheet, for example under a collapsed parent.
        const ui::TreeNodeId id = sheet->nodeOf(item);
        ASSERT_NE(id, ui::NoNode);
        sheet->setFocus();
        sheet->setFocusedNode(id);
        sheet->setFocusedColumn(sheet->columnById(QString::fromLatin1(columnId)));
    }

    // Keys with their text to the focus widget, one character at a time, then Enter.
    static void typeAndEnter(const QString &text)
    {
        for (const QChar ch : text) {
            // For ASCII the key code is the upper-case character, which matches Qt's key values:
            // 'a' gives 65, Qt::Key_A. Other characters are sent with key 0 and carry only their
            // text.
            const int key = ch.unicode() < 128 ? QChar(ch).toUpper().unicode() : 0;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
            // The focus widget is looked up again for every event, so if the first key opens an
            // editor, the later keys reach it.
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(QApplication::focusWidget(), &release);
        }
        // Enter commits the edit, and settle then lets the rebuild that follows run.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }

    void typeInto(const xml::XmlNode *item, const char *columnId, const QString &text)
    {
        focusCell(item, columnId);
        typeAndEnter(text);
    }

    QString cell(const xml::XmlNode *item, const char *columnId) const
    {
        return sheet->cellText(sheet->nodeOf(item), sheet->columnById(QString::fromLatin1(columnId)));
    }

    QString m_file;
    // The child window holding the sample project; sheet and commands are taken from it.
    TfrmChild *m_window = nullptr;
    QDSheet *sheet = nullptr;
    QDSheetCommands *commands = nullptr;
};

} // namespace jss::test
