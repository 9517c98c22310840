// The label values a layout's statement receives, for new-kind and classic layouts.
#include "generator/LabelParameters.h"
#include "generator/U_GeraEtiquetaProducao.h"
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <QTest>

#include <memory>

namespace {

// "NAME code value" per record, values as text ("<null>" for null).
QStringList describe(const std::vector<NewLayoutParameter>& params)
{
    // Each record becomes one line, so a single QCOMPARE reports a wrong order, a wrong code and a
    // wrong value together. A null value prints as "<null>", which keeps it apart from an empty
    // string.
    QStringList out;
    for (const auto& p : params)
        out << QStringLiteral("%1 %2 %3")
                   .arg(p.name)
                   .arg(p.code)
                   .arg(p.value.isNull() ? QStringLiteral("<null>") : p.value.toString());
    return out;
}

// This job fills every field the tests check. It is an internal-label job, and tests that need an
// ordinary job set etiquetaInterna to false afterwards. The expected strings below hold these
// values verbatim: box ISENTO, band 2, traceability R-1, item 42, company 7, product PROD01.
TEtiqueta internalJob()
{
    TEtiqueta job;
    job.etiquetaInterna = true;
    job.codigoProduto = QStringLiteral("PROD01");
    job.codigoBarrasEtiquetaInterna = QStringLiteral("0000000042PROD010007");
    job.codigoEmpresa = 7;
    job.numeroCaixa = QStringLiteral("ISENTO");
    job.rastreabilidade = QStringLiteral("R-1");
    job.idItemTabelaPcp = 42;
    job.idTabelaPcp = QStringLiteral("40");
    job.banda = 2;
    return job;
}

} // namespace

class LabelParametersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> database;

