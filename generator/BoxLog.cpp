/*
 * Writes the per-box lines to the module log through app::logLine. recording names the station by
 * the job's terminal name, or by GetTerminalName() when that name is blank. The other three lines
 * show the lot through lotText, which writes "-" for a null or invalid lot and a whole number
 * otherwise.
 */
#include "generator/BoxLog.h"

#include "generator/U_GeraEtiquetaProducao.h"
#include "platform/Log.h"
#include "shell/SharedRoutines.h"

namespace boxlog {
namespace {

    QString lotText(const QVariant& lot)
    {
        if (lot.isNull() || !lot.isValid())
            return QStringLiteral("-");
        return QString::number(lot.toLongLong());
    }

} // namespace

void recording(const TEtiqueta& job)
{
    const QString station = job.nomeTerminal.trimmed().isEmpty() ? GetTerminalName() : job.nomeTerminal;
    app::logLine(
        QStringLiteral("Caixa %1: a registrar e imprimir (produto %2, item %3, estação %4, layout %5)")
            .arg(job.numeroCaixa, job.codigoProduto, job.idItemTabelaPcp.toString(), station)
            .arg(job.idLayoutImpressao, 0, 'f', 0));
}

void printed(const QString& box, const QVariant& lot)
{
    app::logLine(QStringLiteral("Caixa %1: impressa (lote %2)").arg(box, lotText(lot)));
}

void cancelled(const QString& box, const QVariant& lot, const QString& reason)
{
    app::logLine(QStringLiteral("Caixa %1: lote %2 cancelado: %3").arg(box, lotText(lot), reason));
}

void notPrinted(const QString& box, const QVariant& lot, const QString& reason)
{
    app::logLine(QStringLiteral("Caixa %1: lote %2 registrado e não impresso, imprima a segunda via: %3")
                     .arg(box, lotText(lot), reason));
}

} // namespace boxlog
