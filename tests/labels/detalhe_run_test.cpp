// Print runs of new-kind layouts from the main window: the print record, one label row with its
// bar code and one job per label for items that require individual labels, one job for the
// whole quantity otherwise, the jobs' labels at the port byte for byte, the refresh of the main
// window, and the jobs' own copy of the additional parameters.
#include "detalhe_fixture.h"
#include "output/ZplPortCapture.h"
#include "ui/ModalWatcher.h"

#include <QStandardItemModel>
#include <QToolButton>

using namespace detalhe;

namespace {

// Layout 8201 filled for one label.
QByteArray label8201(const QString& barCode, const QString& product, int count, const QString& productCode)
{
    return QStringLiteral("^XA\n^FO20,20^BCN,100,Y,N,N^FD%1^FS\n^FO20,150^A0N,30,30^FD%2|%3|%4^FS\n^XZ\r\n")
        .arg(barCode, product)
        .arg(count)
        .arg(productCode)
        .toUtf8();
}

} // namespace

class DetalheRunTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Plant> plant;

    QStringList labelRows(int item)
    {
        QStringList out;
        const QString sql = QStringLiteral("SELECT string_agg(sequencial || ':' || codigo_barra || ':' || "
                                           "(id_impressao_etiqueta_interna IS NOT NULL)"
                                           "       || ':' || user_impressao, ',' ORDER BY sequencial) "
                                           "FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = %1")
                                .arg(item);
        const QString all = plant->db().scalar(sql);
        return all.isEmpty() ? out : all.split(QLatin1Char(','));
    }

