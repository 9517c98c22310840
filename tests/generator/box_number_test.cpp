// Box numbers: the number pattern, the company's numbering parameters and the line's factory
// code, the failures that give an empty number, and the loop's rule of which labels draw one.
#include "generator/BoxNumber.h"
#include "generator/U_GeraEtiquetaProducao.h"
#include "output/ZplPortCapture.h"
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <QTest>

#include <memory>

class BoxNumberTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> database;
    // labelsOfARunDrawTheirNumbers expects this list to stay empty, so any message the generator
    // shows during a run fails that case.
    QStringList messages; // generator messages, shown on the UI thread

    void sql(const QString& s) { testDb->exec(s); }
    // A case sets the sequence to next - 1, so one draw leaves last_value at next; reading it back
    // shows whether NextBoxNumber drew a value.
    QString sequence() { return testDb->scalar(QStringLiteral("SELECT last_value FROM velox_pcp.sq_numero_caixa")); }

private Q_SLOTS:
    void initTestCase()
    {
        testDb = std::make_unique<TestDb>();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(testDb->connect());
        // The lambda captures this, which is why cleanupTestCase clears the presenter before the
        // fixture goes away.
        TGeraEtiquetaTesteira::setMessagePresenter([this](const QString& text, int, bool) { messages << text; });
        // Line 7001 of company 71; the parameters of 71 and the factory code change per case.
        sql(QStringLiteral(
            "INSERT INTO velox_fis.empresa (codigo_empresa, razao_social, sif) VALUES (71, 'Numeradora', '71');"
            "INSERT INTO velox_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, codigo_fabrica) "
            "VALUES (7001, 71, 'Linha numerada', '45');"));
    }
    void cleanupTestCase()
    {
        // Generators are stopped first, then the presenter is cleared, then the database and the
        // test database are released.
        ShutdownGenerators();
        TGeraEtiquetaTesteira::setMessagePresenter(nullptr);
        database.reset();
        testDb.reset();
    }

    // The rows cover the pattern rules: 0 is a required digit, # a digit written only when
    // significant, other characters and quoted text are literal, and the decimal separator comes
    // out as a comma. Digits beyond the pattern go before its first position; for example,
    // 12345678 with "000-000" gives "12345-678".
    void patternWritesTheNumber_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("eight digits, zero-padded") << "00000000" << 123.0 << "00000123";
        QTest::newRow("longer number written in full") << "000000" << 1234567.0 << "1234567";
        QTest::newRow("three digits") << "000" << 7.0 << "007";
        QTest::newRow("# only when significant") << "###0" << 5.0 << "5";
        QTest::newRow("# alone and zero") << "#" << 0.0 << "";
        QTest::newRow("0 alone and zero") << "0" << 0.0 << "0";
        QTest::newRow("literal prefix") << "CX-0000" << 42.0 << "CX-0042";
        QTest::newRow("quoted digits are text") << "'0'000" << 5.0 << "0005";
        QTest::newRow("separator inside the digits") << "000-000" << 1234.0 << "001-234";
        QTest::newRow("overflow before the first position") << "000-000" << 12345678.0 << "12345-678";
        QTest::newRow("three decimals") << "0.000" << 12.5 << "12,500";
        QTest::newRow("two decimals rounded") << "#####0.00" << 0.456 << "0,46";
        QTest::newRow("optional decimals") << "0.##" << 2.0 << "2";
        QTest::newRow("optional decimals used") << "0.##" << 1.5 << "1,5";
        QTest::newRow("negative") << "000" << -7.0 << "-007";
    }
    void patternWritesTheNumber()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QTEST(FormatNumberPattern(value, pattern), "expected");
    }

    // The next sequence value is 123 in every case (1234567 where the case says so).
    void numberFollowsTheCompanysParameters_data()
    {
        // The pattern and the imprime_empresa flag are split on '|' below; an empty pattern
        // becomes SQL NULL through nullif, and the flag is inserted as written, so "NULL" is SQL
        // NULL.
        QTest::addColumn<QString>("parameters"); // "pattern|imprime_empresa", "none": no row
        QTest::addColumn<QString>("factoryCode"); // "NULL" for none
        QTest::addColumn<double>("line");
        QTest::addColumn<qlonglong>("next");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("codeAfter");
        QTest::newRow("no parameters: eight digits, no code") << "none" << "45" << 7001.0 << 123LL << "00000123"
                                                              << "45";
        QTest::newRow("empty pattern, flag null") << "|NULL" << "45" << 7001.0 << 123LL << "00000123" << "45";
        QTest::newRow("six-digit pattern, longer value") << "000000|0" << "45" << 7001.0 << 1234567LL << "1234567"
                                                         << "45";
        // With flag 1, the factory code is appended as three digits: 45 becomes "045", so 123
        // gives "00000123045", and "7" becomes "007".
        QTest::newRow("factory code appended") << "00000000|1" << "45" << 7001.0 << 123LL << "00000123045"
                                               << "45";
        QTest::newRow("one-digit factory code") << "00000000|1" << "7" << 7001.0 << 123LL << "00000123007" << "7";
        QTest::newRow("flag other than 1 appends nothing") << "00000000|2" << "45" << 7001.0 << 123LL
                                                           << "00000123"
                                                           << "45";
        // codeAfter shows what NextBoxNumber leaves in the job's codigoFabricaCodBar: an empty
        // code replaces "antigo", and a code that is not a number is kept as read even though the
        // number comes out empty.
        QTest::newRow("no factory code: empty number") << "00000000|1" << "NULL" << 7001.0 << 123LL << "" << "";
        QTest::newRow("factory code not a number: empty number") << "00000000|1" << "AB" << 7001.0 << 123LL << ""
                                                                 << "AB";
        QTest::newRow("unknown line: no code, default pattern") << "00000000|1" << "45" << 9999.0 << 123LL
                                                                << "00000123"
                                                                << "";
    }
    void numberFollowsTheCompanysParameters()
    {
        QFETCH(QString, parameters);
        QFETCH(QString, factoryCode);
        QFETCH(double, line);
        QFETCH(qlonglong, next);
        sql(QStringLiteral("DELETE FROM velox_pcp.parametro_numero_etiqueta WHERE codigo_empresa = 71"));
        if (parameters != QLatin1String("none"))
            sql(QStringLiteral("INSERT INTO velox_pcp.parametro_numero_etiqueta VALUES (71, nullif('%1', ''), %2)")
                    .arg(parameters.section(QLatin1Char('|'), 0, 0), parameters.section(QLatin1Char('|'), 1)));
        // The code is quoted as a string literal unless it is the word NULL, which clears the
        // column.
        sql(QStringLiteral("UPDATE velox_pcp.linha_producao SET codigo_fabrica = %1 WHERE id_linha_producao = 7001")
                .arg(factoryCode == QLatin1String("NULL") ? factoryCode : QLatin1Char('\'') + factoryCode + QLatin1Char('\'')));
        // nextval returns the value after the one set, so setval(122) makes the drawn value 123.
        sql(QStringLiteral("SELECT setval('velox_pcp.sq_numero_caixa', %1)").arg(next - 1));

        TEtiqueta job;
        job.idLinhaProducao = line;
        // "antigo" seeds the field so that codeAfter reveals whether the call overwrote it.
        job.codigoFabricaCodBar = QStringLiteral("antigo");
        QTEST(NextBoxNumber(QStringLiteral("data_base"), job), "expected");
        QTEST(job.codigoFabricaCodBar, "codeAfter");
        // The value is drawn also when the number cannot be made.
        QCOMPARE(sequence(), QString::number(next));
    }

    // A factory code that cannot be read keeps the one the job had; a database the job's alias
    // does not name gives no number.
    void unknownAliasKeepsTheCodeAndGivesNoNumber()
    {
        TEtiqueta job;
        job.idLinhaProducao = 7001;
        job.codigoFabricaCodBar = QStringLiteral("antigo");
        // Under an alias that names no database, the call returns an empty string and leaves the
        // job's factory code as it was.
        QCOMPARE(NextBoxNumber(QStringLiteral("outra_base"), job), QString());
        QCOMPARE(job.codigoFabricaCodBar, QStringLiteral("antigo"));
    }

    // In a run, a number that came with the job serves its first label only; "ISENTO" in any
    // case never draws; an empty number is drawn for every label. Each drawing refreshes the
    // factory code the layout receives; the layout also gets the job's lot.
    void labelsOfARunDrawTheirNumbers_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("printed");
        // The given 555 is printed on the first label with the old code and no drawing. The second
        // and third labels draw 123 and 124, each followed by code 45, and every label carries lot
        // 900.
        QTest::newRow("given number, then drawn") << "555" << "555/antigo/900|00000123045/45/900|00000124045/45/900|";
        QTest::newRow("empty: every label draws")
            << "" << "00000123045/45/900|00000124045/45/900|00000125045/45/900|";
        // ISENTO is matched in any letter case: all three labels keep the given text and the old
        // code, and nothing is drawn.
        QTest::newRow("isento, mixed case") << "IsEnTo" << "IsEnTo/antigo/900|IsEnTo/antigo/900|IsEnTo/antigo/900|";
    }
    void labelsOfARunDrawTheirNumbers()
    {
        // The sequence stands at 122, so the first draw is 123. Layout 7901 selects the number,
        // the factory code and the lot as c, f and l, and its template writes each label as
        // "number/code/lot|".
        sql(QStringLiteral("DELETE FROM velox_pcp.parametro_numero_etiqueta WHERE codigo_empresa = 71;"
                           "INSERT INTO velox_pcp.parametro_numero_etiqueta VALUES (71, '00000000', 1);"
                           "UPDATE velox_pcp.linha_producao SET codigo_fabrica = '45' WHERE id_linha_producao = 7001;"
                           "SELECT setval('velox_pcp.sq_numero_caixa', 122);"
                           "DELETE FROM velox_ven.layout_exp WHERE id_layout_exp = 7901;"
                           "INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, "
                           "layout_etiqueta) VALUES (7901, 'caixa', 1, 1, 'SELECT :NUMERO_CAIXA AS c, :CODIGO_FABRICA AS f, "
                           ":ID_LOTE_ENTRADA AS l', '<<C>>/<<F>>/<<L>>|')"));
        // The capture collects the bytes sent to its port, and the job prints there through
        // portaImpressora.
        ZplPortCapture printer;
        TEtiqueta job;
        job.imprimeTesteira = true;
        job.qtdEtiquetas = 3;
        job.idLinhaProducao = 7001;
        job.idLayoutImpressao = 7901;
        job.portaImpressora = printer.port();
        job.codigoFabricaCodBar = QStringLiteral("antigo");
        job.idLoteEntrada = 900;
        QFETCH(QString, given);
        job.numeroCaixa = given;
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        // The bytes are read only after every generator has finished within 30 seconds.
        QVERIFY(WaitForGenerators(30000));
        // Line breaks are stripped so the three labels compare as one concatenated string.
        QTEST(QString::fromUtf8(printer.bytes()).remove(QStringLiteral("\r\n")), "printed");
        QCOMPARE(messages, QStringList());
    }
};

QTEST_MAIN(BoxNumberTest)
#include "box_number_test.moc"
