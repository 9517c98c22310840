// Pending labels (recorded, never sent): how a run leaves them, how the main window shows them,
// prints them again and tells a workstation about them when it opens, and how a network printer
// that answers ~HS confirms a run's labels or leaves those still in its buffer pending.
#include "detalhe_fixture.h"
#include "labels/InternalLabelPrintRun.h"
#include "output/LoopbackPrinter.h"
#include "shell/SharedRoutines.h"

using namespace detalhe;

namespace {

const QString kFirst = QStringLiteral("0000008601000P8101");

QString barCode(int n) { return kFirst + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

} // namespace

class PendingLabelsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Plant> plant;

    // "code:state" of item 8601's labels, in sequence.
    QString states()
    {
        return plant->db().scalar(
            QStringLiteral("SELECT string_agg(codigo_barra || ':' || situacao_envio, ',' "
                           "ORDER BY sequencial) FROM velox_pcp.etiqueta_interna "
                           "WHERE id_item_tabela_pcp = 8601"));
    }
    QString issued()
    {
        return plant->db().scalar(
            QStringLiteral("SELECT sum(quantidade_emitida) FROM "
                           "velox_pcp.impressao_etiqueta_interna WHERE id_item_tabela_pcp = 8601"));
    }
    // The schedule row's pending count and the history's pending marks of item 8601.
    QVariant schedulePending(TF_ImpressaoEtiquetaInterna& w)
    {
        return w.currentSchedule(QStringLiteral("QTDE_ETIQUETA_PENDENTES"));
    }
    QStringList historyPending(TF_ImpressaoEtiquetaInterna& w)
    {
        QStringList out;
        for (int r = 0; r < w.historyCount(); ++r)
            if (w.history(r, QStringLiteral("PENDENTE")).toInt() == 1)
                out << w.history(r, QStringLiteral("CODIGO_BARRA")).toString();
        out.sort();
        return out;
    }

private Q_SLOTS:
    void init() { plant = std::make_unique<Plant>(); }
    void cleanup()
    {
        const QString left = endPlant(plant);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    // A printer that drops the third label of five half-way: labels 1 and 2 are sent, the third
    // stays pending and is named, the last two are never recorded. The main window marks it and
    // counts it; its action prints it again with its own bar code, once, and it stops being
    // pending; the label rows and the print record's count do not change.
    void droppedLabelPrintedAgain()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.dropLabel(3);
        plant->setPort(printer.url());
        auto run = plant->openRun(8601);
        Plant::run(*run, 5);
        const QStringList told = plant->takeGeneratorMessages();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("3 de 5 etiquetas desta impressão não foram impressas.")),
            qPrintable(told[0]));
        QVERIFY2(told[0].endsWith(QStringLiteral("imprima-as de novo): ") + barCode(3)), qPrintable(told[0]));
        run->B_Sair->click();
        QCOMPARE(states(),
            QStringList({ barCode(1) + ":E", barCode(2) + ":E", barCode(3) + ":R" }).join(QLatin1Char(',')));
        QCOMPARE(issued(), QStringLiteral("3"));

        TF_ImpressaoEtiquetaInterna& main = plant->openMain(8601);
        main.b_LocalizaClick();
        QVERIFY(main.locateItem(8601.0));
        QCOMPARE(schedulePending(main).toInt(), 1);
        QCOMPARE(historyPending(main), QStringList { barCode(3) });

        LoopbackPrinter working(LoopbackPrinter::Mode::ReceiveEach);
        plant->setPort(working.url());
        QTest::mouseClick(main.b_ImprimirPendentes, Qt::LeftButton);
        QCOMPARE(working.jobs().size(), 1);
        QVERIFY(working.jobs().at(0).contains(barCode(3).toUtf8()));
        QCOMPARE(plant->takeShownTexts(),
            QStringList { QStringLiteral("1 etiqueta(s) pendente(s) impressa(s) de novo.") });
        QCOMPARE(states(),
            QStringList({ barCode(1) + ":E", barCode(2) + ":E", barCode(3) + ":E" }).join(QLatin1Char(',')));
        QCOMPARE(issued(), QStringLiteral("3"));
        QVERIFY(schedulePending(main).isNull());
        QCOMPARE(historyPending(main), QStringList());

        // Nothing left: the action prints nothing and says so.
        QTest::mouseClick(main.b_ImprimirPendentes, Qt::LeftButton);
        QCOMPARE(working.jobs().size(), 1);
        QCOMPARE(plant->takeShownTexts(),
            QStringList { QStringLiteral("Não há etiquetas pendentes neste item.") });
    }

    // Several pending labels (a run that died with its process) come out in their order, each
    // once, and a printer that fails while printing them again leaves the rest pending.
    void pendingPrintedInOrder()
    {
        LoopbackPrinter first(LoopbackPrinter::Mode::ReceiveEach);
        plant->setPort(first.url());
        auto run = plant->openRun(8601);
        Plant::run(*run, 5);
        run->B_Sair->click();
        plant->db().exec(QStringLiteral("UPDATE velox_pcp.etiqueta_interna SET situacao_envio = 'R' "
                                        "WHERE codigo_barra IN ('%1', '%2', '%3')")
                             .arg(barCode(4), barCode(2), barCode(5)));
        TF_ImpressaoEtiquetaInterna& main = plant->openMain(8601);
        main.b_LocalizaClick();
        QVERIFY(main.locateItem(8601.0));
        QCOMPARE(schedulePending(main).toInt(), 3);

        // The printer goes away after the first one.
        LoopbackPrinter again(LoopbackPrinter::Mode::ReceiveEach);
        again.refuseAfter(1);
        plant->setPort(again.url());
        QTest::mouseClick(main.b_ImprimirPendentes, Qt::LeftButton);
        QCOMPARE(again.jobs().size(), 1);
        QVERIFY(again.jobs().at(0).contains(barCode(2).toUtf8()));
        const QStringList told = plant->takeGeneratorMessages();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].endsWith(barCode(4) + QStringLiteral(", ") + barCode(5)), qPrintable(told[0]));
        QCOMPARE(schedulePending(main).toInt(), 2);

        LoopbackPrinter rest(LoopbackPrinter::Mode::ReceiveEach);
        plant->setPort(rest.url());
        QTest::mouseClick(main.b_ImprimirPendentes, Qt::LeftButton);
        QCOMPARE(rest.jobs().size(), 2);
        QVERIFY(rest.jobs().at(0).contains(barCode(4).toUtf8()));
        QVERIFY(rest.jobs().at(1).contains(barCode(5).toUtf8()));
        plant->takeShownTexts();
        QVERIFY(!states().contains(QLatin1String(":R")));
        QCOMPARE(issued(), QStringLiteral("5"));
    }

    // A window opened on a workstation with pending labels says so once, with the count and the
    // items; pending labels of another workstation are not this one's.
    void openingTellsOnce()
    {
        const QString station = GetTerminalName();
        plant->db().exec(QStringLiteral(
            "INSERT INTO velox_pcp.impressao_etiqueta_interna (id_impressao_etiqueta_interna, data, "
            "id_item_tabela_pcp, "
            "  quantidade_emitida, id_layout_exp, estacao_trabalho) VALUES (8702, '2031-06-10 07:00', 8601, "
            "3, 8201, '%1'); "
            "INSERT INTO velox_pcp.etiqueta_interna (id_item_tabela_pcp, codigo_barra, estacao_trabalho, "
            "  id_impressao_etiqueta_interna, sequencial, situacao_envio) VALUES "
            "  (8601, '%2', '%1', 8702, 1, 'R'), (8601, '%3', '%1', 8702, 2, 'R'), (8601, '%4', 'OUTRA', "
            "8702, 3, 'R');")
                             .arg(station, barCode(1), barCode(2), barCode(3)));
        auto first = std::make_unique<TF_ImpressaoEtiquetaInterna>();
        first->show();
        QList<Shown> shown = plant->takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, ui::Kind::Warning);
        QVERIFY2(shown[0].text.startsWith(
                     QStringLiteral("Esta estação tem 2 etiqueta(s) registrada(s) e não impressa(s).")),
            qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(QStringLiteral("Item 8601 (produto P8101): 2")),
            qPrintable(shown[0].text));
        first->hide();
        first->show();
        QCOMPARE(plant->takeShown().size(), 0);
        first->hide();
    }

    // A network printer that prints what it gets at a set speed: once the run's last label is
    // written it is asked until its buffer is empty, and the run's labels are confirmed.
    void drainedPrinterConfirms()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.setPrintSpeed(50);
        plant->setPort(printer.url());
        auto run = plant->openRun(8601);
        Plant::run(*run, 4);
        run->B_Sair->click();
        QCOMPARE(plant->takeGeneratorMessages(), QStringList());
        QCOMPARE(printer.printed().size(), 4);
        QVERIFY(printer.statusQueries() >= 2); // before the run, and until its buffer was empty
        QCOMPARE(states(),
            QStringList({ barCode(1) + ":C", barCode(2) + ":C", barCode(3) + ":C", barCode(4) + ":C" })
                .join(QLatin1Char(',')));
    }

    // Out of paper with three labels still in its buffer: those three are pending again and named,
    // the two printed are confirmed.
    void paperOutLeavesBufferPending()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.paperOutAfter(2);
        plant->setPort(printer.url());
        auto run = plant->openRun(8601);
        Plant::run(*run, 5);
        run->B_Sair->click();
        const QStringList told = plant->takeGeneratorMessages();
        QCOMPARE(told.size(), 1);
        QVERIFY2(
            told[0].startsWith(QStringLiteral("3 de 5 etiquetas desta impressão não foram impressas.\n")),
            qPrintable(told[0]));
        QVERIFY2(told[0].contains(QStringLiteral("sem papel")), qPrintable(told[0]));
        QVERIFY2(
            told[0].endsWith(QStringList({ barCode(3), barCode(4), barCode(5) }).join(QStringLiteral(", "))),
            qPrintable(told[0]));
        QCOMPARE(states(),
            QStringList({ barCode(1) + ":C", barCode(2) + ":C", barCode(3) + ":R", barCode(4) + ":R",
                            barCode(5) + ":R" })
                .join(QLatin1Char(',')));
        QCOMPARE(issued(), QStringLiteral("5"));
    }

    // A printer that does not answer ~HS stops at sent.
    void silentPrinterStopsAtSent()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.setStatus(LoopbackPrinter::Status::Silent);
        plant->setPort(printer.url());
        auto run = plant->openRun(8601);
        Plant::run(*run, 2);
        run->B_Sair->click();
        QCOMPARE(plant->takeGeneratorMessages(), QStringList());
        QCOMPARE(states(), QStringList({ barCode(1) + ":E", barCode(2) + ":E" }).join(QLatin1Char(',')));
    }
};

QTEST_MAIN(PendingLabelsTest)
#include "pending_labels_test.moc"
