/*
 * Runs one statement with named binds and presents its rows. setSql() turns the text into $n form
 * with parseBinds and keeps one encoded slot per distinct name; bind() fills slots through
 * detail::encode. open() and exec() both go through Impl::run, which refuses unsendable text or
 * unbound names, takes the Database's Use and lets a pipelined transaction's BEGIN or COMMIT
 * travel along. takeResult then names the columns. Values stay as server text until read, when
 * cellAt decodes them by column type and DateStyle; takeRows() moves the result into a shared
 * Rows::State that outlives the query.
 */
#include "platform/db/Database.h"

#include "platform/db/Pq.h"
#include "platform/db/Statements.h"
#include "platform/db/Values.h"

#include <QCoreApplication>
#include <QHash>

#include <cstring>
#include <optional>

namespace db {

// ---- fields -------------------------------------------------------------------------------

QString Field::toString() const { return value_.isNull() ? QString() : value_.toString(); }

// Each conversion tests for null first, so a typed null reads as 0, empty or invalid whatever its
// column's type.
int Field::toInt() const { return value_.isNull() ? 0 : value_.toInt(); }

qlonglong Field::toLongLong() const { return value_.isNull() ? 0 : value_.toLongLong(); }

double Field::toDouble() const { return value_.isNull() ? 0.0 : value_.toDouble(); }

QDateTime Field::toDateTime() const
{
    if (value_.isNull())
        return {};
    // A Date column asked for as a date-time becomes the first moment of that day in local time.
    if (value_.typeId() == QMetaType::QDate)
        return value_.toDate().startOfDay();
    return value_.toDateTime();
}

QDate Field::toDate() const { return value_.isNull() ? QDate() : value_.toDate(); }

QByteArray Field::toByteArray() const { return value_.isNull() ? QByteArray() : value_.toByteArray(); }

// ---- query --------------------------------------------------------------------------------

struct Query::Impl {
    ParsedSql parsed;
    QByteArray text; // parsed.sql as sent
    QString textFault; // why the text cannot be sent; empty when it can
    // keys, values and bound run parallel to parsed.names: slot i feeds $i+1.
    std::vector<QString> keys; // bindKey of each of parsed.names
    std::vector<detail::Encoded> values; // one per parsed.names
    std::vector<bool> bound;

    bool plannedEachRun = false;
    pq::Result result;
    bool open = false;
    detail::DateStyle dateStyle;
    // names, oids, types, nulls and last hold one entry per result column, filled by takeResult().
    std::vector<QString> names;
    std::vector<unsigned> oids;
    std::vector<Type> types;
    std::vector<QVariant> nulls; // the null of each column's type
    // Per column the last value read and its row: lists repeat values from row to row (the
    // day, the line, the product), and a copy costs less than reading the text again.
    struct Last {
        int row = -1;
        QVariant value;
    };
    // Mutable because the const cellAt() fills this cache, as it does stamps.
    mutable std::vector<Last> last;
    mutable detail::StampCache stamps;
    QHash<QString, int> columnOf; // upper-case presented name -> column
    int rows = 0;
    int cursor = 0;
    bool eof = true;
    int affected = 0;

    int paramIndex(const QString& name) const
    {
        const QString key = bindKey(name);
        // A linear scan over the folded names; -1 tells bind() the statement has no such name.
        for (int i = 0; i < int(keys.size()); ++i)
            if (keys[i] == key)
                return i;
        return -1;
    }

    void drop()
    {
        stamps.values.clear(); // its keys point into the result
        result = pq::Result();
        open = false;
        names.clear();
        oids.clear();
        types.clear();
        nulls.clear();
        last.clear();
        columnOf.clear();
        rows = cursor = affected = 0;
        eof = true;
    }

