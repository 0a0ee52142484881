/*
 * Tests RunTextCommand, which applies Copy, Cut or Paste to the widget it is given and returns
 * whether it acted, and FindCalculator, which returns the path of a calculator program found in a
 * list of folders, or an empty string. Edit boxes and memos act on their selection and honour
 * read-only. Tree nodes and combo boxes only give their current text, and a paste renames a tree
 * node only when the node may be edited. A null pointer or a widget with no text gives false.
 */
#include "workspace/frame/SystemCalculator.h"
#include "workspace/frame/TextCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace jss;

namespace {

// The application has one clipboard, shared by every case, so each case sets it to a known text
// before running its command.
QClipboard &clipboard()
{
    return *QApplication::clipboard();
}

struct EditCase
{
    const char *name;
    TextCommand command;
    bool readOnly;
    const char *textAfter;
    const char *clipboardAfter;
    bool done;
};

} // namespace

TEST(TextCommandsTest, EditBoxesAndMemosWorkOnTheirSelection)
{
    // "abcdef" with "cd" selected; the clipboard holds "XY" before each command.
    const EditCase cases[] = {
        { "copy", TextCommand::Copy, false, "abcdef", "cd", true },
        { "cut", TextCommand::Cut, false, "abef", "cd", true },
        { "paste", TextCommand::Paste, false, "abXYef", "XY", true },
        { "paste into a read-only box", TextCommand::Paste, true, "abcdef", "XY", false },
        { "cut from a read-only box", TextCommand::Cut, true, "abcdef", "XY", false },
        { "copy from a read-only box", TextCommand::Copy, true, "abcdef", "cd", true },
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit(QStringLiteral("abcdef"));
        edit.setReadOnly(c.readOnly);
        // Two characters from index 2 select "cd", the same span as the memo's cursor running from
        // 2 to 4.
        edit.setSelection(2, 2);
        clipboard().setText(QStringLiteral("XY"));
        // A read-only box still copies and returns true, but cut and paste return false and leave
        // both the text and the clipboard as they were.
        EXPECT_EQ(RunTextCommand(&edit, c.command), c.done);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.textAfter));
        EXPECT_EQ(clipboard().text(), QString::fromUtf8(c.clipboardAfter));

        QPlainTextEdit memo(QStringLiteral("abcdef"));
        memo.setReadOnly(c.readOnly);
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(2);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        memo.setTextCursor(cursor);
        clipboard().setText(QStringLiteral("XY"));
        EXPECT_EQ(RunTextCommand(&memo, c.command), c.done);
        EXPECT_EQ(memo.toPlainText(), QString::fromUtf8(c.textAfter));
        EXPECT_EQ(clipboard().text(), QString::fromUtf8(c.clipboardAfter));
    }
}

TEST(TextCommandsTest, TreesAndCombosGiveTheirTextAndLoseNothing)
{
    QTreeWidget tree;
    auto *node = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("土建工程")));
    tree.setCurrentItem(node);
    for (const TextCommand command : { TextCommand::Copy, TextCommand::Cut }) {
        clipboard().setText(QStringLiteral("旧"));
        // The tree's viewport is passed rather than the tree itself, and the command is expected
        // to reach the current node from there; a cut leaves the node in place.
        EXPECT_TRUE(RunTextCommand(tree.viewport(), command));
        EXPECT_EQ(clipboard().text(), QStringLiteral("土建工程"));
        EXPECT_EQ(tree.topLevelItemCount(), 1);
    }
    // A node that may not be edited is not renamed by a paste; an editable one is.
    clipboard().setText(QStringLiteral("安装工程"));
    EXPECT_FALSE(RunTextCommand(&tree, TextCommand::Paste));
    EXPECT_EQ(node->text(0), QStringLiteral("土建工程"));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    EXPECT_TRUE(RunTextCommand(&tree, TextCommand::Paste));
    EXPECT_EQ(node->text(0), QStringLiteral("安装工程"));

    QComboBox combo;
    combo.addItems({ QStringLiteral("m"), QStringLiteral("m2") });
    combo.setCurrentIndex(1);
    clipboard().setText(QStringLiteral("旧"));
    // A combo box that is not editable refuses paste and cut and leaves the clipboard alone; copy
    // gives the current item, "m2" at index 1.
    EXPECT_FALSE(RunTextCommand(&combo, TextCommand::Paste));
    EXPECT_FALSE(RunTextCommand(&combo, TextCommand::Cut));
    EXPECT_EQ(clipboard().text(), QStringLiteral("旧"));
    EXPECT_TRUE(RunTextCommand(&combo, TextCommand::Copy));
    EXPECT_EQ(clipboard().text(), QStringLiteral("m2"));

    EXPECT_FALSE(RunTextCommand(nullptr, TextCommand::Copy));
    QWidget plain;
    EXPECT_FALSE(RunTextCommand(&plain, TextCommand::Copy));
}

TEST(SystemCalculatorTest, TheFirstCalculatorFoundInOrderOfPreference)
{
    QTemporaryDir first;
    QTemporaryDir second;
    const auto install = [](const QTemporaryDir &dir, const QString &name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // Owner execute permission is what makes the script count; the gnome-calculator file below
        // has none and is not found.
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    };
    EXPECT_TRUE(FindCalculator({ first.path(), second.path() }).isEmpty());
    install(second, QStringLiteral("xcalc"));
    EXPECT_EQ(FindCalculator({ first.path(), second.path() }), second.filePath(QStringLiteral("xcalc")));
    // A preferred calculator wins over the folder order.
    install(first, QStringLiteral("galculator"));
    install(second, QStringLiteral("kcalc"));
    // With galculator in the first folder and both xcalc and kcalc in the second, kcalc is
    // returned.
    EXPECT_EQ(FindCalculator({ first.path(), second.path() }), second.filePath(QStringLiteral("kcalc")));
    // A file that may not be run is no calculator.
    QTemporaryDir third;
    QFile plain(third.filePath(QStringLiteral("gnome-calculator")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_TRUE(FindCalculator({ third.path() }).isEmpty());
}
