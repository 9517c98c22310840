#pragma once
// A box job as the demo's deboning line (line 1) hands it over: item 50011 of product 1001,
// validated (tare, weight, weight window, language, dates, yield control), recorded as a lot,
// put on the product's shelves and printed with the demo box layout (10).
#include "generator/U_GeraEtiquetaProducao.h"
#include "support/TestDb.h"

inline TEtiqueta DemoBoxJob(TestDb& db, int labels, const QString& port)
{
    TEtiqueta job;
    job.qtdEtiquetas = labels;
    job.validaTesteira = true;
    job.origemProcessoLinha = QStringLiteral("D");
    job.validaTara = job.validaPeso = job.validaIdiomaProduto = job.validarDataValidade = true;
    job.validaPesoMinimoMaximo = true;
    job.pesoMinimo = 10;
    job.pesoMaximo = 30;
    job.utilizaRendimento = true;
    job.geraLoteEntrada = true;
    job.atualizaPrateleira = true;
    job.tipoPrateleira = QStringLiteral("P");
    job.imprimeTesteira = true;
    job.idLayoutImpressao = 10;
    job.portaImpressora = port;
    job.idLinhaProducao = 1;
    job.codigoEmpresa = 1;
    job.idTabelaPcp = 5001;
    job.idItemTabelaPcp = 50011;
    job.numeroLote
        = db.scalar(QStringLiteral("SELECT numero_lote FROM velox_pcp.parametro_lote WHERE id_parametro_lote = 1")).toDouble();
    job.idParametroLote = 1;
    job.codigoProduto = QStringLiteral("1001");
    job.sequencialProduto = 101;
    job.unidadeMedidaProduto = QStringLiteral("KG");
    job.qtdPC = 10;
    job.pesoLiquido = 15.2;
    job.pesoBruto = 16.1;
    job.tara = 0.9;
    job.idIdioma = 1;
    job.dataProducao = QDateTime::currentDateTime();
    job.dataImpressa = job.dataProducao;
    job.dataValidade = job.dataProducao.addDays(90);
    job.nomeTerminal = QStringLiteral("BALANCA-01");
    return job;
}
