#include "output/U_EtiquetaZPL.h"

#include "output/PrinterTransport.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "shell/Globals.h"
#include "shell/SharedRoutines.h"
#include "shell/Text.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

const QString kAlias = QStringLiteral("Data_Base");

QString formatDateTime(const QDateTime& dt) { return dt.isValid() ? shell::dateTimeToText(dt) : QString(); }

// The value converted for binding as the given type code; false when it cannot be.
bool convertForBinding(const QVariant& value, quint8 code, QVariant& out, db::Type& type)
{
    out = QVariant();
    switch (code) {
    case TIPO_DADOS_TEXTO:
        type = db::Type::Text;
        if (!value.isNull())
            out = value.typeId() == QMetaType::QString ? value.toString() : ColumnText(value);
        return true;
    case TIPO_DADOS_INTEIRO: {
        type = db::Type::Integer;
        if (value.isNull())
            return true;
        bool ok = false;
        qlonglong v = 0;
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            if (!std::isfinite(value.toDouble()))
                return false;
            v = std::llround(value.toDouble());
            ok = true;
            break;
        case QMetaType::QString:
            v = value.toString().trimmed().toLongLong(&ok);
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            return false;
        default:
            v = value.toLongLong(&ok);
        }
        if (!ok)
            return false;
        out = v;
        return true;
    }
    case TIPO_DADOS_REAL: {
        type = db::Type::Float;
        if (value.isNull())
            return true;
        bool ok = false;
        double v = 0;
        switch (value.typeId()) {
        case QMetaType::QString: {
            v = shell::textToFloat(value.toString(), std::numeric_limits<double>::quiet_NaN());
            ok = !std::isnan(v);
            break;
        }
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            return false;
        default:
            v = value.toDouble(&ok);
        }
        if (!ok)
            return false;
        out = v;
        return true;
    }
    case TIPO_DADOS_DATA_HORA: {
        type = db::Type::DateTime;
        if (value.isNull())
            return true;
        QDateTime dt;
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            dt = value.toDateTime();
            if (!dt.isValid())
                return true; // an unset date-time binds NULL
            break;
        case QMetaType::QDate:
            dt = value.toDate().startOfDay();
            break;
        case QMetaType::QString: {
            const QString s = value.toString().trimmed();
            const shell::FormatSettings& f = shell::formatSettings();
            dt = QDateTime::fromString(s, f.shortDateFormat + QLatin1Char(' ') + f.longTimeFormat);
            if (!dt.isValid())
                dt = QDate::fromString(s, f.shortDateFormat).startOfDay();
            if (!dt.isValid())
                dt = QDateTime::fromString(s, Qt::ISODate);
            break;
        }
        default: {
            // a number counts days since 30 December 1899, the fraction being the time of day
            bool ok = false;
            const double days = value.toDouble(&ok);
            if (!ok || !std::isfinite(days))
                return false;
            dt = QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                     .addMSecs(static_cast<qint64>(std::llround(days * 86400000.0)));
        }
        }
        if (!dt.isValid())
            return false;
        out = dt;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// ---- TParametrosEtiquetaList ------------------------------------------------------------------

int TParametrosEtiquetaList::Add(PParametrosEtiqueta value)
{
    items_.emplace_back(value);
    return Count() - 1;
}

int TParametrosEtiquetaList::Add(const QString& nome, const QVariant& valor, quint8 tipoDados)
{
    return Add(new TParametrosEtiqueta { nome, valor, tipoDados });
}

PParametrosEtiqueta TParametrosEtiquetaList::Get(int index) const
{
    return items_.at(static_cast<size_t>(index)).get();
}

PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString& name) const
{
    const QString wanted = name.toUpper();
    for (const auto& item : items_)
        if (item->nome.toUpper() == wanted)
            return item.get();
    return nullptr;
}

// ---- template filling -------------------------------------------------------------------------

QString LayoutIdText(double layoutId) { return text::displayNumber(layoutId); }

QString ColumnText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return text::displayNumber(value.toDouble());
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(shell::formatSettings().shortDateFormat);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QString FillLabelTemplate(const QString& labelTemplate, const QList<QPair<QString, QString>>& columns)
{
    QString label = labelTemplate;
    for (const auto& [name, text] : columns) {
        const QString plain = QStringLiteral("<<") + name + QStringLiteral(">>");
        if (label.contains(plain, Qt::CaseSensitive))
            label.replace(plain, text, Qt::CaseInsensitive);
        const QString unicode = QStringLiteral("<<UNICODE ") + name + QStringLiteral(">>");
        if (label.contains(unicode, Qt::CaseSensitive))
            label.replace(unicode, DecodeUnicodeHex(text.toLatin1()), Qt::CaseInsensitive);
    }
    return label;
}

// ---- FillAndPrintLayout -----------------------------------------------------------------------

