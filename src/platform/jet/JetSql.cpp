/*
 * Translates one Jet SQL statement into SQLite SQL by tokenizing it, dropping blanks and a final
 * ";", rewriting the token list and joining it back. In order, it renames Jet functions and
 * True/False, turns "table in 'file'" into a schema-qualified name, moves Top n to a LIMIT, fits
 * literals to column types and widens Like prefixes (fitToSchema), wraps "&" operands in coalesce,
 * and prepends the rowid for a simple one-table select. Date literals become quoted stored text
 * while tokenizing, so later stages see them as strings.
 */
#include "platform/jet/JetSql.h"

#include "platform/base/Error.h"
#include "platform/jet/DateTimeText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace jss::jet {

namespace {

// Space tokens are dropped before any rewriting. A Bracket token keeps its "[...]" as written,
// which SQLite also reads as a quoted name.
enum class Kind { Space, String, Word, Bracket, Number, Op };

struct Token
{
    Kind kind;
    QString text;
};

bool isWordChar(QChar c)
{
    // Every non-ASCII character counts, so Chinese names tokenize as words.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

QDateTime readJetDate(const QString &inside)
{
    QDateTime value = parseDateTimeText(inside);
    if (!value.isValid()) {
        // Jet reads a literal that does not begin with the year as month/day/year.
        static const QRegularExpression monthFirst(
            QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(\s.*)?$)"));
        const QRegularExpressionMatch m = monthFirst.match(inside);
        // The month-first form is reassembled as year-month-day with any time part kept, so
        // "M/D/YYYY hh:mm" becomes "YYYY-M-D hh:mm".
        if (m.hasMatch())
            value = parseDateTimeText(
                QStringLiteral("%1-%2-%3%4").arg(m.captured(3), m.captured(1), m.captured(2), m.captured(4)));
    }
    return value;
}

QString dateLiteral(const QString &inside)
{
    const QDateTime value = readJetDate(inside);
    if (!value.isValid())
        throw Error(QStringLiteral("SQL 语句中的日期 #%1# 无效").arg(inside));
    // The literal becomes a quoted string in the stored form, so it compares as text against
    // stored date columns.
    return quotedSql(storedDateTimeText(value));
}

// Reads a quoted run starting at `i` (the opening quote); doubled quotes stay inside.
QString readQuoted(const QString &s, qsizetype &i, QChar quote)
{
    QString inner;
    qsizetype j = i + 1;
    for (;;) {
        if (j >= s.size())
            throw Error(QStringLiteral("SQL 语句中的文字缺少结束引号: %1").arg(s));
        if (s[j] == quote) {
            if (j + 1 < s.size() && s[j + 1] == quote) {
                inner += quote;
                j += 2;
                continue;
            }
            break;
        }
        inner += s[j++];
    }
    // i ends just past the closing quote.
    i = j + 1;
    return inner;
}

std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < s.size() && s[j].isSpace())
                ++j;
            // Any run of whitespace, newlines included, becomes a single blank.
            out.push_back({ Kind::Space, QStringLiteral(" ") });
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Jet reads a double-quoted run as text too, never as a name.
            out.push_back({ Kind::String, quotedSql(readQuoted(s, i, c)) });
        } else if (c == QLatin1Char('[')) {
            // A bracketed name ends at the first "]", so the name itself cannot contain "]".
            const qsizetype end = s.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                throw Error(QStringLiteral("SQL 语句中的名称缺少 ]: %1").arg(s));
            out.push_back({ Kind::Bracket, s.mid(i, end - i + 1) });
            i = end + 1;
        } else if (c == QLatin1Char('#')) {
            const qsizetype end = s.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                throw Error(QStringLiteral("SQL 语句中的日期缺少结束的 #: %1").arg(s));
            out.push_back({ Kind::String, dateLiteral(s.mid(i + 1, end - i - 1)) });
            i = end + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < s.size() && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < s.size() && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            if (j < s.size() && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
                qsizetype k = j + 1;
                if (k < s.size() && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
                    ++k;
                if (k < s.size() && s[k].isDigit()) {
                    j = k;
                    while (j < s.size() && s[j].isDigit())
                        ++j;
                }
            }
            out.push_back({ Kind::Number, s.mid(i, j - i) });
            i = j;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < s.size() && isWordChar(s[j]))
                ++j;
            out.push_back({ Kind::Word, s.mid(i, j - i) });
            i = j;
        } else {
            // Only these pairs join into one operator. Everything else, "-" and "/" included,
            // becomes a one-character Op.
            static const QStringList twoChar = { QStringLiteral("<>"), QStringLiteral("<="),
                QStringLiteral(">="), QStringLiteral("!="), QStringLiteral("||") };
            const QString two = s.mid(i, 2);
            if (twoChar.contains(two)) {
                out.push_back({ Kind::Op, two });
                i += 2;
            } else {
                out.push_back({ Kind::Op, QString(c) });
                ++i;
            }
        }
    }
    return out;
}

