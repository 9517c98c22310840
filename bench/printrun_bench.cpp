// Times whole print runs of the print-run window for an item that requires individually
// identified labels: the print record, one label row per label (sequence and bar code under the
// item's lock, the label rendered in the same transaction, committed) and its write to a file
// port, until the last label has reached it and is marked sent. Prints labels per second and the process's
// peak memory after each run.
//
// Beside each run it times the database floor of the same labels in the same process, cluster
// and plant: per label the least SQL a label needs, one client, plain libpq with statements
// prepared once: lock the item row (in a transaction), next sequence value and bar code, insert
// the label row, commit, read the layout row, run the layout's data statement, record the
// layout's date of use. The ratio is the run's time per label over the floor's.
//
//   build/bench/printrun_bench [N ...]      (default 1 100 1000)
//
// Needs ETIQUETA_TEST_ADMIN and ETIQUETA_TEST_TEMPLATE as test.sh sets them (a database is
// cloned from the template and dropped afterwards).
#include "BenchSupport.h"
#include "generator/GeneratorPool.h"
#include "labels/U_ImpressaoEtiquetaInterna.h"
#include "labels/U_ImpressaoEtiquetaInternaDetalhe.h"
#include "output/U_PortaImpressao.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFocusEvent>
#include <QSpinBox>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

const char* const kPlant = R"SQL(
INSERT INTO velox_fis.empresa (codigo_empresa, razao_social) VALUES (991, 'Bench');
INSERT INTO velox.usuario_empresa (usuario, codigo_empresa) VALUES (upper(session_user), 991) ON CONFLICT DO NOTHING;
INSERT INTO velox_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa) VALUES (99101, 991, '000 Bench', 1);
INSERT INTO velox_pcp.usuario_linha_producao (usuario, id_linha_producao) VALUES (upper(session_user), 99101);
INSERT INTO velox_ven.produto (sequencial_produto, codigo_produto, descricao, exige_etiqueta_interna)
VALUES (991001, 'BENCH01', 'Produto individual', 1);
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, layout_etiqueta)
VALUES (99101, 'Bench', 1, 1,
  $q$SELECT pr.descricao, pr.codigo_produto, :CODIGO_BARRA AS codigo_barra
       FROM velox_pcp.item_tabela_pcp itp
       JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
      WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$q$,
  E'^XA\n^FO40,40^A0N,36,36^FD<<DESCRICAO>>^FS\n^FO40,90^A0N,28,28^FD<<CODIGO_PRODUTO>>^FS\n^FO60,250^BY2^BCN,130,Y,N,N^FD<<CODIGO_BARRA>>^FS\n^XZ');
INSERT INTO velox_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, data_programacao, operacao, liberado)
VALUES (9910001, 99101, 991, DATE '2032-02-10', 'P', 1);
INSERT INTO velox_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_layout_etq_interna, data_producao)
VALUES (99100001, 9910001, 991001, 99101, DATE '2032-02-10');
)SQL";

constexpr const char* kItem = "99100001";
constexpr const char* kLayout = "99101";

// The database floor: the statements a label needs, prepared once on a connection of its own.
class Floor {
public:
    explicit Floor(PGconn* conn)
        : c_(conn)
    {
        // A print record for the floor's labels, as a run has one.
        print_ = value(run("INSERT INTO velox_pcp.impressao_etiqueta_interna (data, id_item_tabela_pcp, "
                           "quantidade_emitida, usuario_impressao, id_layout_exp, estacao_trabalho) "
                           "VALUES (localtimestamp(0), 99100001, 0, 'BENCH', 99101, 'FLOOR') "
                           "RETURNING id_impressao_etiqueta_interna",
            {}));
        prepare("lock",
            "SELECT 1 FROM velox_pcp.item_tabela_pcp "
            "WHERE id_item_tabela_pcp = CAST($1 AS numeric) FOR NO KEY UPDATE");
        prepare("sequence",
            "SELECT s.sequencial, lpad(CAST(trim_scale(CAST($1 AS numeric)) AS text), 10, '0') "
            "       || lpad(CAST($2 AS text), 8, '0') || lpad(CAST(trim_scale(s.sequencial) AS text), 4, "
            "'0') "
            "  FROM (SELECT coalesce(max(e.sequencial), 0) + 1 AS sequencial FROM velox_pcp.etiqueta_interna "
            "e "
            "         WHERE e.id_item_tabela_pcp = CAST($1 AS numeric)) s");
        prepare("insert",
            "INSERT INTO velox_pcp.etiqueta_interna (id_etiqueta_interna, id_item_tabela_pcp, codigo_barra, "
            "  data_impressao, user_impressao, estacao_trabalho, id_impressao_etiqueta_interna, sequencial) "
            "VALUES (nextval('velox_pcp.sq_etiqueta_interna'), CAST($1 AS numeric), $2, localtimestamp(0), "
            "        trim(upper(session_user)), 'FLOOR', CAST($3 AS numeric), CAST($4 AS numeric))");
        prepare("commit", "COMMIT");
        prepare("begin", "BEGIN");
        prepare("layout",
            "SELECT L.ID_LAYOUT_EXP, L.DESCRICAO, L.PREFIXO, L.EXTENSAO, L.TIPO, L.ID_IDIOMA, "
            "L.SQL, L.ATIVO, COALESCE(L.NOVO_LAYOUT, 0) NOVO_LAYOUT "
            "FROM VELOX_VEN.LAYOUT_EXP L WHERE L.ID_LAYOUT_EXP = CAST($1 AS numeric)");
        prepare("used", "SELECT velox_ven.pkg_layout_exp_setar_data_utilizacao(CAST($1 AS numeric))");
        // The layout's own statement, its named binds as positions.
        const db::ParsedSql data
            = db::parseBinds(QString::fromUtf8(value(runPrepared("layout", { kLayout }), 6)));
        prepare("data", data.sql.toUtf8());
        dataBinds_ = data.names;
        product_ = value(
            run("SELECT codigo_produto FROM velox_ven.produto WHERE sequencial_produto = 991001", {}));
    }