private Q_SLOTS:
    void initTestCase()
    {
        // The TestDb connection is adopted by a db::Database registered as Data_Base. The rows
        // inserted next are written through that same connection.
        testDb = std::make_unique<TestDb>();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(testDb->connect());
        testDb->exec(QStringLiteral(
            "INSERT INTO velox_fis.empresa (codigo_empresa, razao_social) VALUES (9201, 'Linha'), (9202, "
            "'Conectada')"
            " ON CONFLICT DO NOTHING;"
            "INSERT INTO velox_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao)"
            " VALUES (9201, 9201, 'Linha de teste');"));
        // The session's company becomes 9202, which connectedCompanyAndMachine expects back as
        // EMPRESA_CONECTADA instead of the job's company 7.
        db::Query(*database, QStringLiteral("SELECT velox.pkg_velox_set_empresa(9202)")).exec();
    }
    void cleanupTestCase()
    {
        // Teardown runs in reverse order of creation: first the wrapper holding the adopted
        // connection, then the TestDb that made it.
        database.reset();
        testDb.reset();
    }

    // Only names the statement uses, in the table's order; internal-label jobs get the label
    // count and the product code where other jobs get companies.
    void newLayoutRecords_data()
    {
        QTest::addColumn<bool>("internal");
        QTest::addColumn<QStringList>("statementParams");
        QTest::addColumn<QStringList>("expected");
        // The names are in mixed case, and the expected records come back in upper case. LOTE
        // appears in every expected list with no record, so a name that is not supplied yields
        // nothing.
        const QStringList all { "codigo_barra", "Empresa", "QUANTIDADE_ETIQUETAS", "REPRESENTANTE", "BANDA",
            "ID_ITEM_TABELA_PCP", "RASTREABILIDADE", "NUMERO_CAIXA", "LOTE" };
        // With the label count 5, both QUANTIDADE_ETIQUETAS and REPRESENTANTE carry 5. EMPRESA
        // carries the product code PROD01 with code 1, not the company.
        QTest::newRow("internal-label job")
            << true << all
            << QStringList { "NUMERO_CAIXA 1 ISENTO", "BANDA 3 2", "RASTREABILIDADE 1 R-1",
                   "ID_ITEM_TABELA_PCP 6 42", "REPRESENTANTE 3 5", "QUANTIDADE_ETIQUETAS 3 5",
                   "EMPRESA 1 PROD01", "CODIGO_BARRA 1 0000000042PROD010007" };
        // Without an internal label, REPRESENTANTE, QUANTIDADE_ETIQUETAS and CODIGO_BARRA give no
        // record. EMPRESA moves up after NUMERO_CAIXA and holds company 7 with code 6.
        QTest::newRow("other job: EMPRESA is the company, no internal-label values")
            << false << all
            << QStringList { "NUMERO_CAIXA 1 ISENTO", "EMPRESA 6 7", "BANDA 3 2", "RASTREABILIDADE 1 R-1",
                   "ID_ITEM_TABELA_PCP 6 42" };
        QTest::newRow("statement without DATA gets no DATA record")
            << true << QStringList { "DATA_PRODUCAO" }
            << QStringList { "DATA_PRODUCAO 11 2024-03-05T06:00:00.000" };
        // The lower-case "data" still matches DATA. The date prints as QVariant's ISO text with
        // milliseconds.
        QTest::newRow("DATA is the production date")
            << true << QStringList { "data" } << QStringList { "DATA 11 2024-03-05T06:00:00.000" };
        QTest::newRow("no parameters") << true << QStringList() << QStringList();
    }
    void newLayoutRecords()
    {
        QFETCH(bool, internal);
        QFETCH(QStringList, statementParams);
        QFETCH(QStringList, expected);
        TEtiqueta job = internalJob();
        // This overwrites internalJob's flag with the row's choice. The fixed date 2024-03-05
        // 06:00 gives the two date rows a stable expected text.
        job.etiquetaInterna = internal;
        job.dataProducao = QDateTime(QDate(2024, 3, 5), QTime(6, 0));
        // The 5 passed here is the label count that the internal-label row expects in two records.
        QCOMPARE(describe(NewLayoutLabelParameters(job, 5, statementParams)), expected);
    }

    // CODIGO_EMPRESA and EMPRESA: the line's company when the job names a line. A line that
    // yields no company gives null on new layouts and the job's company on classic ones.
    void companyOfTheLine_data()
    {
        // A line of 0 means that no line is named.
        QTest::addColumn<double>("line");
        QTest::addColumn<QString>("newValue");
        QTest::addColumn<QString>("classicValue");
        QTest::newRow("no line: the job's company") << 0.0 << "7"
                                                    << "7";
        QTest::newRow("a line: its company") << 9201.0 << "9201"
                                             << "9201";
        QTest::newRow("a line without company") << 9999.0 << "<null>"
                                                << "7";
    }
    void companyOfTheLine()
    {
        QFETCH(double, line);
        QFETCH(QString, newValue);
        QFETCH(QString, classicValue);
        TEtiqueta job = internalJob();
        // The job is not an internal label, so EMPRESA is a company here, not the product code.
        job.etiquetaInterna = false;
        job.idLinhaProducao = line;
        const QStringList names { "CODIGO_EMPRESA", "EMPRESA" };
        // Both names come back with code 6 and the same value. A label count of 0 does not matter
        // for these names.
        QCOMPARE(describe(NewLayoutLabelParameters(job, 0, names)),
            (QStringList { "CODIGO_EMPRESA 6 " + newValue, "EMPRESA 6 " + newValue }));
        const auto classic = ClassicLayoutLabelParameters(job, names);
        // The classic path types both records as Float. QString::number turns 9201.0 into "9201",
        // matching the text of the new-layout path.
        QCOMPARE(int(classic.size()), 2);
        for (const auto& p : classic) {
            QCOMPARE(p.type, db::Type::Float);
            QCOMPARE(p.value.isNull() ? QStringLiteral("<null>") : QString::number(p.value.toDouble()),
                classicValue);
        }
    }

    // Values from the session and the workstation's scale settings.
    void connectedCompanyAndMachine()
    {
        // The workstation name comes from ClientName. MAQUINA is expected to be 9301, the id of
        // the scale-parameter row whose estacao matches that name.
        qputenv("ClientName", "ws-maq01");
        testDb->exec(QStringLiteral(
            "INSERT INTO velox_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao)"
            " VALUES (9301, 9201, 'ws-maq01')"));
        TEtiqueta job = internalJob();
        QCOMPARE(describe(NewLayoutLabelParameters(job, 1, { "MAQUINA", "EMPRESA_CONECTADA" })),
            (QStringList { "MAQUINA 1 9301", "EMPRESA_CONECTADA 6 9202" }));
        const auto classic = ClassicLayoutLabelParameters(job, { "MAQUINA" });
        // The same MAQUINA value comes back as Text on the classic path, not as a number.
        QCOMPARE(classic.at(0).type, db::Type::Text);
        QCOMPARE(classic.at(0).value.toString(), QStringLiteral("9301"));
    }

    // Names the classic path does not supply, and its types for the rest.
    void classicLayoutBinds()
    {
        TEtiqueta job = internalJob();
        job.dataValidade = QDateTime(QDate(2024, 4, 1), QTime(13, 0));
        // Of ten requested names, the classic path supplies only three.
        const auto classic = ClassicLayoutLabelParameters(job,
            { "DATA", "ID_TABELA_PCP", "ID_ITEM_TABELA_PCP", "RASTREABILIDADE", "REPRESENTANTE",
                "QUANTIDADE_ETIQUETAS", "CODIGO_BARRA", "DATA_VALIDADE", "BANDA", "EMPRESA" });
        QStringList got;
        for (const auto& p : classic)
            got << p.name;
        // The records come in the path's own order, not the order requested.
        QCOMPARE(got, (QStringList { "DATA_VALIDADE", "EMPRESA", "BANDA" }));
        // DATA_VALIDADE is a Date, so 13:00 on 2024-04-01 comes back as the date alone.
        QCOMPARE(classic.at(0).type, db::Type::Date);
        QCOMPARE(classic.at(0).value.toDate(), QDate(2024, 4, 1));
        // The third record, BANDA, is bound as Integer.
        QCOMPARE(classic.at(2).type, db::Type::Integer);
    }
};

QTEST_GUILESS_MAIN(LabelParametersTest)
#include "label_parameters_test.moc"
