/*
 * Keeps the rows of a query in RecordList, reachable by field name in any case, shown in an order
 * that sort changes, with edited cells laid over the loaded values. formatCell turns a cell into
 * grid text using Brazilian Portuguese number forms. HistoryTableModel shows a chosen set of a
 * history list's rows as a flat table whose check-mark column is the only editable one.
 * ScheduleModel shows a schedule list as a tree: a schedule row gets one detail child when history
 * rows share its CHAVE text. Both models hold raw pointers to their lists, and
 * ScheduleModel::reload must run after the lists are loaded. ScheduleTreeView shares its width
 * among the visible columns by their weights.
 */
#include "labels/InternalLabelModels.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "shell/CheckMarks.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstring>

// ---- RecordList ---------------------------------------------------------------------------

void RecordList::load(db::Query& query)
{
    // Clearing first drops the field index, order and edits of an earlier load, so none of them
    // carries over to the new rows.
    clear();
    rows_ = query.takeRows();
    const QStringList& names = rows_.fieldNames();
    // Names are stored upper-cased, so fieldIndex matches any case; of two names that differ only
    // by case, the later position is the one kept.
    for (int c = 0; c < names.size(); ++c)
        index_.insert(names[c].toUpper(), c);
    // The order starts as the identity, so display row r reads source row r until sort is called.
    order_.resize(size_t(rows_.rowCount()));
    for (size_t r = 0; r < order_.size(); ++r)
        order_[r] = int(r);
    open_ = true;
}

void RecordList::clear()
{
    open_ = false;
    rows_ = db::Rows();
    index_.clear();
    order_.clear();
    edits_.clear();
}

int RecordList::fieldIndex(const QString& name) const { return index_.value(name.toUpper(), -1); }

QVariant RecordList::value(int row, const QString& name) const
{
    const int f = fieldIndex(name);
    if (f < 0)
        throw app::Error(
            QCoreApplication::translate("InternalLabelModels", "Campo %1 não encontrado!").arg(name));
    return value(row, f);
}

QVariant RecordList::value(int row, int field) const
{
    // row is a display row and is mapped through order_ to its source row; it must lie in [0,
    // size), and nothing here checks that.
    const int source = order_[size_t(row)];
    // The map lookup is skipped while nothing has been edited.
    if (!edits_.empty()) {
        const auto edited = edits_.find(cellKey(source, field));
        if (edited != edits_.end())
            return edited->second;
    }
    return rows_.cell(source, field);
}

void RecordList::setValue(int row, int field, const QVariant& value)
{
    // The edit is keyed by the source row, so it stays with its row across later sorts.
    edits_[cellKey(order_[size_t(row)], field)] = value;
}

namespace {

// A sort key's value of one row, read once before sorting (small: a list's keys are read into
// one block).
struct KeyValue {
    // Only the member that kind names is meaningful; text is not owned and points either into the
    // loaded rows or into the store that sort keeps.
    union {
        qint64 i;
        double d;
        const char* text; // Text: UTF-8, whose byte order is code point order
    } v = { 0 };
    qint32 length = 0; // of text
    // Null is the default, so a value that is never filled in sorts as a null.
    enum Kind : quint8 { Integer, Real, Text, Null } kind = Null;
};

// Three-way result of -1, 0 or 1 with this order: numbers, then texts, then nulls. An Integer and
// a Real are compared as doubles, so Integer 3 against Real 2.5 compares 3.0 > 2.5 and gives 1.
int compareKeyValues(const KeyValue& a, const KeyValue& b)
{
    // Nulls sort as the highest values, as the server sorts them.
    if (a.kind == KeyValue::Null || b.kind == KeyValue::Null)
        return a.kind == b.kind ? 0 : a.kind == KeyValue::Null ? 1 : -1;
    // Two integers are compared exactly, which keeps large millisecond stamps from being rounded
    // through double.
    if (a.kind == KeyValue::Integer && b.kind == KeyValue::Integer)
        return a.v.i < b.v.i ? -1 : a.v.i > b.v.i;
    if (a.kind != KeyValue::Text && b.kind != KeyValue::Text) {
        const double x = a.kind == KeyValue::Integer ? double(a.v.i) : a.v.d;
        const double y = b.kind == KeyValue::Integer ? double(b.v.i) : b.v.d;
        return x < y ? -1 : x > y;
    }
    if (a.kind != b.kind) // a number against a text: numbers first
        return a.kind == KeyValue::Text ? 1 : -1;
    // Texts are compared bytewise over the shorter length, and then the shorter text comes first:
    // "AB" < "ABC".
    const int c = std::memcmp(a.v.text, b.v.text, size_t(std::min(a.length, b.length)));
    return c != 0 ? (c < 0 ? -1 : 1) : a.length < b.length ? -1 : a.length > b.length;
}

// A typed value as a sort key; texts (and anything else) by their UTF-8 form, kept in store.
KeyValue keyOf(const QVariant& x, std::vector<QByteArray>& store)
{
    KeyValue v;
    if (x.isNull())
        return v;
    switch (x.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        v.kind = KeyValue::Integer;
        v.v.i = x.toLongLong();
        return v;
    case QMetaType::QDateTime: {
        // By the clock, as the server compares time stamps (and without the time zone look-up
        // that converting to UTC costs).
        const QDateTime t = x.toDateTime();
        v.kind = KeyValue::Integer;
        // Milliseconds on one scale: Julian day 2460000 at 00:00:01 gives 2460000 × 86400000 +
        // 1000 = 212544000001000, well within qint64.
        v.v.i = t.date().toJulianDay() * 86400000 + t.time().msecsSinceStartOfDay();
        return v;
    }
    case QMetaType::QDate:
        v.kind = KeyValue::Integer;
        // A date counts as midnight on the same scale, so dates and date-times sort together.
        v.v.i = x.toDate().toJulianDay() * 86400000;
        return v;
    default:
        break;
    }
    // Doubles, floats, unsigned and short values become Real keys.
    if (isNumber(x)) {
        v.kind = KeyValue::Real;
        v.v.d = x.toDouble();
        return v;
    }
    // The bytes go into store because v.text points into them; they must outlive the sort.
    store.push_back(x.toString().toUtf8());
    v.kind = KeyValue::Text;
    v.v.text = store.back().constData();
    v.length = qint32(store.back().size());
    return v;
}

} // namespace

