// The accounting inconsistency window over the session's inconsistencies: grid, total,
// company and period, and its report.
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "reports/U_ProcessarContabilizacaoInconsistencia.h"
#include "support/TestDb.h"

#include <QHeaderView>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

// All tests share one database connection. init empties the list before each test and each data
// row.
class InconsistencyWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> testDb_;
    // The Database is named "Data_Base" and adopts the connection that TestDb opened.
    std::unique_ptr<db::Database> database_;
    QTemporaryDir dir_;

    void run(const QString& sql)
    {
        db::Query q(*database_, sql);
        q.exec();
    }
    // Returns the first column of the first row as a string.
    QString scalar(const QString& sql)
    {
        db::Query q(*database_, sql);
        q.open();
        return q.field(0).toString();
    }
    // Rows of this session's list (the list is per database session).
    void addRows(int count)
    {
        // Inserts count rows with keys 1 to count and matching documents and descriptions. count 0
        // inserts nothing.
        db::Query q(*database_,
            QStringLiteral(
                "INSERT INTO velox_fis.inconsistencia_contabilizacao_dados "
                "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                "SELECT 1, timestamp '2024-03-05 00:00:00', g, 'NFE', 'DOC' || g, 'Inconsistência ' || g "
                "FROM generate_series(1, :n) g"));
        q.bindInt(QStringLiteral("n"), count);
        q.exec();
    }

