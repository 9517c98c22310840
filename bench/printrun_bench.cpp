// Times whole print runs of the print-run window for an item that requires individually
// identified labels: the print record, one label row per label (sequence and bar code under the
// item's lock, committed) and one label job per label, until the last label has reached a file
// port. Prints labels per second and the process's peak memory after each run.
//
//   build/bench/printrun_bench [N ...]      (default 1 100 1000)
//
// Needs ETIQUETA_TEST_ADMIN and ETIQUETA_TEST_TEMPLATE as test.sh sets them (a database is
// cloned from the template and dropped afterwards).
#include "generator/GeneratorPool.h"
#include "labels/U_ImpressaoEtiquetaInterna.h"
#include "labels/U_ImpressaoEtiquetaInternaDetalhe.h"
#include "output/U_PortaImpressao.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "support/TestDb.h"
#include "BenchSupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFocusEvent>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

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

        std::printf("%8s %10s %12s %14s\n", "labels", "seconds", "labels/s", "peak memory");
        for (const int n : counts) {
            TF_ImpressaoEtiquetaInternaDetalhe run(&main);
            run.show();
            run.ed_quantidade->setValue(n);
            QElapsedTimer clock;
            clock.start();
            run.b_executaClick();
            WaitForGenerators();
            const double seconds = clock.nsecsElapsed() / 1e9;
            std::printf("%8d %10.3f %12.1f %11ld KiB\n", n, seconds, n / seconds, bench::peakKiB());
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