// Reads every key of every row once into a table, then stable-sorts order_, which holds source
// rows. Rows whose keys are all equal keep their current display order. With no keys, nothing
// moves.
void RecordList::sort(const std::vector<SortKey>& keys)
{
    const int rows = rows_.rowCount();
    const size_t width = keys.size();
    // Key k of source row r is at r × width + k.
    std::vector<KeyValue> values(width * size_t(rows)); // row by row, the keys of a row together
    std::vector<bool> descending;
    std::vector<QByteArray> store; // texts of edited values (QByteArray keeps its data when moved)
    for (size_t k = 0; k < width; ++k) {
        const int f = fieldIndex(keys[k].field);
        // An unknown field throws before anything is reordered, so the order stays as it was.
        if (f < 0)
            throw app::Error(QCoreApplication::translate("InternalLabelModels", "Campo %1 não encontrado!")
                                 .arg(keys[k].field));
        const bool text = rows_.fieldType(f) == db::Type::Text;
        for (int r = 0; r < rows; ++r) {
            KeyValue& v = values[size_t(r) * width + k];
            // An edited cell overrides the loaded value and goes through keyOf like any other
            // typed value.
            const auto edited = edits_.empty() ? edits_.end() : edits_.find(cellKey(r, f));
            if (edited != edits_.end()) {
                v = keyOf(edited->second, store);
            } else if (text) {
                // An unedited text cell is read as a view into the loaded rows, with no copy; a
                // null cell stays a Null key.
                if (!rows_.isNull(r, f)) {
                    const QByteArrayView t = rows_.text(r, f);
                    v.kind = KeyValue::Text;
                    v.v.text = t.data();
                    v.length = qint32(t.size());
                }
            } else {
                v = keyOf(rows_.cell(r, f), store);
            }
        }
        descending.push_back(keys[k].descending);
    }
    std::stable_sort(order_.begin(), order_.end(), [&](int x, int y) {
        const KeyValue* a = &values[size_t(x) * width];
        const KeyValue* b = &values[size_t(y) * width];
        for (size_t k = 0; k < width; ++k) {
            const int c = compareKeyValues(a[k], b[k]);
            if (c != 0)
                return descending[k] ? c > 0 : c < 0;
        }
        return false;
    });
}

// ---- formats ------------------------------------------------------------------------------

bool isNumber(const QVariant& v)
{
    // Only these types count as numbers; a bool or a QString holding digits is not one.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

namespace {

const QLocale& brazil()
{
    // One locale object, built on first use and then shared.
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QString plainNumber(const QVariant& v)
{
    const double d = v.toDouble();
    if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float)
        return QString::number(v.toLongLong());
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e18)
        return QString::number(qlonglong(d));
    QLocale l = brazil();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(d, 'f', QLocale::FloatingPointShortest);
}

} // namespace