private Q_SLOTS:
    void initTestCase()
    {
        testDb_ = std::make_unique<TestDb>();
        database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database_->adopt(testDb_->connect());
    }
    // Runs before every test function and every data row, so no test sees rows from another.
    void init() { run(QStringLiteral("DELETE FROM velox_fis.inconsistencia_contabilizacao")); }
    void cleanupTestCase()
    {
        // The Database, which adopted the connection, is released before the TestDb that made it.
        database_.reset();
        testDb_.reset();
    }

    void windowFrame()
    {
        TF_ProcessarContabilizacaoInconsistencia w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
        QCOMPARE(w.B_Imprime->text(), QStringLiteral("&Imprime"));
        QCOMPARE(w.B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
        // B_Sair, a divider, then "&Imprime".
        const QList<QAction*> actions = w.ToolBar1->actions();
        int sair = -1, imprime = -1;
        for (int i = 0; i < actions.size(); ++i) {
            if (w.ToolBar1->widgetForAction(actions[i]) == w.B_Sair)
                sair = i;
            if (w.ToolBar1->widgetForAction(actions[i]) == w.B_Imprime)
                imprime = i;
        }
        QVERIFY(sair >= 0 && imprime > sair + 1);
        QVERIFY(actions[imprime - 1]->isSeparator());
        QStringList captions;
        for (int c = 0; c < w.Grid->model()->columnCount(); ++c)
            captions << w.Grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, (QStringList { "Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição" }));
        QVERIFY(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    }

    // Totals of 1000 and more get a dot as thousands separator: 1234 shows as "Total:1.234".
    void footerCountsTheRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("total");
        QTest::newRow("none") << 0 << "Total:0";
        QTest::newRow("one") << 1 << "Total:1";
        QTest::newRow("999") << 999 << "Total:999";
        QTest::newRow("1234") << 1234 << "Total:1.234";
    }
    void footerCountsTheRows()
    {
        QFETCH(int, rows);
        QFETCH(QString, total);
        addRows(rows);
        TF_ProcessarContabilizacaoInconsistencia w;
        QCOMPARE(w.model()->rowCount(), rows);
        QCOMPARE(w.TotalLabel->text(), total);
        // The total sits under "Empresa".
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int columnLeft = w.Grid->mapTo(&w, QPoint(w.Grid->columnViewportPosition(0), 0)).x();
        const int labelLeft = w.TotalLabel->mapTo(&w, QPoint(0, 0)).x();
        QVERIFY(qAbs(labelLeft - columnLeft) <= w.Grid->frameWidth() + 1);
        QVERIFY(
            w.TotalLabel->mapTo(&w, QPoint(0, 0)).y() >= w.Grid->mapTo(&w, QPoint(0, w.Grid->height())).y());
    }

    void rowsInDateThenKindOrder()
    {
        // The rows are inserted in reverse of the expected order. Date, then kind (CTE before
        // NFS), puts key 10 before key 20 at the same time.
        run(QStringLiteral("INSERT INTO velox_fis.inconsistencia_contabilizacao_dados "
                           "(codigo_empresa, data, chave, especie, documento, descricao_erro) VALUES "
                           "(2, timestamp '2024-03-06 00:00:00', 30, 'NFE', 'D3', 'terceira'),"
                           "(1, timestamp '2024-03-05 10:15:00', 20, 'NFS', 'D2', 'segunda'),"
                           "(1, timestamp '2024-03-05 10:15:00', 10, 'CTE', 'D1', 'primeira')"));
        TF_ProcessarContabilizacaoInconsistencia w;
        const QAbstractItemModel* m = w.Grid->model();
        QCOMPARE(m->rowCount(), 3);
        // A midnight stamp shows as the date alone, while 10:15:00 keeps its time.
        const QStringList expected[] = { { "1", "05/03/2024 10:15:00", "10", "CTE", "D1", "primeira" },
            { "1", "05/03/2024 10:15:00", "20", "NFS", "D2", "segunda" },
            { "2", "06/03/2024", "30", "NFE", "D3", "terceira" } };
        for (int r = 0; r < 3; ++r) {
            QStringList row;
            for (int c = 0; c < 6; ++c)
                row << m->index(r, c).data().toString();
            QCOMPARE(row, expected[r]);
        }
        // Only the right-alignment bit of the company column is checked.
        QCOMPARE(m->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    }

    void longDescriptionCutInTheGridWholeInTheReport()
    {
        QString description;
        for (int i = 0; description.size() < 300; ++i)
            description += QStringLiteral("parte%1 ").arg(i);
        description += QStringLiteral("FINALDOTEXTO");
        // The description is bound as a parameter, not pasted into the SQL text.
        db::Query q(*database_,
            QStringLiteral("INSERT INTO velox_fis.inconsistencia_contabilizacao_dados "
                           "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                           "VALUES (1, localtimestamp(0), 1, 'NFE', 'DOC', :d)"));
        q.bindText(QStringLiteral("d"), description);
        q.exec();

        TF_ProcessarContabilizacaoInconsistencia w;
        const QString inGrid = w.Grid->model()->index(0, 5).data().toString();
        // The grid holds only the first 250 characters, while savePdf below must print the whole
        // text.
        QCOMPARE(inGrid.size(), 250);
        QCOMPARE(inGrid, description.left(250));

        const QString pdf = dir_.filePath(QStringLiteral("relatorio.pdf"));
        w.savePdf(pdf);
        QProcess text;
        text.start(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
        QVERIFY(text.waitForFinished(60000));
        QString printed = QString::fromUtf8(text.readAllStandardOutput());
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        QVERIFY2(printed.remove(blanks).contains(QString(description).remove(blanks)), qPrintable(printed));
    }

    void companyAndPeriodFromTheServer()
    {
        TF_ProcessarContabilizacaoInconsistencia w;
        // The expected name is the server's upper-cased company name for the company that
        // velox.pkg_velox_get_empresa() returns.
        const QString company
            = scalar(QStringLiteral("SELECT upper(razao_social) FROM velox_fis.empresa "
                                    "WHERE codigo_empresa = velox.pkg_velox_get_empresa()"));
        QVERIFY(!company.isEmpty());
        QCOMPARE(w.sEmpresaContabil, company);
        // Today's date comes from the server's clock in DD/MM/YYYY, and the period runs from today
        // to today.
        const QString today = scalar(QStringLiteral("SELECT to_char(localtimestamp, 'DD/MM/YYYY')"));
        QCOMPARE(w.sPeriodoContabil, today + QStringLiteral(" a ") + today);
        // The report takes the company and period straight from the window.
        const InconsistencyReport report = w.Relatorio();
        QCOMPARE(report.empresa, w.sEmpresaContabil);
        QCOMPARE(report.periodo, w.sPeriodoContabil);
    }

    void printingWithoutAPrinterIsReported()
    {
        // Skipped on machines with a default printer, so that nothing is actually printed.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a default printer; the test would print on it");
        addRows(1);
        QStringList reported;
        // Collects each error message instead of showing it. The handler is cleared right after
        // the click, so later tests see the default again.
        ui::setErrorHandler([&](const std::exception& e) { reported << app::messageOf(e); });
        TF_ProcessarContabilizacaoInconsistencia w;
        w.B_Imprime->click();
        ui::setErrorHandler(nullptr);
        // Exactly one message, the no-default-printer one, must come from a single click.
        QCOMPARE(reported, QStringList { QStringLiteral("Nenhuma impressora padrão está configurada!") });
    }
};

QTEST_MAIN(InconsistencyWindowTest)
#include "inconsistency_window_test.moc"