bool isWord(const Token &t, const char *word)
{
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isOp(const Token &t, const char *op)
{
    return t.kind == Kind::Op && t.text == QLatin1String(op);
}

// Start of the operand that ends at token `end` (a name, a literal, a (group) or a call).
size_t operandStart(const std::vector<Token> &t, size_t end)
{
    // Walks back over a balanced parenthesised group and the function name before it, then over
    // "a.b" qualifiers. For example, "f ( x )" ending at ")" gives the index of "f". If the
    // parentheses never balance, the result is 0.
    size_t i = end;
    if (isOp(t[i], ")")) {
        int depth = 0;
        for (;; --i) {
            if (isOp(t[i], ")"))
                ++depth;
            else if (isOp(t[i], "(") && --depth == 0)
                break;
            if (i == 0)
                return 0;
        }
        if (i > 0 && (t[i - 1].kind == Kind::Word))
            --i;
    }
    while (i >= 2 && isOp(t[i - 1], ".") && (t[i - 2].kind == Kind::Word || t[i - 2].kind == Kind::Bracket))
        i -= 2;
    return i;
}

size_t operandEnd(const std::vector<Token> &t, size_t start)
{
    size_t i = start;
    // The forward counterpart of operandStart: it skips qualifiers first, then a call's or group's
    // parentheses. Unbalanced parentheses run to the last token.
    while (i + 2 < t.size() && isOp(t[i + 1], ".")
        && (t[i + 2].kind == Kind::Word || t[i + 2].kind == Kind::Bracket))
        i += 2;
    size_t open = i;
    if (t[i].kind == Kind::Word && i + 1 < t.size() && isOp(t[i + 1], "("))
        open = i + 1;
    if (isOp(t[open], "(")) {
        int depth = 0;
        for (i = open; i < t.size(); ++i) {
            if (isOp(t[i], "("))
                ++depth;
            else if (isOp(t[i], ")") && --depth == 0)
                break;
        }
        if (i >= t.size())
            i = t.size() - 1;
    }
    return i;
}

// Jet's "&" reads NULL as empty text; SQLite's "||" gives NULL.
void translateAmpersands(std::vector<Token> &sig)
{
    const auto at = [&sig](size_t i) { return sig.begin() + static_cast<std::ptrdiff_t>(i); };
    // Each operand of "&" is wrapped as coalesce(operand, '') and the "&" becomes "||", so "a & b"
    // gives "coalesce(a,'') || coalesce(b,'')".
    const Token open[] = { { Kind::Word, QStringLiteral("coalesce") }, { Kind::Op, QStringLiteral("(") } };
    const Token close[] = { { Kind::Op, QStringLiteral(",") }, { Kind::String, QStringLiteral("''") },
        { Kind::Op, QStringLiteral(")") } };
    for (size_t k = 0; k < sig.size(); ++k) {
        if (!isOp(sig[k], "&") || k == 0 || k + 1 >= sig.size())
            continue;
        const size_t rs = k + 1;
        const size_t re = operandEnd(sig, rs);
        // The right side is wrapped end first, so the closing tokens inserted there do not shift
        // rs.
        sig.insert(at(re + 1), std::begin(close), std::end(close));
        sig.insert(at(rs), std::begin(open), std::end(open));
        const size_t le = k - 1;
        const size_t ls = operandStart(sig, le);
        // In "a & b & c", the second "&" finds its left operand already ending in b's coalesce
        // wrapper, so it is not wrapped twice.
        if (isWord(sig[ls], "coalesce") && isOp(sig[le], ")")) {
            // Already wrapped by the "&" before it.
        } else {
            sig.insert(at(le + 1), std::begin(close), std::end(close));
            sig.insert(at(ls), std::begin(open), std::end(open));
            // Both left insertions lie before the "&": two opening and three closing tokens move
            // it five places on.
            k += 5;
        }
        sig[k] = { Kind::Op, QStringLiteral("||") };
    }
}

bool isAggregate(const Token &t)
{
    static const char *names[] = { "count", "max", "min", "sum", "avg", "total", "group_concat" };
    for (const char *n : names)
        if (isWord(t, n))
            return true;
    return false;
}

// Tokens one blank apart, except around "(", ")", "," and ".", so that "--" and "/*" (comments in
// SQLite, not in Jet) can never form.
QString join(const std::vector<Token> &sig)
{
    QString out;
    const Token *prev = nullptr;
    for (const Token &t : sig) {
        if (prev) {
            // Tight pairs are joined with no blank between them. For example, "f ( a , b )" joins
            // as "f(a, b)".
            const bool tight = isOp(*prev, "(") || isOp(*prev, ".") || isOp(t, ",") || isOp(t, ")")
                || isOp(t, ".") || (isOp(t, "(") && prev->kind == Kind::Word);
            if (!tight)
                out += QLatin1Char(' ');
        }
        out += t.text;
        prev = &t;
    }
    return out;
}

QString unquoted(const Token &t)
{
    // Strips the outer quotes and undoes doubled quotes. The tokenizer has already turned
    // double-quoted literals into single-quoted ones.
    return t.text.mid(1, t.text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
}

QString plainName(const QString &name)
{
    return name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')) ? name.mid(1, name.size() - 2)
                                                                                : name;
}

bool isName(const Token &t)
{
    return t.kind == Kind::Word || t.kind == Kind::Bracket;
}

// A table or column name, possibly qualified ("schema.table", "table.column"), starting at i;
// `end` is set past it. Empty when there is no name at i.
QString nameAt(const std::vector<Token> &sig, size_t i, size_t &end)
{
    if (i >= sig.size() || !isName(sig[i]))
        return {};
    QString name = plainName(sig[i].text);
    end = i + 1;
    // Only one qualifier is taken, so "a.b.c" gives "a.b".
    if (end + 1 < sig.size() && isOp(sig[end], ".") && isName(sig[end + 1])) {
        name += QLatin1Char('.') + plainName(sig[end + 1].text);
        end += 2;
    }
    return name;
}

// The table a statement reads or writes: after "Update", "Insert into" or the first "from".
QString statementTable(const std::vector<Token> &sig)
{
    size_t end = 0;
    if (sig.empty())
        return {};
    if (isWord(sig[0], "update"))
        return nameAt(sig, 1, end);
    if (isWord(sig[0], "insert") && sig.size() > 1 && isWord(sig[1], "into"))
        return nameAt(sig, 2, end);
    int depth = 0;
    // A "from" is taken only at depth 0, so a subquery's table inside parentheses is skipped.
    for (size_t i = 0; i < sig.size(); ++i) {
        if (isOp(sig[i], "("))
            ++depth;
        else if (isOp(sig[i], ")"))
            --depth;
        else if (depth == 0 && isWord(sig[i], "from"))
            return nameAt(sig, i + 1, end);
    }
    return {};
}

struct ColumnRef
{
    QString table;
    QString column;
};

// The table a possibly qualified column belongs to: its qualifier, or the statement's table.
ColumnRef columnRef(const QString &name, const QString &table)
{
    // The last dot splits the name, so "s.t.c" gives table "s.t" and column "c".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return { table, name };
    return { name.left(dot), name.mid(dot + 1) };
}

[[noreturn]] void refuseNul(const QString &column)
{
    // With no column known, the message speaks of text in the statement.
    if (column.isEmpty())
        throw Error(QStringLiteral("SQL 语句中的文字含有空字符（NUL），不能写入数据库。"));
    throw Error(QStringLiteral("字段\"%1\"的文字含有空字符（NUL），不能写入数据库。").arg(column));
}

// Jet converts a text written into a number or date column, or refuses it; SQLite would keep
// the text as it stands, and a date in another form than the stored one would then never be
// found by a #date# comparison.
void fitToColumn(Token &value, const QString &column, ColumnType type)
{
    if (value.kind != Kind::String)
        return;
    // Text containing a NUL is refused for every column, typed or not.
    if (value.text.contains(QChar(0)))
        refuseNul(column);
    if (type != ColumnType::Number && type != ColumnType::Date)
        return;
    const QString text = unquoted(value);
    const QString trimmed = text.trimmed();
    if (type == ColumnType::Date) {
        const QDateTime d = readJetDate(trimmed);
        if (d.isValid()) {
            value.text = quotedSql(storedDateTimeText(d));
            return;
        }
    } else {
        bool ok = false;
        // Number text becomes a Number token printed with 17 significant digits, enough to keep a
        // double exact. For example, ' 12 ' becomes 12.
        const double number = trimmed.toDouble(&ok);
        if (ok && std::isfinite(number)) {
            value = { Kind::Number, QString::number(number, 'g', 17) };
            return;
        }
    }
    throw Error(QStringLiteral("数据类型转换错误：字段\"%1\"不能保存\"%2\"。").arg(column, text));
}

// The value from `from` to `end` when it is one token (a literal), else null.
Token *singleValue(std::vector<Token> &sig, size_t from, size_t end)
{
    // Only a lone literal is fitted. An expression such as 'a' & b is left as it is.
    return end == from + 1 ? &sig[from] : nullptr;
}

// Where the value starting at `from` ends: the next "," or `stop` word, or a ")" closing an
// outer bracket, at depth 0.
size_t valueEnd(const std::vector<Token> &sig, size_t from, const char *stop)
{
    // Parentheses opened inside the value are skipped whole. For example, in "x = f(1, 2), y = 3"
    // the value starting at f ends at the "," after ")".
    int depth = 0;
    size_t i = from;
    for (; i < sig.size(); ++i) {
        if (isOp(sig[i], "("))
            ++depth;
        else if (isOp(sig[i], ")")) {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0 && (isOp(sig[i], ",") || (stop && isWord(sig[i], stop))))
            break;
    }
    return i;
}

void fitUpdate(std::vector<Token> &sig, const QString &table, const ColumnTypeOf &columnType)
{
    size_t i = 0;
    // Assignments after "set" are read as name = value pairs separated by commas. The first one
    // that does not fit this shape stops the fitting, and so does the "where" that ends the list.
    while (i < sig.size() && !isWord(sig[i], "set"))
        ++i;
    while (++i < sig.size()) {
        size_t end = 0;
        const QString name = nameAt(sig, i, end);
        if (name.isEmpty() || end >= sig.size() || !isOp(sig[end], "="))
            return;
        const size_t valueStart = end + 1;
        const size_t stop = valueEnd(sig, valueStart, "where");
        const ColumnRef ref = columnRef(name, table);
        if (Token *value = singleValue(sig, valueStart, stop))
            fitToColumn(
                *value, ref.column, columnType ? columnType(ref.table, ref.column) : ColumnType::Unknown);
        if (stop >= sig.size() || !isOp(sig[stop], ","))
            return;
        i = stop;
    }
}

void fitInsert(std::vector<Token> &sig, const QString &table, const ColumnTypeOf &columnType)
{
    // Index 2 is the table name after "insert into". Fitting needs an explicit column list
    // followed by "values (", and pairs values with columns by position.
    size_t i = 2;
    size_t end = 0;
    if (nameAt(sig, i, end).isEmpty() || end >= sig.size() || !isOp(sig[end], "("))
        return;
    QStringList columns;
    for (i = end + 1; i < sig.size() && !isOp(sig[i], ")"); ++i)
        if (isName(sig[i]))
            columns << plainName(sig[i].text);
    if (i + 2 >= sig.size() || !isWord(sig[i + 1], "values") || !isOp(sig[i + 2], "("))
        return;
    i += 3;
    for (qsizetype k = 0; i < sig.size() && k < columns.size(); ++k) {
        const size_t stop = valueEnd(sig, i, nullptr);
        if (Token *value = singleValue(sig, i, stop))
            fitToColumn(*value, columns[k], columnType ? columnType(table, columns[k]) : ColumnType::Unknown);
        if (stop >= sig.size() || !isOp(sig[stop], ","))
            return;
        i = stop + 1;
    }
}

void refuseNulTexts(const std::vector<Token> &sig)
{
    for (size_t i = 0; i < sig.size(); ++i) {
        if (sig[i].kind != Kind::String || !sig[i].text.contains(QChar(0)))
            continue;
        // The column the text is compared with: "col = 'x'", "col Like 'x'".
        static const char *comparisons[] = { "=", "<", ">", "<=", ">=", "<>" };
        // The column named in the message is the name two tokens back when a comparison or Like
        // stands between them. Otherwise the message names no column.
        bool compared = i >= 2 && isName(sig[i - 2]) && isWord(sig[i - 1], "like");
        for (const char *op : comparisons)
            compared = compared || (i >= 2 && isName(sig[i - 2]) && isOp(sig[i - 1], op));
        refuseNul(compared ? plainName(sig[i - 2].text) : QString());
    }
}

bool endsCondition(const std::vector<Token> &sig, size_t i)
{
    static const char *words[] = { "and", "or", "order", "group", "having", "union" };
    // The Like must be a whole condition, followed by the end, a ")" or a connective.
    if (i >= sig.size() || isOp(sig[i], ")"))
        return true;
    for (const char *w : words)
        if (isWord(sig[i], w))
            return true;
    return false;
}

bool startsCondition(const std::vector<Token> &sig, size_t start)
{
    static const char *words[] = { "where", "and", "or", "on", "having" };
    // The column must open the condition, after "(" or a where, and, or, on or having. So in "a +
    // b Like 'x*'", b is not taken as the column.
    if (start == 0)
        return false;
    if (isOp(sig[start - 1], "("))
        return true;
    for (const char *w : words)
        if (isWord(sig[start - 1], w))
            return true;
    return false;
}

// The text every match of a literal prefix starts with, under the NOCASE collation (ASCII letters
// folded to lower case), and the least text above all of them.
bool prefixRange(const QString &prefix, QString &low, QString &high)
{
    low = prefix;
    for (QChar &c : low)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    // For example, prefix "Ab" gives low "ab" and high "ac", and every NOCASE match of "ab*" lies
    // in [ab, ac). Callers pass a non-empty prefix. 0xFFFF is also left out, since no code unit
    // follows it.
    const char16_t last = low.back().unicode();
    // Surrogates sort differently in UTF-16 and UTF-8: leave such a prefix to Like alone.
    if ((last >= 0xD800 && last <= 0xDFFF) || last == 0xFFFF)
        return false;
    high = low;
    high.back() = QChar(char16_t(last + 1));
    return true;
}

// "col Like 'abc*'": SQLite cannot use an index for a Like function of its own, so a literal
// prefix also becomes a range on the column, which the column's NOCASE index serves; the Like
// stays beside it to keep Jet's exact matching.
void rewriteLikes(std::vector<Token> &sig, const QString &table, const ColumnTypeOf &columnType)
{
    for (size_t i = 1; i + 1 < sig.size(); ++i) {
        // Only a Like whose pattern is a string literal is considered.
        if (!isWord(sig[i], "like") || sig[i + 1].kind != Kind::String || !endsCondition(sig, i + 2))
            continue;
        size_t start = i - 1;
        if (start >= 2 && isOp(sig[start - 1], ".") && isName(sig[start - 2]))
            start -= 2;
        size_t end = 0;
        const QString name = nameAt(sig, start, end);
        if (name.isEmpty() || end != i || !startsCondition(sig, start))
            continue;
        const QString pattern = unquoted(sig[i + 1]);
        qsizetype stars = 0;
        // Only trailing stars are counted. So "a*b*" leaves prefix "a*b", which the wildcard check
        // below rejects.
        while (stars < pattern.size() && pattern[pattern.size() - 1 - stars] == u'*')
            ++stars;
        const QString prefix = pattern.left(pattern.size() - stars);
        const std::vector<Token> column(sig.begin() + std::ptrdiff_t(start), sig.begin() + std::ptrdiff_t(i));
        std::vector<Token> replacement;
        // A pattern of only stars matches every non-NULL value, so it becomes IS NOT NULL.
        if (stars > 0 && prefix.isEmpty()) {
            replacement = column;
            for (const char *w : { "IS", "NOT", "NULL" })
                replacement.push_back({ Kind::Word, QString::fromLatin1(w) });
        } else {
            QString low, high;
            const ColumnRef ref = columnRef(name, table);
            const bool wildcard = std::any_of(prefix.begin(), prefix.end(),
                [](QChar c) { return c == u'*' || c == u'?' || c == u'#' || c == u'['; });
            // The range is added only for a known text column with a plain literal prefix before
            // trailing stars. Otherwise the Like stays as written.
            if (!columnType || stars == 0 || wildcard || !prefixRange(prefix, low, high)
                || columnType(ref.table, ref.column) != ColumnType::Text)
                continue;
            const auto compare = [&](const char *op, const QString &bound) {
                replacement.insert(replacement.end(), column.begin(), column.end());
                replacement.push_back({ Kind::Word, QStringLiteral("COLLATE") });
                replacement.push_back({ Kind::Word, QStringLiteral("NOCASE") });
                replacement.push_back({ Kind::Op, QString::fromLatin1(op) });
                replacement.push_back({ Kind::String, quotedSql(bound) });
                replacement.push_back({ Kind::Word, QStringLiteral("AND") });
            };
            // For example, "name Like 'ab*'" becomes "( name COLLATE NOCASE >= 'ab' AND name
            // COLLATE NOCASE < 'ac' AND name Like 'ab*' )".
            replacement.push_back({ Kind::Op, QStringLiteral("(") });
            compare(">=", low);
            compare("<", high);
            replacement.insert(replacement.end(), column.begin(), column.end());
            replacement.push_back(sig[i]);
            replacement.push_back(sig[i + 1]);
            replacement.push_back({ Kind::Op, QStringLiteral(")") });
        }
        sig.erase(sig.begin() + std::ptrdiff_t(start), sig.begin() + std::ptrdiff_t(i + 2));
        sig.insert(sig.begin() + std::ptrdiff_t(start), replacement.begin(), replacement.end());
        // Scanning resumes after the replacement, so the Like just kept inside it is not rewritten
        // again.
        i = start + replacement.size() - 1;
    }
}

void fitToSchema(std::vector<Token> &sig, const ColumnTypeOf &columnType)
{
    if (sig.empty())
        return;
    // The table is read before any rewriting. Update and Insert values are fitted first, then NUL
    // texts anywhere are refused, then Like prefixes are widened.
    const QString table = statementTable(sig);
    if (isWord(sig[0], "update"))
        fitUpdate(sig, table, columnType);
    else if (isWord(sig[0], "insert"))
        fitInsert(sig, table, columnType);
    refuseNulTexts(sig);
    rewriteLikes(sig, table, columnType);
}

} // namespace

QString quotedSql(const QString &value)
{
    QString out = value;
    // Single quotes are doubled, so "it's" becomes 'it''s'.
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString externalTable(const QString &table, const QString &file)
{
    // Produces the Jet "table in 'file'" form, which translateJetSql turns into an attached schema
    // name.
    return table + QStringLiteral(" in ") + quotedSql(file);
}

TranslatedSql translateJetSql(const QString &jetSql, const AttachFile &attach, const QString &rowidColumn,
    const ColumnTypeOf &columnType)
{
    const std::vector<Token> all = tokenize(jetSql);
    std::vector<Token> sig;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind == Kind::Space)
            continue;
        if (isOp(all[i], ";")) {
            // Only blanks and more ";" may follow the first ";", which keeps each call to a single
            // statement.
            for (size_t j = i + 1; j < all.size(); ++j)
                if (all[j].kind != Kind::Space && !isOp(all[j], ";"))
                    throw Error(QStringLiteral("SQL 语句结束后还有其他字符: %1").arg(jetSql));
            break;
        }
        sig.push_back(all[i]);
    }

    // Names: Jet functions under their SQLite names, True/False as Jet's -1/0, "table in 'file'".
    for (size_t i = 0; i < sig.size(); ++i) {
        Token &t = sig[i];
        if (t.kind != Kind::Word)
            continue;
        // A word after "." is a name, and only a word directly before "(" is a call, so a column
        // called Len or True keeps its name.
        const bool qualified = i > 0 && isOp(sig[i - 1], ".");
        const bool call = i + 1 < sig.size() && isOp(sig[i + 1], "(");
        if (call && !qualified) {
            if (isWord(t, "len"))
                t.text = QStringLiteral("length");
            else if (isWord(t, "ucase"))
                t.text = QStringLiteral("upper");
            else if (isWord(t, "lcase"))
                t.text = QStringLiteral("lower");
            else if (isWord(t, "mid"))
                t.text = QStringLiteral("substr");
        } else if (!qualified && !call && isWord(t, "true")) {
            t = { Kind::Number, QStringLiteral("-1") };
        } else if (!qualified && !call && isWord(t, "false")) {
            t = { Kind::Number, QStringLiteral("0") };
        }
        // The attach callback maps the file to a schema name, and "t in 'f'" becomes "schema . t".
        // i += 2 steps past the moved name.
        if (i + 2 < sig.size() && isWord(sig[i + 1], "in") && sig[i + 2].kind == Kind::String) {
            const QString quoted = sig[i + 2].text;
            const QString file
                = quoted.mid(1, quoted.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
            const QString schema = attach(file);
            sig[i + 1] = { Kind::Op, QStringLiteral(".") };
            sig[i + 2] = sig[i];
            sig[i] = { Kind::Word, schema };
            i += 2;
        }
    }

    // "Select [distinct] Top n ..." becomes "... limit n".
    QString limit;
    if (!sig.empty() && isWord(sig[0], "select")) {
        size_t k = 1;
        if (k < sig.size() && (isWord(sig[k], "distinct") || isWord(sig[k], "distinctrow"))) {
            // Jet's distinctrow is read as plain distinct.
            if (isWord(sig[k], "distinctrow"))
                sig[k].text = QStringLiteral("distinct");
            ++k;
        }
        // Top counts only when a number follows it directly. Otherwise the statement is left as it
        // is.
        if (k + 1 < sig.size() && isWord(sig[k], "top") && sig[k + 1].kind == Kind::Number) {
            limit = sig[k + 1].text;
            sig.erase(sig.begin() + static_cast<std::ptrdiff_t>(k),
                sig.begin() + static_cast<std::ptrdiff_t>(k) + 2);
        }
    }

    // Fitting runs before "&" translation, so singleValue still sees lone literals and the Like
    // rewrite never meets the coalesce wrappers.
    fitToSchema(sig, columnType);
    translateAmpersands(sig);

    TranslatedSql result;
    // The rowid is added only for a non-distinct select with no aggregate call at depth 0 before
    // "from". The select must read one table, possibly schema-qualified, followed by nothing,
    // "where" or "order", with no group, union or join after it. For example, "select a from t
    // where x" becomes "select t.rowid AS <rowidColumn>, a from t where x".
    if (!rowidColumn.isEmpty() && !sig.empty() && isWord(sig[0], "select") && sig.size() > 1
        && !isWord(sig[1], "distinct")) {
        int depth = 0;
        size_t from = 0;
        bool aggregate = false;
        for (size_t i = 1; i < sig.size(); ++i) {
            if (isOp(sig[i], "("))
                ++depth;
            else if (isOp(sig[i], ")"))
                --depth;
            else if (depth == 0 && isWord(sig[i], "from")) {
                from = i;
                break;
            } else if (depth == 0 && isAggregate(sig[i]) && i + 1 < sig.size() && isOp(sig[i + 1], "("))
                aggregate = true;
        }
        if (from > 0 && !aggregate && from + 1 < sig.size()) {
            size_t i = from + 1;
            QString table;
            if (sig[i].kind == Kind::Word || sig[i].kind == Kind::Bracket) {
                table = sig[i].text;
                if (i + 2 < sig.size() && isOp(sig[i + 1], ".")
                    && (sig[i + 2].kind == Kind::Word || sig[i + 2].kind == Kind::Bracket)) {
                    table += QLatin1Char('.') + sig[i + 2].text;
                    i += 2;
                }
                ++i;
            }
            const bool simpleEnd = i >= sig.size() || isWord(sig[i], "where") || isWord(sig[i], "order");
            bool grouped = false;
            for (size_t j = i; j < sig.size(); ++j)
                if (isWord(sig[j], "group") || isWord(sig[j], "union") || isWord(sig[j], "join"))
                    grouped = true;
            if (!table.isEmpty() && simpleEnd && !grouped) {
                result.baseTable = table;
                sig.insert(
                    sig.begin() + 1, { Kind::Word, table + QStringLiteral(".rowid AS ") + rowidColumn });
                sig.insert(sig.begin() + 2, { Kind::Op, QStringLiteral(",") });
            }
        }
    }

    result.sql = join(sig);
    // LIMIT goes at the very end, after any order by, which is where SQLite expects it.
    if (!limit.isEmpty())
        result.sql += QStringLiteral(" LIMIT ") + limit;
    return result;
}

} // namespace jss::jet