QString formatCell(const QVariant& value, CellFormat format)
{
    // A null cell is empty text whatever its format.
    if (value.isNull())
        return {};
    switch (format) {
    // The check column shows no text; its state comes through the check-state role.
    case CellFormat::Check:
        return {};
    case CellFormat::Pending:
        // Shows the word only when the value equals 1; any other value leaves the cell blank.
        return value.toDouble() == 1 ? QCoreApplication::translate("InternalLabelModels", "Pendente")
                                     : QString();
    case CellFormat::Count:
        if (isNumber(value))
            return brazil().toString(qlonglong(std::llround(value.toDouble())));
        return value.toString();
    case CellFormat::Number:
        return isNumber(value) ? plainNumber(value) : value.toString();
    case CellFormat::Date:
    case CellFormat::DateTime: {
        // A QDate prints as a date under both Date and DateTime.
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (value.typeId() != QMetaType::QDateTime)
            return value.toString();
        const QDateTime dt = value.toDateTime();
        // A Date column shows the time whenever it is not exactly midnight, so 10:30 prints as
        // "dd/MM/yyyy 10:30:00".
        if (format == CellFormat::Date && dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case CellFormat::Text:
        break;
    }
    // Text follows the same rule as Number for numeric values.
    return isNumber(value) ? plainNumber(value) : value.toString();
}

namespace {

QVariant alignmentOf(CellFormat format)
{
    switch (format) {
    case CellFormat::Number:
    case CellFormat::Count:
        // Returned as an int because the alignment role carries the flags that way.
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case CellFormat::Check:
        return int(Qt::AlignCenter);
    default:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// One field position per column, with -1 where the list has no such field; the models show such
// cells as empty.
QVector<int> fieldPositions(const RecordList& list, const std::vector<GridColumn>& columns)
{
    QVector<int> out;
    out.reserve(int(columns.size()));
    for (const GridColumn& c : columns)
        out << list.fieldIndex(c.field);
    return out;
}

} // namespace

// ---- HistoryTableModel --------------------------------------------------------------------

const std::vector<GridColumn>& HistoryTableModel::columns()
{
    // Each entry holds a caption to translate, the field, the format and a width weight; the
    // weight-0 column carries the row id.
    static const std::vector<GridColumn> c = {
        { "..", QStringLiteral("SELECIONADO"), CellFormat::Check, 3 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Data Emissão"), QStringLiteral("DATA"),
            CellFormat::DateTime, 14 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Usuário"), QStringLiteral("USUARIO_IMPRESSAO"),
            CellFormat::Text, 12 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Quantidade Emitida"),
            QStringLiteral("QUANTIDADE_EMITIDA"), CellFormat::Count, 10 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Layout Etiqueta"), QStringLiteral("ID_LAYOUT_EXP"),
            CellFormat::Number, 10 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Estação Trabalho"), QStringLiteral("ESTACAO_TRABALHO"),
            CellFormat::Text, 12 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Cód. Bar Interna"), QStringLiteral("CODIGO_BARRA"),
            CellFormat::Text, 18 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Etiqueta Testeira"), QStringLiteral("NUMERO_CAIXA"),
            CellFormat::Number, 12 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Situação"), QStringLiteral("PENDENTE"),
            CellFormat::Pending, 8 },
        { "ID_ETIQUETA_INTERNA", QStringLiteral("ID_ETIQUETA_INTERNA"), CellFormat::Number, 0 },
    };
    return c;
}

// rows lists the history list's display rows that this table shows. Field positions are resolved
// once here against the list's current fields.
HistoryTableModel::HistoryTableModel(RecordList* history, QVector<int> rows, QObject* parent)
    : QAbstractTableModel(parent)
    , history_(history)
    , rows_(std::move(rows))
    , fields_(fieldPositions(*history, columns()))
{
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const GridColumn& col = columns()[size_t(index.column())];
    const int field = fields_[index.column()];
    const int row = rows_[index.row()];
    // A table lives until the grid drops it after a refresh; rows past the new list show nothing.
    const QVariant v = field < 0 || row >= history_->size() ? QVariant() : history_->value(row, field);
    switch (role) {
    case Qt::DisplayRole:
        return formatCell(v, col.format);
    case Qt::CheckStateRole:
        if (col.format == CellFormat::Check)
            return checkmarks::stateOf(v);
        return {};
    case Qt::TextAlignmentRole:
        return alignmentOf(col.format);
    case Qt::EditRole:
        return v;
    default:
        return {};
    }
}

bool HistoryTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the selected-marks column takes edits, and only when its field exists and the row is
    // still inside the history list.
    if (!index.isValid() || index.column() != SelectedColumn || fields_[SelectedColumn] < 0
        || rows_[index.row()] >= history_->size())
        return false;
    // A value or role that gives no mark is rejected.
    const std::optional<qlonglong> mark = checkmarks::markOf(value, role);
    if (!mark)
        return false;
    // The mark goes into the RecordList's edit overlay, not into the loaded rows, so it also shows
    // in sorts and in any other model reading that list.
    history_->setValue(rows_[index.row()], fields_[SelectedColumn], *mark);
    Q_EMIT dataChanged(index, index, { Qt::CheckStateRole, Qt::EditRole });
    return true;
}

Qt::ItemFlags HistoryTableModel::flags(const QModelIndex& index) const
{
    return checkmarks::flagsOf(index, index.column() == SelectedColumn);
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < int(columns().size()))
        return QCoreApplication::translate("InternalLabelModels", columns()[size_t(section)].caption);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Repaints the whole check column, for marks that changed in the list without going through this
// model's setData.
void HistoryTableModel::marksChanged()
{
    if (!rows_.isEmpty())
        Q_EMIT dataChanged(index(0, SelectedColumn), index(int(rows_.size()) - 1, SelectedColumn),
            { Qt::CheckStateRole, Qt::EditRole });
}

// ---- ScheduleModel ------------------------------------------------------------------------

const std::vector<GridColumn>& ScheduleModel::columns()
{
    static const std::vector<GridColumn> c = {
        { QT_TRANSLATE_NOOP("InternalLabelModels", "O.P"), QStringLiteral("ID_TABELA_PCP"),
            CellFormat::Number, 6 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Código"), QStringLiteral("CODIGO_PRODUTO"),
            CellFormat::Text, 7 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Descrição"), QStringLiteral("DESC_PRODUTO"),
            CellFormat::Text, 18 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Contrato"), QStringLiteral("CONTRATO"), CellFormat::Text,
            8 },
        { "", QStringLiteral("SHIPPING_MARKS"), CellFormat::Text, 8 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "País"), QStringLiteral("DESC_PAIS"), CellFormat::Text,
            8 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Data Produção"), QStringLiteral("DATA_PRODUCAO"),
            CellFormat::Date, 8 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Data Etiqueta"), QStringLiteral("DATA_ETIQUETA"),
            CellFormat::Date, 8 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Data Abate"), QStringLiteral("DATA_ABATE"),
            CellFormat::Date, 8 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Layout Etq"), QStringLiteral("ID_LAYOUT_ETQ_INTERNA"),
            CellFormat::Number, 5 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Descrição da Etiqueta"),
            QStringLiteral("DESCRICAO_ETIQUETA"), CellFormat::Text, 14 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Observação"), QStringLiteral("OBSERVACAO"),
            CellFormat::Text, 14 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Imagem"), QStringLiteral("DESC_IMAGEM"), CellFormat::Text,
            8 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Etq. Previstas"),
            QStringLiteral("QTDE_ETIQUETA_PREVISTA"), CellFormat::Number, 6 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Etq. Impressas"),
            QStringLiteral("QTDE_ETIQUETA_IMPRESSAS"), CellFormat::Count, 6 },
        { QT_TRANSLATE_NOOP("InternalLabelModels", "Etq. Pendentes"),
            QStringLiteral("QTDE_ETIQUETA_PENDENTES"), CellFormat::Count, 6 },
    };
    return c;
}

// Matches the field name in any case; -1 when no column has that field.
int ScheduleModel::columnOf(const QString& field)
{
    const auto& c = columns();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

ScheduleModel::ScheduleModel(RecordList* schedule, RecordList* history, QObject* parent)
    : QAbstractItemModel(parent)
    , schedule_(schedule)
    , history_(history)
{
    // Until reload, no column has a field, and keys_ is empty, so the model has no rows.
    fields_.fill(-1, int(columns().size()));
}

void ScheduleModel::reload()
{
    // The reset makes views drop every index taken before the lists changed.
    beginResetModel();
    fields_ = fieldPositions(*schedule_, columns());
    keys_.clear();
    byKey_.clear();
    const int scheduleKey = schedule_->fieldIndex(QStringLiteral("CHAVE"));
    keys_.reserve(schedule_->size());
    for (int r = 0; r < schedule_->size(); ++r)
        keys_ << (scheduleKey < 0 ? QString() : schedule_->value(r, scheduleKey).toString());
    const int historyKey = history_->fieldIndex(QStringLiteral("CHAVE"));
    if (historyKey >= 0)
        for (int r = 0; r < history_->size(); ++r)
            byKey_[history_->value(r, historyKey).toString()] << r;
    endResetModel();
}

QVector<int> ScheduleModel::historyRowsOf(int scheduleRow) const
{
    if (scheduleRow < 0 || scheduleRow >= keys_.size())
        return {};
    // A key that has no history gives an empty vector.
    return byKey_.value(keys_[scheduleRow]);
}

void ScheduleModel::setDetailMetrics(int rowHeight, int headerHeight, int lineHeight, int frame)
{
    rowHeight_ = rowHeight;
    headerHeight_ = headerHeight;
    lineHeight_ = lineHeight;
    frame_ = frame;
}

QModelIndex ScheduleModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= columnCount() || row < 0)
        return {};
    if (!parent.isValid())
        return row < keys_.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // Only column 0 of a schedule row has children; detail rows have none.
    if (isDetail(parent) || parent.column() != 0 || row >= rowCount(parent))
        return {};
    // A top-level index has internal id 0, and a detail row has its parent's row + 1: the detail
    // of schedule row 4 carries 5, which parent() turns back into row 4.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex ScheduleModel::parent(const QModelIndex& child) const
{
    if (!isDetail(child))
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int ScheduleModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(keys_.size());
    if (isDetail(parent) || parent.column() != 0)
        return 0;
    // At most one detail row per schedule row; that row stands for all of its history lines.
    return byKey_.contains(keys_.value(parent.row())) ? 1 : 0;
}

int ScheduleModel::columnCount(const QModelIndex&) const { return int(columns().size()); }

QVariant ScheduleModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (isDetail(index)) {
        if (role != Qt::SizeHintRole)
            return {};
        const int lines = int(historyRowsOf(int(index.internalId() - 1)).size());
        // Header, plus at most MaxDetailLines lines, plus the frame: header 20, 3 lines of 18 and
        // frame 4 give 20 + 54 + 4 = 78.
        return QSize(1, headerHeight_ + std::min(lines, int(MaxDetailLines)) * lineHeight_ + frame_);
    }
    const GridColumn& col = columns()[size_t(index.column())];
    const int field = fields_.value(index.column(), -1);
    if (role == Qt::SizeHintRole) // one text line: no text layout for thousands of rows
        return QSize(1, rowHeight_);
    // A column with no field, or a row past the current list, shows nothing.
    if (field < 0 || index.row() >= schedule_->size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return formatCell(schedule_->value(index.row(), field), col.format);
    case Qt::EditRole:
        return schedule_->value(index.row(), field);

    case Qt::TextAlignmentRole:
        return alignmentOf(col.format);
    default:
        return {};
    }
}

Qt::ItemFlags ScheduleModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Detail rows are enabled but cannot be selected.
    if (isDetail(index))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant ScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return QCoreApplication::translate("InternalLabelModels", columns()[size_t(section)].caption);
    return QAbstractItemModel::headerData(section, orientation, role);
}

