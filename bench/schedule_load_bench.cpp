// Times the internal label main window loading a large schedule: ORDERS production orders of
// one line and day with ITEMS items each (primary and secondary layout, so two schedule rows
// per item), three print runs per item and two individual labels on every fourth item.
//
//   build/bench/schedule_load_bench [ORDERS [ITEMS]]      (defaults 500 and 6: 6000 rows)
//
// Needs ETIQUETA_TEST_ADMIN and ETIQUETA_TEST_TEMPLATE as test.sh sets them (a database is
// cloned from the template and dropped afterwards).
#include "labels/U_ImpressaoEtiquetaInterna.h"

#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFocusEvent>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

// Fills `%1` with ORDERS and `%2` with ITEMS. Item ids are 99000000 + order × 100 + item, so they
// stay distinct only while ITEMS is at most 100. Each item gets three print runs at 07:00, 08:00
// and 09:00 with quantities 11 to 13. Items whose id is divisible by 4 (item index i divisible by
// 4) get two label rows per print run. With the defaults that is 3000 items, 9000 print runs and
// 500 × 3 × 2 = 3000 label rows.
const char* const kPlant = R"SQL(
INSERT INTO velox_fis.empresa (codigo_empresa, razao_social) VALUES (990, 'Bench');
INSERT INTO velox.usuario_empresa (usuario, codigo_empresa) VALUES (upper(session_user), 990) ON CONFLICT DO NOTHING;
INSERT INTO velox_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, ativar_controle_qtd_etq_int)
VALUES (99001, 990, '000 Bench', 1, 1);
INSERT INTO velox_pcp.usuario_linha_producao (usuario, id_linha_producao) VALUES (upper(session_user), 99001);
INSERT INTO velox_ven.produto (sequencial_produto, codigo_produto, descricao, fator_rastreabilidade_desossa)
SELECT 990000 + p, 'B' || p, 'Produto ' || p, 1.5 FROM generate_series(1, 50) p;
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao)
SELECT 99000 + l, 'Layout ' || l FROM generate_series(1, 20) l;
INSERT INTO velox_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, data_programacao, operacao, liberado)
SELECT 9900000 + o, 99001, 990, DATE '2032-01-10', 'P', 1 FROM generate_series(1, %1) o;
INSERT INTO velox_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, quantidade)
SELECT 9900000 + o, 9900000 + o, o % 17 + 0.3 FROM generate_series(1, %1) o;
INSERT INTO velox_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_layout_etq_interna,
                                       id_layout_etq_interna_sec, data_producao)
SELECT 99000000 + o * 100 + i, 9900000 + o, 990001 + (o + i) % 50, 99001 + i % 10, 99011 + i % 10,
       DATE '2032-01-10'
  FROM generate_series(1, %1) o, generate_series(1, %2) i;
INSERT INTO velox_pcp.impressao_etiqueta_interna (data, id_item_tabela_pcp, quantidade_emitida, usuario_impressao,
                                                  id_layout_exp, estacao_trabalho)
SELECT TIMESTAMP '2032-01-10 06:00' + r * interval '1 hour', itp.id_item_tabela_pcp, 10 + r,
       'BENCH', itp.id_layout_etq_interna, 'WS'
  FROM velox_pcp.item_tabela_pcp itp, generate_series(1, 3) r
 WHERE itp.id_tabela_pcp BETWEEN 9900001 AND 9999999;
INSERT INTO velox_pcp.etiqueta_interna (id_item_tabela_pcp, codigo_barra, data_impressao, user_impressao,
                                        estacao_trabalho, id_impressao_etiqueta_interna, sequencial)
SELECT ie.id_item_tabela_pcp, lpad(ie.id_impressao_etiqueta_interna::text, 18, '0') || lpad(n::text, 4, '0'),
       ie.data, 'BENCH', 'WS', ie.id_impressao_etiqueta_interna,
       row_number() OVER (PARTITION BY ie.id_item_tabela_pcp ORDER BY ie.id_impressao_etiqueta_interna, n)
  FROM velox_pcp.impressao_etiqueta_interna ie, generate_series(1, 2) n
 WHERE ie.usuario_impressao = 'BENCH' AND ie.id_item_tabela_pcp % 4 = 0;
ANALYZE;
)SQL";

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // `atoi` yields 0 for text that is not a number, so a bad argument means no orders or no items
    // rather than the default.
    const int orders = argc > 1 ? std::atoi(argv[1]) : 500;
    const int items = argc > 2 ? std::atoi(argv[2]) : 6;
    try {
        TestDb testDb;
        QElapsedTimer timer;
        timer.start();
        // The timed span covers the whole fixture, including the closing `ANALYZE`, which gives
        // the planner statistics for the freshly inserted rows before the window queries them.
        testDb.exec(QString::fromLatin1(kPlant).arg(orders).arg(items));
        std::printf("fixture: %d orders x %d items in %lld ms\n", orders, items, timer.elapsed());

        // The window works through the connection registered under this name, so it must adopt the
        // test database before the window is built.
        db::Database database(QStringLiteral("Data_Base"));
        database.adopt(testDb.connect());
        // Selects company 990, the fixture's company, so that the fixture's line and schedule
        // belong to the current company.
        database.execute(QStringLiteral("SELECT velox.pkg_velox_set_empresa(990)"));
        // Errors raised inside the window go to stderr, so a failed query still leaves the bench
        // running to its timings.
        ui::setErrorHandler([](const std::exception& e) { std::fprintf(stderr, "error: %s\n", e.what()); });

        TF_ImpressaoEtiquetaInterna window;
        window.show();
        window.cxDateEdit1->setDate(QDate(2032, 1, 10));
        // The timer restarts after the date is set, so the first-load figure covers only the
        // handling of the focus-out event sent below.
        timer.restart();
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        // Leaving the date field is what triggers the schedule and history load reported on the
        // next line.
        QApplication::sendEvent(window.cxDateEdit1, &leave);
        std::printf("first load: %d schedule rows, %d history rows in %lld ms\n", window.scheduleCount(),
            window.historyCount(), timer.elapsed());

        // Ten rounds: the server plans a prepared statement anew for its first five runs, then
        // may keep one generic plan; both kinds of run count.
        constexpr int rounds = 10;
        // Rounds are measured in nanoseconds and divided by 1e6 when printed, so short refreshes
        // still give a fraction of a millisecond.
        qint64 total = 0, slowest = 0;
        for (int i = 0; i < rounds; ++i) {
            timer.restart();
            window.b_LocalizaClick();
            const qint64 took = timer.nsecsElapsed();
            total += took;
            // The slowest round is kept apart from the mean, so a single costly replan stays
            // visible.
            slowest = std::max(slowest, took);
        }
        std::printf("refresh (\"&Localiza\"): %.1f ms each over %d rounds, slowest %.1f ms\n",
            double(total) / rounds / 1e6, rounds, double(slowest) / 1e6);

        timer.restart();
        // Takes the item id of the last schedule row, the far end of a 6000-row list with the
        // defaults. It locates that item, then selects all of its history rows, and the time of
        // both steps is printed together.
        window.locateItem(window.schedule(window.scheduleCount() - 1, QStringLiteral("ID_ITEM_TABELA_PCP")));
        window.b_SelecionarTodosClick();
        std::printf("locate last item and select its history: %lld ms\n", timer.elapsed());
    } catch (const std::exception& e) {
        // Any exception thrown by the fixture, the database or a round of the window ends the
        // bench with status 1.
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