    void label()
    {
        runPrepared("begin", {});
        runPrepared("lock", { kItem });
        const Result seq = runPrepared("sequence", { kItem, product_.constData() });
        const QByteArray sequencial = value(seq, 0), barCode = value(seq, 1);
        runPrepared("insert", { kItem, barCode.constData(), print_.constData(), sequencial.constData() });
        runPrepared("commit", {});
        runPrepared("layout", { kLayout });
        std::vector<const char*> binds;
        for (const QString& name : dataBinds_)
            binds.push_back(name.compare(QLatin1String("CODIGO_BARRA"), Qt::CaseInsensitive) == 0
                    ? barCode.constData()
                    : kItem);
        if (PQntuples(runPrepared("data", binds).get()) != 1)
            throw std::runtime_error("floor: the layout's statement gave no row");
        runPrepared("used", { kLayout });
    }

private:
    using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

    Result check(PGresult* r, const char* what)
    {
        Result owned(r, &PQclear);
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
            throw std::runtime_error(std::string("floor: ") + what + ": " + PQerrorMessage(c_));
        return owned;
    }
    Result run(const char* sql, const std::vector<const char*>& values)
    {
        return check(
            PQexecParams(c_, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0), sql);
    }
    void prepare(const char* name, const QByteArray& sql)
    {
        check(PQprepare(c_, name, sql.constData(), 0, nullptr), name);
    }
    Result runPrepared(const char* name, const std::vector<const char*>& values)
    {
        return check(PQexecPrepared(c_, name, int(values.size()), values.data(), nullptr, nullptr, 0), name);
    }
    static QByteArray value(const Result& r, int col = 0)
    {
        return PQntuples(r.get()) > 0 ? QByteArray(PQgetvalue(r.get(), 0, col)) : QByteArray();
    }

    PGconn* c_;
    QByteArray print_, product_;
    QStringList dataBinds_;
};

} // namespace

int main(int argc, char** argv)
{
    bench::useOffscreenByDefault();
    QApplication app(argc, argv);
    const QList<int> counts = bench::labelCounts(argc, argv);

    try {
        QTemporaryDir work;
        QDir::setCurrent(work.path());
        TestDb testDb;
        testDb.exec(QString::fromUtf8(kPlant));
        db::Database database(QStringLiteral("Data_Base"));
        database.adopt(testDb.connect());
        database.execute(QStringLiteral("SELECT velox.pkg_velox_set_empresa(991)"));
        int messages = 0;
        ui::setPresenter([&messages](ui::Kind, const QString&, const QString& text, ui::Buttons) {
            ++messages;
            std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
            return ui::Answer::Ok;
        });
        TGeraEtiquetaTesteira::setMessagePresenter([&messages](const QString& text, int, bool) {
            ++messages;
            std::fprintf(stderr, "generator: %s\n", text.toLocal8Bit().constData());
        });
        const QString port = work.filePath(QStringLiteral("zebra.prn"));
        WritePortName(port);

        TF_ImpressaoEtiquetaInterna main;
        F_ImpressaoEtiquetaInterna = &main;
        main.show();
        main.cxDateEdit1->setDate(QDate(2032, 2, 10));
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(main.cxDateEdit1, &out);
        main.locateItem(99100001.0);

        Floor floor(testDb.connect());

        std::printf("%8s %10s %12s %12s %8s %14s\n", "labels", "seconds", "labels/s", "floor lab/s", "ratio",
            "peak memory");
        for (const int n : counts) {
            TF_ImpressaoEtiquetaInternaDetalhe run(&main);
            run.show();
            run.ed_quantidade->setValue(n);
            QElapsedTimer clock;
            clock.start();
            run.b_executaClick();
            WaitForGenerators();
            const double seconds = clock.nsecsElapsed() / 1e9;

            clock.restart();
            for (int i = 0; i < n; ++i)
                floor.label();
            const double floorSeconds = clock.nsecsElapsed() / 1e9;
            std::printf("%8d %10.3f %12.1f %12.1f %8.2f %11ld KiB\n", n, seconds, n / seconds,
                n / floorSeconds, seconds / floorSeconds, bench::peakKiB());
            std::fflush(stdout);
        }
        const QString rows = testDb.scalar(QStringLiteral(
            "SELECT count(*) || ' label rows, ' || count(DISTINCT codigo_barra) || ' bar codes' "
            "FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = 99100001"));
        std::printf("%s; last label file %lld bytes; %d messages\n", rows.toLocal8Bit().constData(),
            static_cast<long long>(QFileInfo(port).size()), messages);
        main.hide();
        ui::setPresenter(nullptr);
        TGeraEtiquetaTesteira::setMessagePresenter(nullptr);
        QDir::setCurrent(QDir::tempPath());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "printrun_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
