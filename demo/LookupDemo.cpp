/*
 * Opens one of four lookup dialogs by name and prints what it returned. openDemo matches the
 * trimmed, upper-cased name and checks that the dialog's global pointer is set. It then sets up
 * that dialog's SQL and parameters and opens it. Dialogs 1, 2 and 5 return one value, which single
 * wraps; 5R returns a list. DemoOutput turns the values, or nothing, into lines, and
 * OpenLookupDemo writes them. A name whose dialog pointer is null falls through to the same
 * app::Error as an unknown name.
 */
#include "demo/LookupDemo.h"

#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/Errors.h"

#include <cstdio>

namespace lookup {

QStringList DemoOutput(const std::optional<QStringList>& values)
{
    // No value at all means the dialog was cancelled and gives the single cancel line; an empty
    // list gives no lines.
    if (!values)
        return { QStringLiteral("pesquisa: cancelada") };
    QStringList lines;
    for (const QString& v : *values)
        lines << QStringLiteral("pesquisa: ") + v;
    return lines;
}

} // namespace lookup

namespace {

std::optional<QStringList> single(const QVariant& v)
{
    // Open returns an invalid QVariant when nothing was chosen, and this maps it to the same
    // cancelled result as 5R's null list.
    if (!v.isValid())
        return std::nullopt;
    return QStringList { lookup::ValueText(v) };
}

std::optional<QStringList> openDemo(const QString& which)
{
    // Trimming and upper-casing let " 5r " select 5R; the error message still quotes the name as
    // given.
    const QString w = which.trimmed().toUpper();
    if (w == QLatin1String("1") && F_PesquisaGlobal) {
        TF_PesquisaGlobal& d = *F_PesquisaGlobal;
        d.Query().setSql(QStringLiteral("SELECT p.codigo_produto, p.descricao, p.codigo_unidade_medida\n"
                                        "  FROM velox_ven.produto p\n"
                                        " WHERE upper(p.descricao) LIKE :WordSearch\n"
                                        " ORDER BY p.codigo_produto"));
        d.ResultField = 1;
        d.WordSearch = true;
        return single(d.Open());
    }
    if (w == QLatin1String("2") && F_PesquisaGlobal2)
        return single(F_PesquisaGlobal2->Open(
            QStringLiteral("SELECT l.id_linha_producao, l.descricao, l.codigo_fabrica, l.tipo_processo"
                           "  FROM velox_pcp.linha_producao l ORDER BY l.id_linha_producao"),
            1, 2, 1, lookup::pgWordSearch));
    if (w == QLatin1String("5") && F_PesquisaGlobal5)
        return single(F_PesquisaGlobal5->Open(
            QStringLiteral("SELECT CAST(p.ctid AS text) AS rowid, p.codigo_produto, p.descricao,"
                           "       p.codigo_unidade_medida"
                           "  FROM velox_ven.produto p"),
            2, 3, 3, lookup::pgWordSearch, QStringLiteral("DESCRICAO")));
    if (w == QLatin1String("5R") && F_PesquisaGlobal5Report) {
        TF_PesquisaGlobal5Report& d = *F_PesquisaGlobal5Report;
        d.parametrosPesquisa.Sql = QStringLiteral(
            "SELECT 0 AS sel, l.id_linha_producao, l.descricao, l.codigo_fabrica, l.ativa AS ativo"
            "  FROM velox_pcp.linha_producao l ORDER BY l.id_linha_producao");
        d.parametrosPesquisa.ResultField = 1;
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        // A null pointer is the cancelled case; otherwise the ticked values come back as one list,
        // one output line each.
        std::unique_ptr<QStringList> list = d.Open();
        if (!list)
            return std::nullopt;
        return *list;
    }
    // (the demo program has no translations)
    throw app::Error(
        QStringLiteral("Pesquisa de demonstração desconhecida: %1 (use 1, 2, 5 ou 5R).").arg(which));
}

} // namespace

void OpenLookupDemo(const QString& which)
{
    // openDemo runs first and may throw before anything is printed, so an unknown name writes no
    // partial output.
    for (const QString& line : lookup::DemoOutput(openDemo(which)))
        std::printf("%s\n", line.toLocal8Bit().constData());
    // Flushing lets the lines reach standard output before the caller goes on, even when stdout is
    // a pipe.
    std::fflush(stdout);
}
