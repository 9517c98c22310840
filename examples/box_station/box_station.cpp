// A box-label station on the command line: it weighs nothing itself, it takes the weight and the
// pieces of the boxes as arguments, fills one box job for a production line's schedule item and
// has the label generator number, validate, record and print its boxes. Then it lists the boxes
// made (box number and production lot).
//
//   box_station [--labels N] [--pieces N] [--weight KG] [--tare KG] PORT [CONNINFO]
//
// PORT is where the labels go (a file, a device or tcp://HOST:PORT); CONNINFO a libpq connection
// string (default: $ETIQUETA_DB). The product, line and schedule item are the demo plant's
// deboning line (line 1, item 50011 of product 1001, box layout 10); a real station takes them
// from its own screens.
#include "generator/GeneratorPool.h"
#include "generator/TEtiqueta.h"
#include "generator/U_GeraEtiquetaProducao.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <QStringList>

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct Options {
    int labels = 1;
    int pieces = 10;
    double weight = 15.2; // net, kg
    double tare = 0.9; // kg
    QString port;
    QString conninfo;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(a, "--labels") == 0 && hasValue)
            o.labels = std::atoi(argv[++i]);
        else if (std::strcmp(a, "--pieces") == 0 && hasValue)
            o.pieces = std::atoi(argv[++i]);
        else if (std::strcmp(a, "--weight") == 0 && hasValue)
            o.weight = std::atof(argv[++i]);
        else if (std::strcmp(a, "--tare") == 0 && hasValue)
            o.tare = std::atof(argv[++i]);
        else if (a[0] == '-')
            return false;
        else if (o.port.isEmpty())
            o.port = QString::fromLocal8Bit(a);
        else if (o.conninfo.isEmpty())
            o.conninfo = QString::fromLocal8Bit(a);
        else
            return false;
    }
    if (o.conninfo.isEmpty())
        o.conninfo = QString::fromLocal8Bit(qgetenv("ETIQUETA_DB"));
    return !o.port.isEmpty() && !o.conninfo.isEmpty() && o.labels > 0;
}

// The box job: the fields that matter for a box label. Everything else keeps its default.
TEtiqueta boxJob(const Options& o)
{
    TEtiqueta job;
    job.qtdEtiquetas = o.labels; // one job, this many boxes of the same weight and pieces

    // Where the boxes belong: line, schedule, item, product, company, terminal.
    job.idLinhaProducao = 1;
    job.codigoEmpresa = 1;
    job.idTabelaPcp = 5001;
    job.idItemTabelaPcp = 50011;
    job.codigoProduto = QStringLiteral("1001");
    job.sequencialProduto = 101;
    job.unidadeMedidaProduto = QStringLiteral("KG");
    job.origemProcessoLinha = QStringLiteral("D");
    job.nomeTerminal = QStringLiteral("BALANCA-01");

    // What was weighed and counted.
    job.qtdPC = o.pieces;
    job.pesoLiquido = o.weight;
    job.tara = o.tare;
    job.pesoBruto = o.weight + o.tare;
    job.dataProducao = QDateTime::currentDateTime();
    job.dataImpressa = job.dataProducao;
    job.dataValidade = job.dataProducao.addDays(90);
    job.idIdioma = 1;

    // The checks before a box is recorded (a failed one shows a message and records nothing).
    job.validaTesteira = true;
    job.validaTara = job.validaPeso = job.validaIdiomaProduto = job.validarDataValidade = true;
    job.validaPesoMinimoMaximo = true;
    job.pesoMinimo = 10;
    job.pesoMaximo = 30;
    job.utilizaRendimento = true;

    // Recorded: one production lot per box (its number from the lot parameters) and its shelf slot.
    job.geraLoteEntrada = true;
    job.idParametroLote = 1;
    db::Query lot(QStringLiteral("Data_Base"),
        QStringLiteral("SELECT numero_lote FROM velox_pcp.parametro_lote WHERE id_parametro_lote = 1"));
    lot.open();
    job.numeroLote = lot.field(QStringLiteral("NUMERO_LOTE")).toDouble();
    job.atualizaPrateleira = true;
    job.tipoPrateleira = QStringLiteral("P");

    // Printed with the line's box layout, straight to the port (under the port lock).
    job.imprimeTesteira = true;
    job.idLayoutImpressao = 10;
    job.portaImpressora = o.port;
    return job;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
            "usage: box_station [--labels N] [--pieces N] [--weight KG] [--tare KG] PORT [CONNINFO]\n");
        return 2;
    }
    // The generator runs its user-interface steps on this thread: an application object is needed.
    QApplication application(argc, argv);

    PGconn* connection = PQconnectdb(options.conninfo.toUtf8().constData());
    if (PQstatus(connection) != CONNECTION_OK) {
        std::fprintf(stderr, "box_station: cannot connect: %s", PQerrorMessage(connection));
        PQfinish(connection);
        return 1;
    }
    int status = 0;
    try {
        // Every statement of the generator runs on the alias Data_Base: here, this connection.
        db::Database database(QStringLiteral("Data_Base"));
        database.adopt(connection);

        // The generator's messages (a failed check, a printer that failed) come to this program
        // instead of the module's message window.
        std::mutex lock;
        bool failed = false;
        TGeraEtiquetaTesteira::setMessagePresenter([&](const QString& text, int, bool errorSound) {
            std::lock_guard guard(lock);
            failed = failed || errorSound;
            std::fprintf(stderr, "box_station: %s\n", text.toLocal8Bit().constData());
        });

        db::Query last(database,
            QStringLiteral("SELECT coalesce(max(id_lote_entrada), 0) AS id FROM velox_pcp.lote_entrada"));
        last.open();
        const double before = last.field(QStringLiteral("ID")).toDouble();

        // The job is copied and runs on a generator thread; the caller waits for it here.
        TGeraEtiquetaTesteira::CriarEtq(boxJob(options), false);
        WaitForGenerators();
        ShutdownGenerators();

        db::Query made(database,
            QStringLiteral("SELECT numero_caixa, id_lote_entrada FROM velox_pcp.lote_entrada "
                           "WHERE id_lote_entrada > :before ORDER BY id_lote_entrada"));
        made.bindFloat(QStringLiteral("before"), before);
        made.open();
        for (; !made.eof(); made.next())
            std::printf("box %s lot %s\n",
                made.field(QStringLiteral("NUMERO_CAIXA")).toString().toLocal8Bit().constData(),
                made.field(QStringLiteral("ID_LOTE_ENTRADA")).toString().toLocal8Bit().constData());
        if (failed || made.rowCount() != options.labels)
            status = 1;
        database.close(); // the connection is this program's: closed below
    } catch (const std::exception& e) {
        std::fprintf(stderr, "box_station: %s\n", app::messageOf(e).toLocal8Bit().constData());
        status = 1;
    }
    PQfinish(connection);
    return status;
}