// ---- ScheduleTreeView ---------------------------------------------------------------------

void ScheduleTreeView::fitColumns()
{
    const auto& cols = ScheduleModel::columns();
    // Only when the model has exactly these columns, since the weights are indexed by column.
    if (!model() || model()->columnCount() != int(cols.size()))
        return;
    int total = 0, last = -1;
    for (size_t i = 0; i < cols.size(); ++i)
        if (!isColumnHidden(int(i))) {
            total += cols[i].weight;
            last = int(i);
        }
    if (total == 0)
        return;
    // The first column also holds the expand marks.
    const int width = viewport()->width() - indentation();
    int used = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        if (isColumnHidden(int(i)))
            continue;
        // Each visible column gets width × weight / total with integer division, and the last one
        // takes what is left (at least 20), so rounding losses land there. With width 1000 and
        // weights 6, 7, 18 (total 31), that gives 193, 225 and 1000 − 418 = 582.
        const int w = int(i) == last ? std::max(width - used, 20) : width * cols[i].weight / total;
        // Column 0 gets the indentation added back, because it was taken off the width shared by
        // the weights.
        setColumnWidth(int(i), i == 0 ? w + indentation() : w);
        used += w;
    }
}

void ScheduleTreeView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // Columns are refitted after every resize, so the weights keep filling the viewport.
    fitColumns();
}
