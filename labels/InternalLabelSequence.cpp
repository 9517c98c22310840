/*
 * Reads the highest label sequence recorded for a schedule item and turns a run that would pass
 * the four-digit limit into a refusal before anything is recorded. CheckSequenceRoom asks
 * LastInternalLabelSequence, on the same database, for the item's highest sequence.
 */
#include "labels/InternalLabelSequence.h"

#include "platform/db/Database.h"

#include <QCoreApplication>

namespace printrun {

qlonglong LastInternalLabelSequence(db::Database& database, const QVariant& idItemTabelaPcp)
{
    // The coalesce makes an item with no label read 0, and the aggregate always returns one row,
    // so the field is read without an end-of-data check.
    db::Query q(database,
        QStringLiteral("SELECT /*PRG# 7970*/ coalesce(max(sequencial), 0) AS ultima "
                       "FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = CAST(:ID AS numeric)"));
    q.bindFloat(QStringLiteral("ID"), idItemTabelaPcp.toDouble());
    q.open();
    return q.field(QStringLiteral("ULTIMA")).toLongLong();
}

std::optional<Refusal> CheckSequenceRoom(
    db::Database& database, const QVariant& idItemTabelaPcp, int quantity)
{
    const qlonglong last = LastInternalLabelSequence(database, idItemTabelaPcp);
    // If the last sequence is 9990, a quantity of 9 reaches exactly 9999 and passes. A quantity of
    // 20 is refused and reports 9 left.
    if (last + quantity <= kMaxInternalLabelsPerItem)
        return std::nullopt;
    // Clamped at zero so that an item already past the limit reports none left rather than a
    // negative count.
    const qlonglong left = std::max<qlonglong>(0, kMaxInternalLabelsPerItem - last);
    return Refusal { ui::Kind::Error,
        QCoreApplication::translate("PrintRun",
            "A quantidade de Etiquetas informada (%1) ultrapassa o limite de %2 etiquetas internas por "
            "item (a sequência do código de barras tem 4 dígitos): o item já tem %3, restam %4. Nada "
            "foi gravado.")
            .arg(quantity)
            .arg(kMaxInternalLabelsPerItem)
            .arg(last)
            .arg(left),
        {} };
}

} // namespace printrun
