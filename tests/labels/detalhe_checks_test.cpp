// The print-run window before anything is printed: its preparation when shown (additional
// parameters, port, counts and preset quantity) and every refusal of "&Etiquetas" with its exact
// message and box, each leaving the database and the printer untouched.
#include "detalhe_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

using namespace detalhe;

namespace {

const QString kNoItemText = QStringLiteral(
    "Não foi possível realizar a impressão da etiqueta! Verifique o SQL do Layout, pois o mesmo não possui o "
    "\"ID_ITEM_TABELA_PCP\" como parâmetro.");
const QString kTooManyText = QStringLiteral(
    "Não foi possível realizar a impressão da etiqueta! Verifique o SQL do Layout, pois o mesmo possui mais "
    "parâmetros do que o permitido. O Layout deverá possuir apenas o \"ID_ITEM_TABELA_PCP\" como parâmetro.");

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList parameterRows(const TF_ImpressaoEtiquetaInternaDetalhe& w)
{
    QStringList out;
    for (const TParametroAdicional& p : w.additionalParameters())
        out << p.parametro + QLatin1Char('=') + p.valor;
    return out;
}

} // namespace

class DetalheChecksTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Plant> plant;

private Q_SLOTS:
    void init() { plant = std::make_unique<Plant>(); }
    void cleanup()
    {
        const QStringList errors = plant->takeErrors();
        plant.reset();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    void windowAndControls()
    {
        auto w = plant->openRun(8602);
        QCOMPARE(w->windowTitle(), QStringLiteral("Impressão Etiqueta Interna Detalhe"));
        QCOMPARE(
            w->findChild<QToolButton*>(QStringLiteral("b_executa"))->text(), QStringLiteral("&Etiquetas"));
        QCOMPARE(w->b_executa->toolTip(), QStringLiteral("Imprime a Etiqueta"));
        QCOMPARE(
            w->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->text(), QStringLiteral("&Porta"));
        QCOMPARE(w->SpeedButton1->toolTip(), QStringLiteral("Seleciona a porta de impressão"));
        QCOMPARE(w->Label2->text(), QStringLiteral("Quantidade Etiquetas"));
        QCOMPARE(w->grbParametros->title(), QStringLiteral("Parâmetros Adicionais"));
        QCOMPARE(w->lblEtiquetas->text(), QStringLiteral("Gerando Etiquetas"));
        QVERIFY(w->pgEtiqueta->isHidden());
        QVERIFY(w->lblEtiquetas->isHidden());
        QCOMPARE(w->ed_quantidade->value(), 0);
        QCOMPARE(
            w->Q_ParametrosAdicionais->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Parâmetro"));
        QCOMPARE(
            w->Q_ParametrosAdicionais->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valor"));
    }

    // The additional parameters: only names the run does not supply, one row each, shown when
    // the line permits them.
    void additionalParametersPrepared_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("permitted");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("groupShown");
        QTest::addColumn<int>("height");
        QTest::newRow("LOTE, permitted")
            << 8603 << true << QStringList { QStringLiteral("LOTE=") } << true << 336;
        QTest::newRow("LOTE, not permitted")
            << 8603 << false << QStringList { QStringLiteral("LOTE=") } << false << 206;
        QTest::newRow("only names the run knows") << 8601 << true << QStringList {} << false << 206;
        QTest::newRow("ID_ITEM_TABELA_PCP twice") << 8604 << true << QStringList {} << false << 206;
    }
    void additionalParametersPrepared()
    {
        QFETCH(int, item);
        QFETCH(bool, permitted);
        QFETCH(QStringList, rows);
        QFETCH(bool, groupShown);
        QFETCH(int, height);
        if (!permitted)
            plant->db().exec(QStringLiteral("INSERT INTO velox_pcp.parametros VALUES (801, 0)"));
        auto w = plant->openRun(item);
        QCOMPARE(parameterRows(*w), rows);
        QCOMPARE(w->grbParametros->isVisible(), groupShown);
        QCOMPARE(w->height(), height);
        // The name is not editable, the value is.
        if (!rows.isEmpty()) {
            QVERIFY(!(w->Q_ParametrosAdicionais->item(0, 0)->flags() & Qt::ItemIsEditable));
            QVERIFY(w->Q_ParametrosAdicionais->item(0, 1)->flags() & Qt::ItemIsEditable);
        }
    }

    // Values typed stay for the runs of a showing; showing the window again starts the list
    // afresh.
    void typedValuesKeptForTheShowing()
    {
        const QString portFile = plant->workDir() + QStringLiteral("/porta.txt");
        plant->setPort(portFile);
        auto w = plant->openRun(8603);
        w->Q_ParametrosAdicionais->item(0, 1)->setText(QStringLiteral("L-77"));
        Plant::run(*w, 1);
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(plant->takeShownTexts().join(QLatin1Char('|')), QString());
        QCOMPARE(parameterRows(*w), QStringList { QStringLiteral("LOTE=L-77") });
        QCOMPARE(fileBytes(portFile), QByteArray("^XA^FDLote L-77^FS^XZ\r\n"));
        w->hide();
        w->show();
        QCOMPARE(parameterRows(*w), QStringList { QStringLiteral("LOTE=") });
    }

    // A value still in the grid's editor counts when "&Etiquetas" is pressed.
    void valueBeingEditedIsStored()
    {
        plant->setPort(plant->workDir() + QStringLiteral("/porta.txt"));
        auto w = plant->openRun(8603);
        w->activateWindow();
        const QModelIndex value = w->Q_ParametrosAdicionais->index(0, 1);
        w->grdParametros->setCurrentIndex(value);
        w->grdParametros->edit(value);
        auto* editor = w->grdParametros->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->maxLength(), 80);
        editor->setText(QStringLiteral("L-EDIT"));
        Plant::run(*w, 1);
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(plant->takeShownTexts().join(QLatin1Char('|')), QString());
        QCOMPARE(parameterRows(*w), QStringList { QStringLiteral("LOTE=L-EDIT") });
        QFile out(plant->workDir() + QStringLiteral("/porta.txt"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("^XA^FDLote L-EDIT^FS^XZ\r\n"));
    }

    void portPresetFromPortIni_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no PORT.INI") << QString() << QStringLiteral("PRN");
        QTest::newRow("stored name") << QStringLiteral("LPT2") << QStringLiteral("LPT2");
        QTest::newRow("a path") << QStringLiteral("/tmp/zebra") << QStringLiteral("/tmp/zebra");
    }
    void portPresetFromPortIni()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        if (!stored.isEmpty())
            plant->setPort(stored);
        auto w = plant->openRun(8602);
        QCOMPARE(w->F_PortaImpressao->ComboBox1->currentText(), shown);
    }

    // With quantity control the window opens with planned minus printed; without, with 0.
    void quantityPreset_data()
    {
        QTest::addColumn<bool>("control");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("preset");
        QTest::newRow("control, 10 planned, 8 printed") << true << 8602 << 2;
        QTest::newRow("control, nothing printed") << true << 8601 << 10;
        QTest::newRow("no control") << false << 8602 << 0;
    }
    void quantityPreset()
    {
        QFETCH(bool, control);
        QFETCH(int, item);
        QFETCH(int, preset);
        if (control)
            plant->db().exec(
                QStringLiteral("UPDATE velox_pcp.linha_producao SET ativar_controle_qtd_etq_int = 1"));
        auto w = plant->openRun(item);
        QCOMPARE(w->ed_quantidade->value(), preset);
        QCOMPARE(w->ativaValidacaoQtdeEtiqueta, control ? 1 : 0);
        QCOMPARE(w->qtdePrevista, 10);
    }

    // Every refusal, in the order of the checks: its message and box, and nothing written to the
    // database or the port.
    void refusals_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("writePortIni");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        const int error = int(ui::Kind::Error), warning = int(ui::Kind::Warning);
        const QString control
            = QStringLiteral("UPDATE velox_pcp.linha_producao SET ativar_controle_qtd_etq_int = 1");
        const QString forbid = QStringLiteral("INSERT INTO velox_pcp.parametros VALUES (801, 0)");

        QTest::newRow("quantity 0") << 8602 << 0 << QString() << true << error << QString()
                                    << QStringLiteral("A quantidade tem que ser maior que zero!");
        QTest::newRow("quantity -1, before the plan")
            << 8602 << -1 << control << true << error << QString()
            << QStringLiteral("A quantidade tem que ser maior que zero!");
        QTest::newRow("plan exceeded")
            << 8602 << 3 << control << true << error << QString()
            << QStringLiteral("A quantidade de Etiquetas informada (3) somada a Quantidade "
                              "já impressa (8), ultrapassou a Quantidade Prevista(10)! Por "
                              "favor, verifique!");
        QTest::newRow("not permitted, no ID_ITEM_TABELA_PCP")
            << 8606 << 1 << forbid << true << warning << QStringLiteral("Atenção") << kNoItemText;
        QTest::newRow("not permitted, DATA as well")
            << 8605 << 1 << forbid << true << warning << QStringLiteral("Atenção") << kTooManyText;
        QTest::newRow("not permitted, a typed parameter")
            << 8603 << 1 << forbid << true << warning << QStringLiteral("Atenção") << kTooManyText;
        QTest::newRow("parameter without value")
            << 8603 << 1 << QString() << true << warning << QStringLiteral("Atenção")
            << QStringLiteral("Informe o Parâmetro LOTE no Grupo Parâmetros Adicionais.");
        QTest::newRow("no PORT.INI") << 8602 << 1 << QString() << false << error << QString()
                                     << QStringLiteral("A porta de impressão não foi selecionada!");
        QTest::newRow("no internal layout")
            << 8608 << 1 << QString() << true << error << QString()
            << QStringLiteral(
                   "É Necessário Informar um Layout de Etiqueta Interna, Verifique o cadastro da O.P.!");
        QTest::newRow("inactive layout") << 8607 << 1 << QString() << true << warning << QString()
                                         << QStringLiteral("Layout (8206) está Inativo! Verifique!");
    }
    void refusals()
    {
        QFETCH(int, item);
        QFETCH(int, quantity);
        QFETCH(QString, setup);
        QFETCH(bool, writePortIni);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, text);
        if (!setup.isEmpty())
            plant->db().exec(setup);
        const QString portFile = plant->workDir() + QStringLiteral("/porta.txt");
        if (writePortIni)
            plant->setPort(portFile);
        auto w = plant->openRun(item);
        plant->takeShown();

        Plant::run(*w, quantity);
        QVERIFY(WaitForGenerators(30000));

        const QList<Shown> shown = plant->takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(int(shown[0].kind), kind);
        // An untitled box carries the application's name.
        QCOMPARE(shown[0].title, title.isEmpty() ? QCoreApplication::applicationName() : title);
        QCOMPARE(shown[0].text, text);
        QCOMPARE(plant->writtenRows(), 0);
        QVERIFY(!QFile::exists(portFile));
        QVERIFY(plant->takeGeneratorMessages().isEmpty());
        QVERIFY(w->isVisible());
    }

    // The refusal about a missing value puts the focus on the grid.
    void missingValueFocusesGrid()
    {
        plant->setPort(plant->workDir() + QStringLiteral("/porta.txt"));
        auto w = plant->openRun(8603);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->ed_quantidade->setFocus();
        Plant::run(*w, 1);
        // The grid, or the editor it opened on the value to type.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus == w->grdParametros || w->grdParametros->isAncestorOf(focus));
        QCOMPARE(w->grdParametros->currentIndex(), w->Q_ParametrosAdicionais->index(0, 1));
    }

    // Without the permission, a statement whose only parameter is ID_ITEM_TABELA_PCP (written
    // twice) is accepted and prints.
    void onlyItemParameterAccepted()
    {
        plant->db().exec(QStringLiteral("INSERT INTO velox_pcp.parametros VALUES (801, 0)"));
        const QString portFile = plant->workDir() + QStringLiteral("/porta.txt");
        plant->setPort(portFile);
        auto w = plant->openRun(8604);
        Plant::run(*w, 1);
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(plant->takeShownTexts().join(QLatin1Char('|')), QString());
        QFile out(portFile);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("^XA^FDOP 8501^FS^XZ\r\n"));
    }

    // The counts are read when the window is shown: a second run from the same window checks
    // against them, not against what the first run printed.
    void countsReadOnceWhenShown()
    {
        plant->db().exec(
            QStringLiteral("UPDATE velox_pcp.linha_producao SET ativar_controle_qtd_etq_int = 1"));
        plant->setPort(plant->workDir() + QStringLiteral("/porta.txt"));
        auto w = plant->openRun(8602);
        Plant::run(*w, 2);
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(plant->takeShownTexts().join(QLatin1Char('|')), QString());
        Plant::run(*w, 2);
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(plant->takeShownTexts().join(QLatin1Char('|')), QString());
        QCOMPARE(plant->db().scalar(
                     QStringLiteral("SELECT sum(quantidade_emitida) FROM "
                                    "velox_pcp.impressao_etiqueta_interna WHERE id_item_tabela_pcp = 8602")),
            QStringLiteral("12"));
        QCOMPARE(w->qtdeImpressa, 8);
    }

    // The bar code holds four digits of the item's sequence: a run that would go past 9999 is
    // refused before anything is recorded or printed, naming how many labels are left; a run
    // that ends at 9999 prints, the last label's bar code ending in 9999.
    void itemSequenceLimit_data()
    {
        QTest::addColumn<int>("lastSequence");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<QString>("refusal");

        const auto refused = [](int quantity, int last, int left) {
            return QStringLiteral("A quantidade de Etiquetas informada (%1) ultrapassa o limite de 9999 "
                                  "etiquetas internas por item (a sequência do código de barras tem 4 "
                                  "dígitos): o item já tem %2, restam %3. Nada foi gravado.")
                .arg(quantity)
                .arg(last)
                .arg(left);
        };
        QTest::newRow("the 10,000th label") << 9999 << 1 << refused(1, 9999, 0);
        QTest::newRow("one past the limit") << 9998 << 2 << refused(2, 9998, 1);
        QTest::newRow("the 9,999th label") << 9998 << 1 << QString();
        QTest::newRow("a run ending at 9,999") << 9990 << 9 << QString();
    }
    void itemSequenceLimit()
    {
        QFETCH(int, lastSequence);
        QFETCH(int, quantity);
        QFETCH(QString, refusal);
        plant->db().exec(QStringLiteral("INSERT INTO velox_pcp.etiqueta_interna (id_item_tabela_pcp, "
                                        "codigo_barra, sequencial) VALUES (8601, 'ANTERIOR', %1)")
                             .arg(lastSequence));
        const QString portFile = plant->workDir() + QStringLiteral("/porta.txt");
        plant->setPort(portFile);
        auto w = plant->openRun(8601);
        plant->takeShown();

        Plant::run(*w, quantity);
        QVERIFY(WaitForGenerators(30000));

        const QString labels = QStringLiteral("velox_pcp.etiqueta_interna");
        const QString prints = QStringLiteral("velox_pcp.impressao_etiqueta_interna");
        const QString item = QStringLiteral("id_item_tabela_pcp = 8601");
        const QList<Shown> shown = plant->takeShown();
        if (!refusal.isEmpty()) {
            QCOMPARE(shown.size(), 1);
            QCOMPARE(int(shown[0].kind), int(ui::Kind::Error));
            QCOMPARE(shown[0].text, refusal);
            QCOMPARE(plant->count(labels, item), 1);
            QCOMPARE(plant->count(prints, item), 0);
            QVERIFY(!QFile::exists(portFile));
            QVERIFY(plant->takeGeneratorMessages().isEmpty());
            return;
        }
        QCOMPARE(shown.size(), 0);
        QCOMPARE(plant->count(labels, item), 1 + quantity);
        QCOMPARE(plant->db().scalar(QStringLiteral(
                     "SELECT codigo_barra FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = 8601 "
                     "ORDER BY sequencial DESC LIMIT 1")),
            QStringLiteral("0000008601000P81019999"));
        QVERIFY(fileBytes(portFile).contains("0000008601000P81019999"));
        QVERIFY2(plant->takeGeneratorMessages().isEmpty(), "");
    }
};

QTEST_MAIN(DetalheChecksTest)
#include "detalhe_checks_test.moc"
