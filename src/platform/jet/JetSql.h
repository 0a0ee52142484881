#pragma once

#include <QString>

#include <functional>

// Statements arrive in the dialect the library files were written for (Access/Jet) and run on
// SQLite. The translation works on tokens, so nothing inside a quoted text is ever touched.
namespace jss::jet {

struct TranslatedSql
{
    QString sql;
    // Single-table selects: the table rows come from (schema-qualified when read through an
    // attached file), so a dataset over it can write rows back. Empty when not updatable.
    QString baseTable;
};

// Called for every "table in 'file'" of a statement with the file as written; returns the
// schema name under which the file is attached. Raises when the file cannot be attached.
using AttachFile = std::function<QString(const QString &file)>;

// What a column holds, from its declared type; Unknown when the column is not found.
enum class ColumnType { Unknown, Text, Number, Date };

// Called with a table as the statement names it (schema-qualified "jetfile1.GCGK" when it lives
// in another file, without [ ]) and a column name; tells the column's type.
using ColumnTypeOf = std::function<ColumnType(const QString &table, const QString &column)>;

// Jet forms handled: "*"/"?"/"#"/"[...]" patterns (through the like() function of the
// connection), "&" joining texts with NULL as "", #date# literals, "Top n", len(),
// double-quoted texts, True/False, "table in 'file'". "--", "/*" and a second statement
// are not comments or statements in Jet and never become so here.
// With `rowidColumn` set, an updatable single-table select also returns the row id first,
// under that column name. Raises jss::Error on malformed input (unclosed quote, bad date).
// With `columnType` the statement is also fitted to the columns' types:
// - a text in quotes written into a number or date column by "Update ... Set" or "Insert into"
//   must convert (a date takes the stored form); otherwise a conversion error is raised, as Jet
//   raises it, instead of text landing in the column;
// - "col Like 'abc*'" on a text column also becomes a range condition the column's index
//   serves, and "col Like '*'" becomes "col IS NOT NULL";
// - a text holding a NUL character is refused with a message naming its column.
TranslatedSql translateJetSql(const QString &jetSql, const AttachFile &attach,
    const QString &rowidColumn = {}, const ColumnTypeOf &columnType = {});

// The one way a value enters statement text: in single quotes, inner quotes doubled.
QString quotedSql(const QString &value);

// "table in 'file'": another file's table, the path quoted like any value (a program folder
// whose name holds a quote must not break the statement).
QString externalTable(const QString &table, const QString &file);

} // namespace jss::jet