std::shared_ptr<const PreparedLayout> PrepareLayout(double layoutId)
{
    auto prepared = std::make_shared<PreparedLayout>();
    prepared->id = layoutId;
    const QString id = LayoutIdText(layoutId);

    // 1. Printer resolution of this company and workstation ("1" when not configured).
    QString resolution = QStringLiteral("1");
    {
        db::Query q(kAlias,
            QStringLiteral("SELECT /*PRG #8214*/ RESOLUCAO_IMPRESSORA_ZEBRA FROM VELOX_PCP.PARAMETRO_BALANCA "
                           "WHERE CODIGO_EMPRESA = velox.pkg_velox_get_empresa() AND ESTACAO = :estacao"));
        q.bindText(QStringLiteral("estacao"), GetTerminalName());
        q.open();
        if (!q.eof())
            resolution = ColumnText(q.field(0).value());
    }

    // 2. The layout.
    QString zpl203, zpl300, zpl600;
    {
        db::Query q(kAlias,
            QStringLiteral(
                "SELECT /*PRG #8214*/ SQL, LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300dpi, LAYOUT_ETIQUETA_600dpi "
                "FROM VELOX_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP AND NOVO_LAYOUT = 1"));
        q.bindFloat(QStringLiteral("ID_LAYOUT_EXP"), layoutId);
        q.open();
        if (q.eof())
            throw app::Error(
                QCoreApplication::translate("EtiquetaZPL", "Layout Etiqueta (%1) não localizado. Por favor verifique.").arg(id));
        prepared->sql = q.field(QStringLiteral("SQL")).toString();
        zpl203 = q.field(QStringLiteral("LAYOUT_ETIQUETA")).toString();
        zpl300 = q.field(QStringLiteral("LAYOUT_ETIQUETA_300dpi")).toString();
        zpl600 = q.field(QStringLiteral("LAYOUT_ETIQUETA_600dpi")).toString();
    }

    // 3. Checks; the layout's own statement must be filled in even when a fixed one is given.
    if (text::trimBlanks(prepared->sql).isEmpty())
        throw app::Error(
            QCoreApplication::translate("EtiquetaZPL", "O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique.")
                .arg(id));
    const auto emptyTemplate = [&](const QString& dpi) {
        return app::Error(
            QCoreApplication::translate("EtiquetaZPL", "O campo Código ZPL %1 do Layout Etiqueta (%2) está vazio. Por favor verifique.")
                .arg(dpi, id));
    };
    if (resolution == QLatin1String("1") && text::trimBlanks(zpl203).isEmpty())
        throw emptyTemplate(QStringLiteral("203 dpi"));
    if (resolution == QLatin1String("2") && text::trimBlanks(zpl300).isEmpty())
        throw emptyTemplate(QStringLiteral("300 dpi"));
    if (resolution == QLatin1String("3") && text::trimBlanks(zpl600).isEmpty())
        throw emptyTemplate(QStringLiteral("600 dpi"));

    // 4. Template (untrimmed).
    if (resolution == QLatin1String("1"))
        prepared->labelTemplate = zpl203;
    else if (resolution == QLatin1String("2"))
        prepared->labelTemplate = zpl300;
    else if (resolution == QLatin1String("3"))
        prepared->labelTemplate = zpl600;
    prepared->parameters = db::parseBinds(prepared->sql).names;
    return prepared;
}

bool FillAndPrintLayout(
    const TParametrosEtiquetaList& list, const QString& port, const QString& fixedSql, double layoutId)
{
    return FillAndPrintLayout(list, port, fixedSql, *PrepareLayout(layoutId));
}

bool FillAndPrintLayout(const TParametrosEtiquetaList& list, const QString& port, const QString& fixedSql,
    const PreparedLayout& layout)
{
    const double layoutId = layout.id;
    const QString id = LayoutIdText(layoutId);
    const QString& layoutSql = layout.sql;
    const QString& labelTemplate = layout.labelTemplate;
    const QString statement = text::trimBlanks(fixedSql).isEmpty() ? layoutSql : fixedSql;

    db::Query data(kAlias, statement);
    const QStringList names = statement == layoutSql ? layout.parameters : data.paramNames();

    // 5. Every parameter of the statement must be supplied by the printing routine.
    for (const QString& name : names)
        if (!list.GetParam(name))
            throw app::Error(QCoreApplication::translate("EtiquetaZPL", "Parâmetro (%1) informado no SQL do Layout de Etiqueta (%2) não "
                                            "previsto na Rotina de Impressão")
                                 .arg(name, id));

    // 6. Binding, always as bind values.
    for (const QString& name : names) {
        const TParametrosEtiqueta* p = list.GetParam(name);
        QVariant value;
        db::Type type = db::Type::Text;
        bool ok = convertForBinding(p->valor, p->tipoDados, value, type);
        if (ok) {
            try {
                data.bind(name, value, type);
            } catch (const std::exception&) {
                ok = false;
            }
        }
        if (!ok)
            throw app::Error(
                QCoreApplication::translate("EtiquetaZPL", "Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3")
                    .arg(name, ColumnText(p->valor), QString::number(p->tipoDados)));
    }

    // 7. One label per row.
    data.open();
    const int columns = data.fieldCount();
    QList<QPair<QString, QString>> values;
    values.reserve(columns);
    for (; !data.eof(); data.next()) {
        values.clear();
        for (int c = 0; c < columns; ++c)
            values.append({ data.fieldName(c), ColumnText(data.field(c).value()) });
        const QString label = FillLabelTemplate(labelTemplate, values);
        if (!text::trimBlanks(label).isEmpty())
            SendTextToPort(label, port);
        MarkLayoutUsed(kAlias, layoutId);
    }
    return true;
}