private Q_SLOTS:
    void init() { plant = std::make_unique<Plant>(); }
    void cleanup()
    {
        const QString left = endPlant(plant);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    // "&Imprimir" on an item that requires individual labels: three labels at the port in bar
    // code order, three label rows with sequences 1 to 3, one print record, the main window
    // back on the item with its new printed count. A later run continues at 4.
    void individualLabelsFromMainWindow()
    {
        ZplPortCapture printer;
        plant->setPort(printer.port());
        TF_ImpressaoEtiquetaInterna& main = plant->openMain(8601);
        InstallPrintRunWindow(main);
        QCOMPARE(main.currentSchedule(QStringLiteral("QTDE_ETIQUETA_IMPRESSAS")).isNull(), true);

        int runs = 0;
        ModalWatcher watcher([&](QWidget* w) {
            auto* run = qobject_cast<TF_ImpressaoEtiquetaInternaDetalhe*>(w);
            if (!run)
                return;
            Plant::run(*run, runs == 0 ? 3 : 2);
            // The window stays open after a run, back on the same item; the user closes it.
            QVERIFY(run->isVisible());
            QCOMPARE(main.currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP")).toDouble(), 8601.0);
            ++runs;
            run->B_Sair->click();
        });
        QTest::mouseClick(main.b_Imprimir, Qt::LeftButton);
        QTRY_COMPARE(runs, 1);
        QVERIFY(WaitForGenerators(30000));

        const QString first = QStringLiteral("0000008601000P8101");
        QCOMPARE(printer.bytes(),
            label8201(first + QStringLiteral("0001"), QStringLiteral("Costela individual"), 1,
                QStringLiteral("P8101"))
                + label8201(first + QStringLiteral("0002"), QStringLiteral("Costela individual"), 1,
                    QStringLiteral("P8101"))
                + label8201(first + QStringLiteral("0003"), QStringLiteral("Costela individual"), 1,
                    QStringLiteral("P8101")));
        const QString user = plant->db().scalar(QStringLiteral("SELECT upper(session_user)"));
        QCOMPARE(labelRows(8601),
            (QStringList {
                QStringLiteral("1:") + first + QStringLiteral("0001:true:") + user,
                QStringLiteral("2:") + first + QStringLiteral("0002:true:") + user,
                QStringLiteral("3:") + first + QStringLiteral("0003:true:") + user,
            }));
        QCOMPARE(
            plant->db().scalar(QStringLiteral(
                "SELECT count(*) || ':' || sum(quantidade_emitida) || ':' || min(id_layout_exp) || ':' || "
                "min(usuario_impressao) FROM velox_pcp.impressao_etiqueta_interna WHERE id_item_tabela_pcp = "
                "8601")),
            QStringLiteral("1:3:8201:") + user);
        QCOMPARE(plant->count(QStringLiteral(
                                  "velox_pcp.etiqueta_interna e JOIN velox_pcp.impressao_etiqueta_interna i "
                                  "USING (id_impressao_etiqueta_interna)"),
                     QStringLiteral("i.id_item_tabela_pcp = 8601")),
            3);
        QCOMPARE(main.currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP")).toDouble(), 8601.0);
        QCOMPARE(main.currentSchedule(QStringLiteral("QTDE_ETIQUETA_IMPRESSAS")).toDouble(), 3.0);
        QCOMPARE(plant->takeShownTexts().join(QLatin1Char('|')), QString()); // no closing message

        // A later run for the same item continues at 4.
        printer.clear();
        QTest::mouseClick(main.b_Imprimir, Qt::LeftButton);
        QTRY_COMPARE(runs, 2);
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(labelRows(8601).size(), 5);
        QVERIFY(labelRows(8601).at(3).startsWith(QStringLiteral("4:") + first + QStringLiteral("0004:")));
        QVERIFY(labelRows(8601).at(4).startsWith(QStringLiteral("5:") + first + QStringLiteral("0005:")));
        QCOMPARE(printer.bytes(),
            label8201(first + QStringLiteral("0004"), QStringLiteral("Costela individual"), 1,
                QStringLiteral("P8101"))
                + label8201(first + QStringLiteral("0005"), QStringLiteral("Costela individual"), 1,
                    QStringLiteral("P8101")));
        QCOMPARE(main.currentSchedule(QStringLiteral("QTDE_ETIQUETA_IMPRESSAS")).toDouble(), 5.0);
    }

    // Without individual labels: one print record of 5, no label rows, one job whose label
    // count parameters carry 5, printed once to a file port.
    void oneJobForTheWholeQuantity()
    {
        const QString portFile = plant->workDir() + QStringLiteral("/zebra.prn");
        plant->setPort(portFile);
        auto w = plant->openRun(8602);
        Plant::run(*w, 5);
        QVERIFY(WaitForGenerators(30000));

        QCOMPARE(plant->takeShownTexts().join(QLatin1Char('|')), QString());
        QCOMPARE(
            plant->db().scalar(QStringLiteral(
                "SELECT count(*) || ':' || sum(quantidade_emitida) FROM velox_pcp.impressao_etiqueta_interna "
                "WHERE id_item_tabela_pcp = 8602 AND id_impressao_etiqueta_interna <> 8701")),
            QStringLiteral("1:5"));
        QCOMPARE(plant->count(QStringLiteral("velox_pcp.etiqueta_interna"),
                     QStringLiteral("id_item_tabela_pcp = 8602")),
            0);
        QFile out(portFile);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(),
            label8201(QStringLiteral("SEM"), QStringLiteral("Acém por lote"), 5, QStringLiteral("P8102")));
        QVERIFY(w->pgEtiqueta->isHidden());
        QCOMPARE(w->vCodigoBarras, QString());
    }

    // The gauge runs to the quantity while labels are recorded one by one, and is hidden again.
    void gaugeWhileRecording()
    {
        plant->setPort(plant->workDir() + QStringLiteral("/zebra.prn"));
        auto w = plant->openRun(8601);
        QList<int> values;
        bool visible = false;
        connect(w->pgEtiqueta, &QProgressBar::valueChanged, w.get(), [&](int v) {
            values << v;
            visible = visible || w->pgEtiqueta->isVisible();
        });
        Plant::run(*w, 4);
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(w->pgEtiqueta->maximum(), 4);
        QCOMPARE(values, (QList<int> { 1, 2, 3, 4 }));
        QVERIFY(visible);
        QVERIFY(w->pgEtiqueta->isHidden());
        QCOMPARE(w->vCodigoBarras, QStringLiteral("0000008601000P81010004"));
    }

    // Bar codes: item id 10, product code 8, sequence 4, each padded with "0" and cut to its
    // leftmost characters.
    void barCodeFormat_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("barCode");
        QTest::newRow("first label") << 8601 << QString() << QStringLiteral("0000008601000P81010001");
        QTest::newRow("after sequence 41")
            << 8601 << QStringLiteral("41") << QStringLiteral("0000008601000P81010042");
        QTest::newRow("long product code cut")
            << 8609 << QString() << QStringLiteral("0000008609ABCDEFGH0001");
    }
    void barCodeFormat()
    {
        QFETCH(int, item);
        QFETCH(QString, existing);
        QFETCH(QString, barCode);
        if (!existing.isEmpty())
            plant->db().exec(
                QStringLiteral("INSERT INTO velox_pcp.etiqueta_interna (id_item_tabela_pcp, codigo_barra, "
                               "sequencial) VALUES (%1, 'EXISTENTE', %2)")
                    .arg(item)
                    .arg(existing));
        plant->setPort(plant->workDir() + QStringLiteral("/zebra.prn"));
        auto w = plant->openRun(item);
        Plant::run(*w, 1);
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(w->vCodigoBarras, barCode);
        QCOMPARE(w->vCodigoBarras.size(), 22);
        QCOMPARE(plant->db().scalar(
                     QStringLiteral("SELECT codigo_barra FROM velox_pcp.etiqueta_interna "
                                    "WHERE id_item_tabela_pcp = %1 ORDER BY sequencial DESC LIMIT 1")
                         .arg(item)),
            barCode);
    }

    // The labels carry the additional parameters typed for the run, bound as values; what the
    // window's list holds afterwards changes nothing.
    void jobsKeepTheirOwnParameters()
    {
        ZplPortCapture printer;
        plant->setPort(printer.port());
        auto w = plant->openRun(8603);
        w->Q_ParametrosAdicionais->item(0, 1)->setText(QStringLiteral("L'01; DROP TABLE x"));
        Plant::run(*w, 2);
        QCOMPARE(plant->takeShownTexts().join(QLatin1Char('|')), QString());
        w->Q_ParametrosAdicionais->item(0, 1)->setText(QStringLiteral("mudado"));
        w.reset();
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(printer.bytes(), QByteArray("^XA^FDLote L'01; DROP TABLE x^FS^XZ\r\n"));
    }
};

QTEST_MAIN(DetalheRunTest)
#include "detalhe_run_test.moc"
