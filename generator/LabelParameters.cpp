/*
 * Builds the bind values a layout statement asks for from one label job, using one static table in
 * which each name has an optional maker for new layouts and one for classic layouts. Both entry
 * points walk the table in order and skip names the statement does not use. They then run the
 * matching maker against a per-call Context and put the row's name on the result. The Context runs
 * each database look-up at most once per call, and only when a requested row needs it. A name may
 * appear in more than one row (EMPRESA); a new-layout maker returning code 0 means "not for this
 * job".
 */
#include "generator/LabelParameters.h"

#include "generator/TEtiqueta.h"
#include "output/U_EtiquetaZPL.h"
#include "shell/SharedRoutines.h"

#include <functional>
#include <optional>

namespace {

// Values that need the database, looked up once and only when asked for.
class Context {
public:
    // Keeps only a reference to the job, so the job must outlive the Context; each entry point
    // creates one on its stack for the length of a single call.
    Context(const TEtiqueta& job, qint32 internalCount)
        : job(job)
        , internalCount(internalCount)
    {
    }

    const TEtiqueta& job;
    const qint32 internalCount;

    // ID_PARAMETRO_BALANCA of this workstation's scale settings.
    const QVariant& machine()
    {
        // The optional tells "not looked up yet" apart from a null answer, so a workstation with
        // no scale row is queried once per call, not once per row that asks.
        if (!machine_)
            machine_ = LookupValue(QStringLiteral("VELOX_PCP.PARAMETRO_BALANCA"),
                QStringLiteral("ID_PARAMETRO_BALANCA"), QStringLiteral("upper(ESTACAO)"), QString(),
                GetTerminalName().toUpper());
        return *machine_;
    }
    // The company of the job's production line; null when the job has no line or the line none.
    const QVariant& lineCompany()
    {
        // A job without a line (idLinhaProducao 0) gets null without a query; either result is
        // cached in the same way as machine().
        if (!lineCompany_)
            lineCompany_ = job.idLinhaProducao != 0
                ? LookupValue(QStringLiteral("VELOX_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                    QStringLiteral("ID_LINHA_PRODUCAO"), QString(), job.idLinhaProducao)
                : QVariant();
        return *lineCompany_;
    }
    const QVariant& connectedCompany()
    {
        // Cached on first use like the others; only EMPRESA_CONECTADA reads it.
        if (!connectedCompany_)
            connectedCompany_ = GetCurrentCompany();
        return *connectedCompany_;
    }
    // New layouts: the line's company when the job has a line (null stays null), else the job's.
    QVariant companyNew() { return job.idLinhaProducao != 0 ? lineCompany() : job.codigoEmpresa; }
    // Classic layouts: the line's company, then the job's when that is still empty.
    QVariant companyClassic()
    {
        // Example: the line's company is null and the job's is 5, so the result is 5; if the
        // line's is 3, the result is 3. companyNew would return null in the first case.
        const QVariant line = lineCompany();
        return line.isNull() ? job.codigoEmpresa : line;
    }

private:
    // Look-up caches, each empty until its accessor first runs within this Context.
    std::optional<QVariant> machine_, lineCompany_, connectedCompany_;
};

using NewValue = std::function<NewLayoutParameter(Context&)>;
using ClassicValue = std::function<ClassicLayoutParameter(Context&)>;

// A recognised bind name with its makers; an empty maker leaves the name out for that kind of
// layout even when the statement uses it.
struct Row {
    QString name;
    NewValue newLayout; // empty: not supplied to new layouts
    ClassicValue classic; // empty: not supplied to classic layouts
};

// Wraps a value function into a new-layout maker with a fixed type code; the name is left empty
// and is filled in from the row by NewLayoutLabelParameters.
NewValue n(quint8 code, std::function<QVariant(Context&)> value)
{
    return [code, value](Context& c) { return NewLayoutParameter { QString(), code, value(c) }; };
}
// Classic counterpart of n: a fixed bind type instead of a code, and the name is again filled in
// by the caller.
ClassicValue k(db::Type type, std::function<QVariant(Context&)> value)
{
    return [type, value](Context& c) { return ClassicLayoutParameter { QString(), type, value(c) }; };
}

// Turns an invalid date-time into a null QVariant, so an unset date binds as null rather than as
// an invalid value.
QVariant dateTime(const QDateTime& dt) { return dt.isValid() ? QVariant(dt) : QVariant(); }

// The table of recognised names, in order. Codes: 1 text, 3 integer, 6 floating point, 11 date.
const std::vector<Row>& table()
{
    using T = db::Type;
    // Built once, on the first call, as a function-local static; the lambdas capture nothing, so
    // one table serves every call and thread, and per-job state lives only in the Context. Output
    // order follows row order.
    static const std::vector<Row> rows = {
        { QStringLiteral("ID_LOTE_ENTRADA"), n(6, [](Context& c) { return c.job.idLoteEntrada; }),
            k(T::Float, [](Context& c) { return c.job.idLoteEntrada; }) },
        { QStringLiteral("NUMERO_CAIXA"), n(1, [](Context& c) { return QVariant(c.job.numeroCaixa); }),
            k(T::Text, [](Context& c) { return QVariant(c.job.numeroCaixa); }) },
        { QStringLiteral("ID_IDIOMA"), n(6, [](Context& c) { return c.job.idIdioma; }),
            k(T::Float, [](Context& c) { return c.job.idIdioma; }) },
        { QStringLiteral("MAQUINA"), n(1, [](Context& c) { return c.machine(); }),
            k(T::Text, [](Context& c) { return QVariant(ColumnText(c.machine())); }) },
        { QStringLiteral("DATA_IMPRESSA"), n(11, [](Context& c) { return dateTime(c.job.dataImpressa); }),
            k(T::DateTime, [](Context& c) { return dateTime(c.job.dataImpressa); }) },
        { QStringLiteral("DATA_PRODUCAO"), n(11, [](Context& c) { return dateTime(c.job.dataProducao); }),
            k(T::DateTime, [](Context& c) { return dateTime(c.job.dataProducao); }) },
        { QStringLiteral("DATA"), n(11, [](Context& c) { return dateTime(c.job.dataProducao); }), {} },
        { QStringLiteral("PESO"), n(6, [](Context& c) { return QVariant(c.job.pesoLiquido); }),
            k(T::Float, [](Context& c) { return QVariant(c.job.pesoLiquido); }) },
        { QStringLiteral("NUMERO_LOTE"), n(6, [](Context& c) { return QVariant(c.job.numeroLote); }),
            k(T::Float, [](Context& c) { return QVariant(c.job.numeroLote); }) },
        { QStringLiteral("DATA_VALIDADE"), n(11, [](Context& c) { return dateTime(c.job.dataValidade); }),
            k(T::Date,
                [](Context& c) {
                    // Classic layouts get only the date part of the expiry date-time, while new
                    // layouts get the full date-time under code 11.
                    return c.job.dataValidade.isValid() ? QVariant(c.job.dataValidade.date()) : QVariant();
                }) },
        { QStringLiteral("QUANTIDADE"), n(6, [](Context& c) { return QVariant(double(c.job.qtdPC)); }),
            k(T::Float, [](Context& c) { return QVariant(double(c.job.qtdPC)); }) },
        { QStringLiteral("CODIGO_PRODUTO"), n(1, [](Context& c) { return QVariant(c.job.codigoProduto); }),
            k(T::Text, [](Context& c) { return QVariant(c.job.codigoProduto); }) },
        { QStringLiteral("TARA_CAIXA"), n(6, [](Context& c) { return QVariant(c.job.taraCaixa); }),
            k(T::Float, [](Context& c) { return QVariant(c.job.taraCaixa); }) },
        { QStringLiteral("TARA_EMBALAGEM"), n(6, [](Context& c) { return QVariant(c.job.taraEmbalagem); }),
            k(T::Float, [](Context& c) { return QVariant(c.job.taraEmbalagem); }) },
        { QStringLiteral("PESO_BRUTO"), n(6, [](Context& c) { return QVariant(c.job.pesoBruto); }),
            k(T::Float, [](Context& c) { return QVariant(c.job.pesoBruto); }) },
        { QStringLiteral("PESO_LIQUIDO"), n(6, [](Context& c) { return QVariant(c.job.pesoLiquido); }),
            k(T::Float, [](Context& c) { return QVariant(c.job.pesoLiquido); }) },
        { QStringLiteral("SEQUENCIAL_PRODUTO"),
            n(6, [](Context& c) { return QVariant(c.job.sequencialProduto); }),
            k(T::Float, [](Context& c) { return QVariant(c.job.sequencialProduto); }) },
        { QStringLiteral("CODIGO_EMPRESA"), n(6, [](Context& c) { return c.companyNew(); }),
            k(T::Float, [](Context& c) { return c.companyClassic(); }) },
        // Internal-label jobs receive EMPRESA as the product code (second entry below).
        { QStringLiteral("EMPRESA"),
            [](Context& c) {
                // For internal-label jobs this row returns code 0 and is dropped, and the second
                // EMPRESA row supplies the product code instead. For other jobs the reverse holds,
                // so a new layout gets at most one EMPRESA. Classic layouts read only this row.
                return c.job.etiquetaInterna ? NewLayoutParameter {}
                                             : NewLayoutParameter { QString(), 6, c.companyNew() };
            },
            k(T::Float, [](Context& c) { return c.companyClassic(); }) },
        { QStringLiteral("CLIENTE"), n(6, [](Context& c) { return c.job.codigoCliente; }),
            k(T::Float, [](Context& c) { return c.job.codigoCliente; }) },
        { QStringLiteral("CODIGO_FABRICA"),
            n(1, [](Context& c) { return QVariant(c.job.codigoFabricaCodBar); }),
            k(T::Text, [](Context& c) { return QVariant(c.job.codigoFabricaCodBar); }) },
        { QStringLiteral("PRODUTO_SIMILAR"), n(1, [](Context& c) { return c.job.codigoProdutoSimilar; }),
            k(T::Text, [](Context& c) { return QVariant(ColumnText(c.job.codigoProdutoSimilar)); }) },
        { QStringLiteral("SEQUENCIAL_PRODUTO_SIMILAR"),
            n(6, [](Context& c) { return c.job.sequencialProdutoSimilar; }),
            k(T::Float, [](Context& c) { return c.job.sequencialProdutoSimilar; }) },
        { QStringLiteral("ID_CARCACA_PESAGEM"), n(6, [](Context& c) { return c.job.idCarcacaPesagem; }),
            k(T::Float, [](Context& c) { return c.job.idCarcacaPesagem; }) },
        { QStringLiteral("CRACHA"), n(1, [](Context& c) { return QVariant(c.job.cracha); }),
            k(T::Text, [](Context& c) { return QVariant(c.job.cracha); }) },
        { QStringLiteral("DATA_ABATE"), n(11, [](Context& c) { return c.job.dataAbate; }),
            k(T::DateTime, [](Context& c) { return c.job.dataAbate; }) },
        { QStringLiteral("EMPRESA_CONECTADA"), n(6, [](Context& c) { return c.connectedCompany(); }),
            k(T::Float, [](Context& c) { return c.connectedCompany(); }) },
        { QStringLiteral("ID_PALLET"), n(6, [](Context& c) { return c.job.idPallet; }),
            k(T::Float, [](Context& c) { return c.job.idPallet; }) },
        { QStringLiteral("ID_GANCHEIRA"), n(6, [](Context& c) { return c.job.idGancheira; }),
            k(T::Float, [](Context& c) { return c.job.idGancheira; }) },
        { QStringLiteral("BANDA"), n(3, [](Context& c) { return QVariant(c.job.banda); }),
            k(T::Integer, [](Context& c) { return QVariant(c.job.banda); }) },
        { QStringLiteral("RASTREABILIDADE"), n(1, [](Context& c) { return QVariant(c.job.rastreabilidade); }),
            {} },
        { QStringLiteral("ID_TABELA_PCP"), n(6, [](Context& c) { return c.job.idTabelaPcp; }), {} },
        { QStringLiteral("ID_ITEM_TABELA_PCP"), n(6, [](Context& c) { return c.job.idItemTabelaPcp; }), {} },
        // Internal-label jobs only.
        { QStringLiteral("REPRESENTANTE"),
            [](Context& c) {
                // REPRESENTANTE and QUANTIDADE_ETIQUETAS both carry the internal count as an
                // integer; for other jobs the row is dropped.
                return c.job.etiquetaInterna ? NewLayoutParameter { QString(), 3, QVariant(c.internalCount) }
                                             : NewLayoutParameter {};
            },
            {} },
        { QStringLiteral("QUANTIDADE_ETIQUETAS"),
            [](Context& c) {
                return c.job.etiquetaInterna ? NewLayoutParameter { QString(), 3, QVariant(c.internalCount) }
                                             : NewLayoutParameter {};
            },
            {} },
        { QStringLiteral("EMPRESA"),
            [](Context& c) {
                return c.job.etiquetaInterna
                    ? NewLayoutParameter { QString(), 1, QVariant(c.job.codigoProduto) }
                    : NewLayoutParameter {};
            },
            {} },
        { QStringLiteral("CODIGO_BARRA"),
            [](Context& c) {
                // The internal label's own bar code, sent as text.
                return c.job.etiquetaInterna
                    ? NewLayoutParameter { QString(), 1, QVariant(c.job.codigoBarrasEtiquetaInterna) }
                    : NewLayoutParameter {};
            },
            {} },
    };
    return rows;
}

bool usedBy(const QStringList& statementParams, const QString& name)
{
    // Example: a statement parameter written as empresa still matches the row EMPRESA.
    return statementParams.contains(name, Qt::CaseInsensitive);
}

} // namespace

std::vector<NewLayoutParameter> NewLayoutLabelParameters(
    const TEtiqueta& job, qint32 quantidadeEtiquetasInternas, const QStringList& statementParams)
{
    // A new Context per call, so the look-up cache never carries values over from one job to
    // another.
    Context context(job, quantidadeEtiquetasInternas);
    std::vector<NewLayoutParameter> out;
    for (const Row& row : table()) {
        // Both checks come before the maker runs, so no database look-up happens for a name the
        // statement does not use.
        if (!row.newLayout || !usedBy(statementParams, row.name))
            continue;
        NewLayoutParameter p = row.newLayout(context);
        if (p.code == 0)
            continue; // not supplied to this kind of job
        // Makers leave the name empty; it comes from the row, so two rows with one name give
        // records of that name.
        p.name = row.name;
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<ClassicLayoutParameter> ClassicLayoutLabelParameters(
    const TEtiqueta& job, const QStringList& statementParams)
{
    // Classic rows never read the internal count, so 0 is passed.
    Context context(job, 0);
    std::vector<ClassicLayoutParameter> out;
    for (const Row& row : table()) {
        if (!row.classic || !usedBy(statementParams, row.name))
            continue;
        // Classic makers always yield a record, so no code check is needed here, unlike the
        // new-layout path.
        ClassicLayoutParameter p = row.classic(context);
        p.name = row.name;
        out.push_back(std::move(p));
    }
    return out;
}