    void run(Database& db, const QString& statement);
    void takeResult(pq::Result r);
    Field fieldAt(int row, int col) const;
    // The value of a cell; a reference into the query, valid until the next call for its column.
    const QVariant& cellAt(int row, int col) const;
};

void Query::Impl::run(Database& db, const QString& statement)
{
    // Dropping first means a run that throws leaves the query closed, with no rows from the
    // previous run.
    drop();
    // A text fault found by setSql() is reported here, before the connection is touched.
    if (!textFault.isEmpty())
        throw DbError(
            QCoreApplication::translate("db", "O comando %1.").arg(textFault), QString(), statement);
    pq::Params p;
    for (qsizetype i = 0; i < parsed.names.size(); ++i) {
        if (!bound[i])
            throw DbError(
                QCoreApplication::translate("db", "O parâmetro :%1 não recebeu valor.").arg(parsed.names[i]),
                QString(), statement);
        p.values.push_back(values[i].bytes);
        p.nulls.push_back(values[i].null);
        p.types.push_back(values[i].oid);
        p.formats.push_back(values[i].format);
    }

    std::optional<Database::Use> use;
    try {
        // Use is built inside optional so that a ConnectionLost raised while opening can be
        // rethrown with this query's statement, unless it already names one from the after-connect
        // handler.
        use.emplace(db);
    } catch (const ConnectionLost& e) {
        if (!e.statement().isEmpty()) // from the after-connect handler's own statements
            throw;
        throw ConnectionLost(e.message(), e.sqlState(), statement);
    }
    PGconn* c = use->handle();
    // Once a pipelined block's COMMIT has gone with a statement, any later statement is refused
    // while committed_ is set.
    if (db.committed_)
        throw DbError(
            QCoreApplication::translate("db", "Comando depois do fim da transação."), QString(), statement);
    // A pipelined transaction's BEGIN or COMMIT goes with this statement.
    pq::Wrap wrap;
    wrap.begin = db.beginWithNext_;
    wrap.commit = db.commitWithNext_;
    // The flags are cleared before the run, so only this statement carries the BEGIN or COMMIT,
    // even if it fails.
    db.beginWithNext_ = db.commitWithNext_ = false;
    pq::Result commit;
    // A wrapped run passes !plannedEachRun as its prepare choice; otherwise plannedEachRun sends
    // the text unprepared, and the plain run lets Statements decide when to prepare.
    pq::Result r = wrap.any() ? db.statements_->run(c, text, p, !plannedEachRun, wrap, &commit)
        : plannedEachRun      ? db.statements_->runUnprepared(c, text, p)
                              : db.statements_->run(c, text, p);
    // The statement's result is checked before the COMMIT's, so its error is the one reported;
    // committed_ is set only after the COMMIT succeeded.
    pq::check(r, c, statement);
    if (wrap.commit) {
        pq::check(commit, c, QStringLiteral("COMMIT"));
        db.committed_ = true;
    }
    // DateStyle is read after every run because the session may have changed it, and the date
    // decoders depend on it.
    dateStyle = detail::DateStyle::fromSetting(pq::parameterStatus(c, "DateStyle"));
    takeResult(std::move(r));
}

void Query::Impl::takeResult(pq::Result r)
{
    result = std::move(r);
    open = true;
    affected = result.affectedRows();
    rows = result.rows();
    const int cols = result.columns();
    for (int c = 0; c < cols; ++c) {
        const QString raw = result.columnName(c);
        // Oracle folds unquoted names to upper case, the server to lower case.
        const QString base = raw == raw.toLower() ? raw.toUpper() : raw;
        QString name = base;
        for (int k = 1; columnOf.contains(name.toUpper()); ++k)
            name = base + u'_' + QString::number(k);
        columnOf.insert(name.toUpper(), c);
        names.push_back(name);
        oids.push_back(result.columnType(c));
        types.push_back(detail::typeOfOid(result.columnType(c)));
        nulls.push_back(detail::nullOf(types.back()));
    }
    last.assign(size_t(cols), Last());
    cursor = 0;
    // The cursor starts on row 0; eof is set at once when there are no rows.
    eof = rows == 0;
}

const QVariant& Query::Impl::cellAt(int row, int col) const
{
    // A null returns the column's typed null, so its type survives.
    if (result.isNull(row, col))
        return nulls[col];
    const char* text = result.text(row, col);
    const int length = result.length(row, col);
    Last& seen = last[col];
    // When an earlier, different row decoded for this column holds the same bytes, its value is
    // reused; otherwise this row is decoded and becomes the column's last.
    if (seen.row >= 0 && seen.row != row && result.length(seen.row, col) == length
        && std::memcmp(result.text(seen.row, col), text, size_t(length)) == 0)
        return seen.value;
    seen.row = row;
    seen.value = detail::decode(oids[col], text, length, dateStyle, &stamps);
    return seen.value;
}

Field Query::Impl::fieldAt(int row, int col) const { return Field(names[col], cellAt(row, col)); }

Query::Query(Database& db, const QString& sql)
    : db_(&db)
    , d_(std::make_unique<Impl>())
{
    setSql(sql);
}

Query::Query(const QString& alias, const QString& sql)
    : d_(std::make_unique<Impl>())
{
    // require() throws for an unknown alias before the text is parsed.
    db_ = &Database::require(alias);
    setSql(sql);
}

Query::~Query() = default;
Query::Query(Query&&) noexcept = default;
Query& Query::operator=(Query&&) noexcept = default;

void Query::setSql(const QString& sql, bool keepBinds)
{
    QHash<QString, detail::Encoded> kept;
    // With keepBinds, bound values are saved under their folded names so they can follow a name
    // into the new text.
    if (keepBinds)
        for (size_t i = 0; i < d_->keys.size(); ++i)
            if (d_->bound[i])
                kept.insert(d_->keys[i], d_->values[i]);
    d_->drop();
    sql_ = sql;
    d_->parsed = parseBinds(sql);
    d_->textFault = detail::textFault(sql);
    // When the text cannot be sent, text stays empty and run() raises textFault's reason.
    d_->text = d_->textFault.isEmpty() ? d_->parsed.sql.toUtf8() : QByteArray();
    const qsizetype n = d_->parsed.names.size();
    d_->keys.clear();
    for (const QString& name : std::as_const(d_->parsed.names))
        d_->keys.push_back(bindKey(name));
    d_->values.assign(n, detail::Encoded());
    d_->bound.assign(n, false);
    // Example: the old text had :lote and :data bound; the new one uses :LOTE and :qtd, so :LOTE
    // keeps its value and :qtd stays unbound.
    for (qsizetype i = 0; i < n; ++i) {
        const auto it = kept.constFind(d_->keys[i]);
        if (it != kept.constEnd()) {
            d_->values[i] = *it;
            d_->bound[i] = true;
        }
    }
}

QStringList Query::paramNames() const { return d_->parsed.names; }

void Query::bind(const QString& name, const QVariant& value, Type type)
{
    const int i = d_->paramIndex(name);
    if (i < 0)
        throw DbError(QCoreApplication::translate("db", "O comando não tem o parâmetro :%1.").arg(name),
            QString(), sql_);
    detail::Encoded e;
    QString why;
    // The slot is written only after encoding succeeds, so a rejected value leaves the earlier
    // binding in place; without a reason, the message shows the value itself.
    if (!detail::encode(value, type, &e, &why))
        throw DbError(why.isEmpty()
                ? QCoreApplication::translate("db", "Valor inválido para o parâmetro :%1: %2")
                      .arg(name, value.toString())
                : QCoreApplication::translate("db", "Valor inválido para o parâmetro :%1: %2.")
                      .arg(name, why),
            QString(), sql_);
    d_->values[i] = e;
    d_->bound[i] = true;
}

void Query::open() { d_->run(*db_, sql_); }

void Query::exec() { d_->run(*db_, sql_); }

void Query::setPlannedEachRun(bool on) { d_->plannedEachRun = on; }

void Query::close() { d_->drop(); }

bool Query::isOpen() const { return d_->open; }

int Query::rowCount() const { return d_->rows; }

int Query::affectedRows() const { return d_->affected; }

bool Query::eof() const { return d_->eof; }

void Query::first()
{
    d_->cursor = 0;
    d_->eof = d_->rows == 0;
}

void Query::next()
{
    if (d_->eof)
        return;
    // Past the end the cursor stays put: with 3 rows, next() on row 2 sets eof and row() still
    // returns 2.
    if (d_->cursor + 1 < d_->rows)
        ++d_->cursor;
    else
        d_->eof = true;
}

int Query::row() const { return d_->cursor; }

void Query::seek(int row)
{
    // Besides the range check, seek() clears eof, so reading resumes after next() ran past the
    // end.
    if (row < 0 || row >= d_->rows)
        throw DbError(QCoreApplication::translate("db", "Linha %1 fora do resultado (%2 linhas).")
                          .arg(row)
                          .arg(d_->rows),
            QString(), sql_);
    d_->cursor = row;
    d_->eof = false;
}

int Query::fieldCount() const { return int(d_->names.size()); }

QString Query::fieldName(int col) const
{
    if (col < 0 || col >= fieldCount())
        throw DbError(
            QCoreApplication::translate("db", "Coluna %1 fora do resultado.").arg(col), QString(), sql_);
    return d_->names[col];
}

Type Query::fieldType(int col) const
{
    if (col < 0 || col >= fieldCount())
        throw DbError(
            QCoreApplication::translate("db", "Coluna %1 fora do resultado.").arg(col), QString(), sql_);
    return d_->types[col];
}

bool Query::hasField(const QString& name) const { return d_->columnOf.contains(name.toUpper()); }

Field Query::field(const QString& name) const
{
    if (!d_->open)
        throw DbError(QCoreApplication::translate("db", "A consulta não está aberta."), QString(), sql_);
    const int col = d_->columnOf.value(name.toUpper(), -1);
    if (col < 0)
        throw DbError(
            QCoreApplication::translate("db", "Campo %1 não encontrado.").arg(name), QString(), sql_);
    return field(col);
}

Field Query::field(int col) const
{
    if (!d_->open)
        throw DbError(QCoreApplication::translate("db", "A consulta não está aberta."), QString(), sql_);
    if (col < 0 || col >= fieldCount())
        throw DbError(
            QCoreApplication::translate("db", "Coluna %1 fora do resultado.").arg(col), QString(), sql_);
    // With no rows the field carries its column's typed null instead of failing.
    if (d_->rows == 0)
        return Field(d_->names[col], d_->nulls[col]);
    return d_->fieldAt(d_->cursor, col);
}

Field Query::value(int row, int col) const
{
    if (row < 0 || row >= d_->rows || col < 0 || col >= fieldCount())
        throw DbError(
            QCoreApplication::translate("db", "Linha %1, coluna %2 fora do resultado.").arg(row).arg(col),
            QString(), sql_);
    return d_->fieldAt(row, col);
}

QVariant Query::cell(int row, int col) const
{
    if (row < 0 || row >= d_->rows || col < 0 || col >= fieldCount())
        throw DbError(
            QCoreApplication::translate("db", "Linha %1, coluna %2 fora do resultado.").arg(row).arg(col),
            QString(), sql_);
    return d_->cellAt(row, col);
}

// ---- rows kept after the query ------------------------------------------------------------

struct Rows::State {
    pq::Result result;
    QStringList names;
    std::vector<unsigned> oids;
    std::vector<Type> types;
    std::vector<QVariant> nulls;
    detail::DateStyle dateStyle;
    detail::StampCache stamps; // keys point into result: declared after it, so it goes first
    int rows = 0;
};

Rows::Rows()
    : d_(std::make_shared<State>())
{
}

int Rows::rowCount() const { return d_->rows; }

int Rows::fieldCount() const { return int(d_->names.size()); }

const QStringList& Rows::fieldNames() const { return d_->names; }

// Rows checks no ranges; the caller keeps row and column in range.
Type Rows::fieldType(int col) const { return d_->types[size_t(col)]; }

bool Rows::isNull(int row, int col) const { return d_->result.isNull(row, col); }

QVariant Rows::cell(int row, int col) const
{
    // Rows keeps no last-value cache, so each call decodes the text; only the time stamp cache
    // carries over between calls.
    if (d_->result.isNull(row, col))
        return d_->nulls[size_t(col)];
    return detail::decode(d_->oids[size_t(col)], d_->result.text(row, col), d_->result.length(row, col),
        d_->dateStyle, &d_->stamps);
}

QByteArrayView Rows::text(int row, int col) const
{
    if (d_->result.isNull(row, col))
        return {};
    // The view points into the result, which lives as long as any copy of this Rows.
    return QByteArrayView(d_->result.text(row, col), d_->result.length(row, col));
}

Rows Query::takeRows()
{
    // A query that is not open gives empty Rows: no rows and no columns.
    Rows out;
    Rows::State& s = *out.d_;
    if (d_->open) {
        d_->stamps.values.clear(); // its keys point into the result that moves
        for (const QString& name : d_->names)
            s.names << name;
        s.oids = d_->oids;
        s.types = d_->types;
        s.nulls = d_->nulls;
        s.dateStyle = d_->dateStyle;
        s.rows = d_->rows;
        s.result = std::move(d_->result);
    }
    // close() drops what is left of the result but keeps the binds, so the query can run again.
    close();
    return out;
}

} // namespace db
