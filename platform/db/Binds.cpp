// Named binds (":name") to the server's positional parameters ("$n").
//
// The scan follows the server's lexer where it matters: nothing inside a string literal
// ('...', E'...' with backslash escapes), a quoted identifier ("..."), a comment (-- to the end
// of the line, /* */ nested) or a dollar-quoted string ($$...$$, $tag$...$tag$) is a bind.
// "::" is a cast and ":=" an assignment; neither is a bind. Directly inside the brackets of a
// subscript (a[1:2], a[:n], f(x)[i:]) a colon separates the bounds of a slice and is no bind;
// a bind there goes in parentheses (a[(:i)]). Brackets of an array constructor (ARRAY[:a, :b])
// hold binds as anywhere else.
#include "platform/db/Database.h"

#include <QHash>

#include <vector>

namespace db {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Identifier characters of the server's lexer, where '$' may follow the first one.
bool isIdentifierChar(QChar c)
{
    return isNameChar(c) || c == u'$';
}

// End (exclusive) of a quoted run that starts at `start` with `quote`; a doubled quote is one
// quote character, and with backslashEscapes a backslash escapes the next character.
qsizetype quotedEnd(const QString& s, qsizetype start, QChar quote, bool backslashEscapes)
{
    const qsizetype n = s.size();
    qsizetype i = start + 1;
    while (i < n) {
        if (backslashEscapes && s[i] == u'\\') {
            i += 2;
            continue;
        }
        if (s[i] == quote) {
            if (i + 1 < n && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

// End of a /* */ comment starting at `start`; comments nest, as in the server.
qsizetype blockCommentEnd(const QString& s, qsizetype start)
{
    const qsizetype n = s.size();
    int depth = 0;
    qsizetype i = start;
    while (i < n) {
        if (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*') {
            ++depth;
            i += 2;
        } else if (s[i] == u'*' && i + 1 < n && s[i + 1] == u'/') {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return n;
}

// The opening delimiter of a dollar-quoted string at `start` ("$$" or "$tag$"), or empty.
QString dollarTag(const QString& s, qsizetype start)
{
    if (start > 0 && isIdentifierChar(s[start - 1]))
        return {}; // part of an identifier such as a$b
    const qsizetype n = s.size();
    qsizetype i = start + 1;
    if (i < n && (s[i].isLetter() || s[i] == u'_')) {
        while (i < n && isNameChar(s[i]))
            ++i;
    }
    if (i < n && s[i] == u'$')
        return s.mid(start, i - start + 1);
    return {}; // "$1" and a lone "$"
}

// Whether a '[' at `pos` opens a subscript: it follows an operand (a name other than ARRAY, a
// number, a closing parenthesis, bracket or quote) rather than ARRAY or an operator.
bool opensSubscript(const QString& s, qsizetype pos)
{
    qsizetype i = pos;
    while (i > 0 && s[i - 1].isSpace())
        --i;
    if (i == 0)
        return false;
    const QChar before = s[i - 1];
    if (before == u')' || before == u']' || before == u'"' || before == u'\'')
        return true;
    if (!isIdentifierChar(before))
        return false;
    qsizetype start = i;
    while (start > 0 && isIdentifierChar(s[start - 1]))
        --start;
    if (start > 0 && s[start - 1] == u':')
        return true; // a bind (or a cast's type) named "array" is an operand all the same
    return QStringView(s).mid(start, i - start).compare(QLatin1String("array"), Qt::CaseInsensitive) != 0;
}

} // namespace

QString bindKey(QStringView name)
{
    return name.toString().toCaseFolded();
}

ParsedSql parseBinds(const QString& sql)
{
    ParsedSql out;
    QHash<QString, int> numberOf; // bindKey -> $n
    // Open parentheses and brackets, innermost last: '(' , 's' subscript, 'a' array constructor.
    std::vector<char> groups;
    const qsizetype n = sql.size();
    out.sql.reserve(n + 8);
    qsizetype i = 0;
    auto copyTo = [&](qsizetype end) {
        out.sql += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == u'\'') {
            // E'...' takes backslash escapes; an E that ends a name or a bind's name is no prefix.
            const bool escapes = i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e')
                && (i < 2 || (!isIdentifierChar(sql[i - 2]) && sql[i - 2] != u':'));
            copyTo(quotedEnd(sql, i, c, escapes));
        } else if (c == u'"') {
            copyTo(quotedEnd(sql, i, c, false));
        } else if (c == u'-' && next == u'-') {
            const qsizetype eol = sql.indexOf(u'\n', i);
            copyTo(eol < 0 ? n : eol);
        } else if (c == u'/' && next == u'*') {
            copyTo(blockCommentEnd(sql, i));
        } else if (c == u'$') {
            const QString tag = dollarTag(sql, i);
            if (tag.isEmpty()) {
                copyTo(i + 1);
            } else {
                const qsizetype close = sql.indexOf(tag, i + tag.size());
                copyTo(close < 0 ? n : close + tag.size());
            }
        } else if (c == u'(' || c == u'[') {
            groups.push_back(c == u'(' ? '(' : opensSubscript(sql, i) ? 's' : 'a');
            copyTo(i + 1);
        } else if (c == u')' || c == u']') {
            if (!groups.empty() && (groups.back() == '(') == (c == u')'))
                groups.pop_back();
            copyTo(i + 1);
        } else if (c == u':' && next == u':') {
            copyTo(i + 2);
        } else if (c == u':' && !groups.empty() && groups.back() == 's') {
            copyTo(i + 1); // a slice's bounds
        } else if (c == u':') {
            qsizetype end = i + 1;
            while (end < n && isNameChar(sql[end]))
                ++end;
            if (end == i + 1) { // ":=" and any other lone colon
                copyTo(i + 1);
                continue;
            }
            const QString name = sql.mid(i + 1, end - i - 1);
            int& number = numberOf[bindKey(name)];
            if (number == 0) {
                out.names.append(name);
                number = int(out.names.size());
            }
            // "$n" right after a name character or a '$' would join it ("a$1", "$$1").
            if (!out.sql.isEmpty() && isIdentifierChar(out.sql.back()))
                out.sql += u' ';
            out.sql += u'$' + QString::number(number);
            i = end;
        } else {
            copyTo(i + 1);
        }
    }
    return out;
}

} // namespace db
