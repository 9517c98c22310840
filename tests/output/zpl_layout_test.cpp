// FillAndPrintLayout against a real server: resolution per company and station, the layout
// checks and their messages, parameter check and binding, one label per row.
#include "ZplPortCapture.h"
#include "output/U_EtiquetaZPL.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <QDateTime>
#include <QTest>

#include <memory>

namespace {

// Builds an SQL string literal by doubling each single quote, so O'X becomes 'O''X'. The text is
// pasted into the statement, not bound.
QString quoted(const QString& s)
{
    return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''"))
        + QLatin1Char('\'');
}
// A null QString maps to SQL NULL, while an empty one becomes ''. The check rows rely on this to
// store NULL for blank templates and statements.
QString quotedOrNull(const QString& s) { return s.isNull() ? QStringLiteral("NULL") : quoted(s); }

// The three templates differ only in the dpi number they print, so the captured bytes show which
// template was chosen.
const QString kT203 = QStringLiteral("^XA^FD203 <<V>>^FS^XZ");
const QString kT300 = QStringLiteral("^XA^FD300 <<V>>^FS^XZ");
const QString kT600 = QStringLiteral("^XA^FD600 <<V>>^FS^XZ");
// Company code used for every inserted setting row and for the session company set in
// initTestCase.
constexpr int kCompany = 9101;
const QString kStation = QStringLiteral("WS-ZPL01"); // GetTerminalName of ClientName ws-zpl01

} // namespace

// Each test runs against the shared test database and a captured printer port. initTestCase
// connects and seeds once, and init empties the layout, setting and use tables before each test.
// Assertions read the captured bytes and the use log.
class ZplLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    // Database named Data_Base that adopts the test database's connection; the session company is
    // set through it.
    std::unique_ptr<db::Database> database;
    // Collects whatever the routine writes to its port; clear() empties it between checks.
    std::unique_ptr<ZplPortCapture> printer;

    void sql(const QString& s) { testDb->exec(s); }

    // Inserts an active layout with the given id, with novo defaulting to 1. Null strings become
    // NULL, so omitted 300 and 600 dpi templates are stored as NULL.
    void layout(double id, const QString& statement, const QString& t203, const QString& t300 = {},
        const QString& t600 = {}, int novo = 1)
    {
        sql(QStringLiteral(
            "INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql,"
            " layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi)"
            " VALUES (%1, 'teste', 1, %2, %3, %4, %5, %6)")
                .arg(QString::number(id), QString::number(novo), quotedOrNull(statement), quotedOrNull(t203),
                    quotedOrNull(t300), quotedOrNull(t600)));
    }
    // Adds a printer-resolution row for the company. The id is the current max plus 1, which gives
    // 1 on an empty table, and a null code is stored as NULL.
    void resolution(const QString& code, const QString& station = kStation)
    {
        sql(QStringLiteral(
            "INSERT INTO velox_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao,"
            " resolucao_impressora_zebra) VALUES ((SELECT coalesce(max(id_parametro_balanca), 0) + 1"
            " FROM velox_pcp.parametro_balanca), %1, %2, %3)")
                .arg(kCompany)
                .arg(quoted(station), quotedOrNull(code)));
    }
    // Counts the calls made for this layout id to the use function replaced in initTestCase, one
    // per recorded date of use.
    int usesOf(double id)
    {
        return testDb->scalar(QStringLiteral("SELECT count(*) FROM public.uso_layout WHERE id = %1").arg(id))
            .toInt();
    }
    // Returns the message of a std::exception thrown by f. If f succeeds, it returns a marker that
    // can never equal an expected message.
    template <typename F> static QString errorOf(F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return app::messageOf(e);
        }
        return QStringLiteral("<no error>");
    }
    // Calls the routine with the captured port; an empty fixed statement leaves the layout's own
    // SQL in use.
    bool print(const TParametrosEtiquetaList& list, double id, const QString& fixed = {})
    {
        return FillAndPrintLayout(list, printer->port(), fixed, id);
    }

private Q_SLOTS:
    // ClientName is set before any connection is made, so the station is WS-ZPL01 (see kStation);
    // the printer capture is created last.
    void initTestCase()
    {
        qputenv("ClientName", "ws-zpl01");
        testDb = std::make_unique<TestDb>();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(testDb->connect());
        // Every date of use is logged, so that each row's record can be counted.
        sql(QStringLiteral(
            "INSERT INTO velox_fis.empresa (codigo_empresa, razao_social) VALUES (%1, 'Empresa ZPL')"
            " ON CONFLICT DO NOTHING;"
            "CREATE TABLE public.uso_layout (id numeric);"
            "CREATE OR REPLACE FUNCTION velox_ven.pkg_layout_exp_setar_data_utilizacao(p_id_layout_exp "
            "double precision)"
            " RETURNS void LANGUAGE sql AS $$"
            "  INSERT INTO public.uso_layout VALUES (p_id_layout_exp::numeric);"
            "  UPDATE velox_ven.layout_exp SET data_utilizacao = localtimestamp(0)"
            "   WHERE id_layout_exp = p_id_layout_exp::numeric; $$;")
                .arg(kCompany));
        // Sets the session company to kCompany, matching the rows that resolution() inserts.
        db::Query(*database, QStringLiteral("SELECT velox.pkg_velox_set_empresa(%1)").arg(kCompany)).exec();
        printer = std::make_unique<ZplPortCapture>();
    }
    // Objects are released in reverse order of creation, so the database that adopted the
    // connection goes before the test database.
    void cleanupTestCase()
    {
        printer.reset();
        database.reset();
        testDb.reset();
    }
    // Test layouts use ids from 901 upward and id 999 must stay absent, so all ids from 900 are
    // deleted. With no setting row left, each test starts at the default resolution.
    void init()
    {
        sql(QStringLiteral("DELETE FROM velox_ven.layout_exp WHERE id_layout_exp >= 900;"
                           "DELETE FROM velox_pcp.parametro_balanca WHERE codigo_empresa = %1;"
                           "DELETE FROM public.uso_layout;")
                .arg(kCompany));
        printer->clear();
    }

    // ---- resolution -----------------------------------------------------------------------

    void resolutionChoosesTheTemplate_data()
    {
        QTest::addColumn<QStringList>("settings"); // codes for this station; "other:<code>" another
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no row for company and station: 203 dpi")
            << QStringList() << QByteArray("^XA^FD203 x^FS^XZ\r\n");
        QTest::newRow("row of another station only: 203 dpi")
            << QStringList { "other:3" } << QByteArray("^XA^FD203 x^FS^XZ\r\n");
        QTest::newRow("1: 203 dpi") << QStringList { "1" } << QByteArray("^XA^FD203 x^FS^XZ\r\n");
        QTest::newRow("2: 300 dpi") << QStringList { "2" } << QByteArray("^XA^FD300 x^FS^XZ\r\n");
        QTest::newRow("3: 600 dpi") << QStringList { "3" } << QByteArray("^XA^FD600 x^FS^XZ\r\n");
        // An unknown or NULL code prints nothing, yet the call still returns true.
        QTest::newRow("unknown code: nothing printed") << QStringList { "9" } << QByteArray();
        QTest::newRow("NULL code: nothing printed") << QStringList { "<null>" } << QByteArray();
    }
    void resolutionChoosesTheTemplate()
    {
        QFETCH(QStringList, settings);
        QFETCH(QByteArray, expected);
        layout(901, QStringLiteral("SELECT 'x' AS v"), kT203, kT300, kT600);
        for (const QString& s : settings) {
            // "other:3" stores code 3 for another station, which must not affect this one.
            if (s.startsWith(QLatin1String("other:")))
                resolution(s.mid(6), QStringLiteral("OUTRA-ESTACAO"));
            else
                resolution(s == QLatin1String("<null>") ? QString() : s);
        }
        // An empty list is enough because the layout's statement takes no parameters.
        TParametrosEtiquetaList none;
        QVERIFY(print(none, 901));
        QCOMPARE(printer->bytes(), expected);
        QCOMPARE(usesOf(901), 1); // recorded even when nothing was printed
    }

    // ---- layout checks --------------------------------------------------------------------

    void layoutChecksRefuseBeforePrinting_data()
    {
        QTest::addColumn<double>("id");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("t203");
        QTest::addColumn<QString>("t300");
        QTest::addColumn<QString>("t600");
        QTest::addColumn<int>("novo");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("message");
        const QString ok = QStringLiteral("SELECT 'x' AS v");
        QTest::newRow("no such layout")
            << 999.0 << ok << kT203 << kT300 << kT600 << 1 << QString() << QString()
            << "Layout Etiqueta (999) não localizado. Por favor verifique.";
        // A layout with novo_layout 0 is treated like a missing id and gives the same message.
        QTest::newRow("classic layout is not found here")
            << 901.0 << ok << kT203 << kT300 << kT600 << 0 << QString() << QString()
            << "Layout Etiqueta (901) não localizado. Por favor verifique.";
        // Only 901 exists, so 901.5 is not found; the message writes the id with a decimal comma,
        // 901,5.
        QTest::newRow("id written without decimals only when integral")
            << 901.5 << ok << kT203 << kT300 << kT600 << 1 << QString() << QString()
            << "Layout Etiqueta (901,5) não localizado. Por favor verifique.";
        // Whitespace and line breaks alone count as a blank statement.
        QTest::newRow("blank SQL")
            << 901.0 << " \r\n " << kT203 << kT300 << kT600 << 1 << QString() << QString()
            << "O campo Comando SQL do Layout Etiqueta (901) está vazio. Por favor verifique.";
        // The layout's NULL SQL is rejected even though a fixed statement is passed, so this check
        // comes before the fixed statement is considered.
        QTest::newRow("NULL SQL, even with a fixed statement")
            << 901.0 << QString() << kT203 << kT300 << kT600 << 1 << QString() << ok
            << "O campo Comando SQL do Layout Etiqueta (901) está vazio. Por favor verifique.";
        // Without a setting row the 203 dpi template is required, and blanks alone count as empty.
        // The next two rows switch to 300 and 600 dpi through codes 2 and 3.
        QTest::newRow("blank 203 dpi template, default resolution")
            << 901.0 << ok << "  " << kT300 << kT600 << 1 << QString() << QString()
            << "O campo Código ZPL 203 dpi do Layout Etiqueta (901) está vazio. Por favor verifique.";
        QTest::newRow("empty 300 dpi template, resolution 2")
            << 901.0 << ok << kT203 << QString() << kT600 << 1 << "2" << QString()
            << "O campo Código ZPL 300 dpi do Layout Etiqueta (901) está vazio. Por favor verifique.";
        QTest::newRow("empty 600 dpi template, resolution 3")
            << 901.0 << ok << kT203 << kT300 << "" << 1 << "3" << QString()
            << "O campo Código ZPL 600 dpi do Layout Etiqueta (901) está vazio. Por favor verifique.";
        // Each :name in the statement must have a record in the list. The list holds only OUTRO,
        // so NUMERO_CAIXA is refused, with its name as written.
        QTest::newRow("statement parameter the routine does not foresee")
            << 901.0 << "SELECT :NUMERO_CAIXA AS v" << kT203 << kT300 << kT600 << 1 << QString() << QString()
            << "Parâmetro (NUMERO_CAIXA) informado no SQL do Layout de Etiqueta (901) não previsto na Rotina "
               "de Impressão";
        // When a fixed statement is given, its parameters are the ones matched against the list,
        // not those of the layout's own SQL.
        QTest::newRow("the fixed statement's parameters are the ones checked")
            << 901.0 << ok << kT203 << kT300 << kT600 << 1 << QString() << "SELECT :Lote AS v"
            << "Parâmetro (Lote) informado no SQL do Layout de Etiqueta (901) não previsto na Rotina de "
               "Impressão";
    }
    void layoutChecksRefuseBeforePrinting()
    {
        QFETCH(double, id);
        QFETCH(QString, statement);
        QFETCH(QString, t203);
        QFETCH(QString, t300);
        QFETCH(QString, t600);
        QFETCH(int, novo);
        QFETCH(QString, code);
        QFETCH(QString, fixed);
        QFETCH(QString, message);
        // Layout 901 is always inserted, so the rows using id 999 or 901.5 look up a layout that
        // does not exist.
        layout(901, statement, t203, t300, t600, novo);
        // An empty code inserts no setting row, leaving the 203 dpi default.
        if (!code.isEmpty())
            resolution(code);
        TParametrosEtiquetaList list;
        list.Add(QStringLiteral("OUTRO"), 1, TIPO_DADOS_INTEIRO); // unused records are ignored
        QCOMPARE(errorOf([&] { print(list, id, fixed); }), message);
        // Every refusal leaves nothing sent and no date of use recorded.
        QCOMPARE(printer->bytes(), QByteArray());
        QCOMPARE(usesOf(901), 0);
    }

    // ---- binding --------------------------------------------------------------------------

    void bindingFollowsTheTypeCode_data()
    {
        // Type codes are 1 text, 3 integer, 6 float, and 11 date and time. Each row's label is the
        // statement's single column V, printed by the template <<V>>.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("code");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("1 text from a number") << "SELECT :P || '-x' AS v" << 1 << QVariant(7) << "7-x";
        // An empty text is bound as NULL, so coalesce returns 'nulo'.
        QTest::newRow("1 empty text binds NULL")
            << "SELECT coalesce(:P, 'nulo') AS v" << 1 << QVariant(QString("")) << "nulo";
        // 12.7 is rounded to 13 before binding, and 13 + 1 gives 14.
        QTest::newRow("3 integer from a fraction, rounded")
            << "SELECT :P + 1 AS v" << 3 << QVariant(12.7) << "14";
        QTest::newRow("3 integer from text") << "SELECT :P + 1 AS v" << 3 << QVariant(QString("41")) << "42";
        // '12,25' is read with a decimal comma as 12.25; doubled it is 24.5, printed as 24,5.
        QTest::newRow("6 float from text with decimal comma")
            << "SELECT :P * 2 AS v" << 6 << QVariant(QString("12,25")) << "24,5";
        QTest::newRow("6 float from a number") << "SELECT :P * 2 AS v" << 6 << QVariant(2.25) << "4,5";
        // 5 March 10:20 plus one day prints as 06/03/2024 10:20.
        QTest::newRow("11 date and time")
            << "SELECT to_char(:P + interval '1 day', 'DD/MM/YYYY HH24:MI') AS v" << 11
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 20))) << "06/03/2024 10:20";
        QTest::newRow("11 null date binds NULL")
            << "SELECT coalesce(to_char(:P, 'YYYY'), 'sem data') AS v" << 11 << QVariant() << "sem data";
        // Both :P and :p take their value from the single record named p.
        QTest::newRow("a name used twice takes the value twice, matched ignoring case")
            << "SELECT :P || '/' || :p AS v" << 1 << QVariant(QString("ab")) << "ab/ab";
    }
    void bindingFollowsTheTypeCode()
    {
        QFETCH(QString, statement);
        QFETCH(int, code);
        QFETCH(QVariant, value);
        QFETCH(QString, label);
        layout(902, statement, QStringLiteral("<<V>>"));
        TParametrosEtiquetaList list;
        // The record name is lower case while most statements write :P, so matching ignores case.
        list.Add(QStringLiteral("p"), value, quint8(code));
        QVERIFY(print(list, 902));
        // Each label sent ends with CRLF.
        QCOMPARE(QString::fromUtf8(printer->bytes()), label + QStringLiteral("\r\n"));
    }

    // Conversion failures and unknown codes, 2 here, give one message naming the parameter, its
    // value and its type code.
    void bindingFailureNamesParameterValueAndCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("text for an integer")
            << 3 << QVariant(QString("abc"))
            << "Atenção Problemas no parâmetro P com valor abc e tipo de dados 3";
        QTest::newRow("text for a float")
            << 6 << QVariant(QString("doze"))
            << "Atenção Problemas no parâmetro P com valor doze e tipo de dados 6";
        QTest::newRow("text for a date")
            << 11 << QVariant(QString("amanhã"))
            << "Atenção Problemas no parâmetro P com valor amanhã e tipo de dados 11";
        QTest::newRow("unknown type code")
            << 2 << QVariant(QString("x"))
            << "Atenção Problemas no parâmetro P com valor x e tipo de dados 2";
    }
    void bindingFailureNamesParameterValueAndCode()
    {
        QFETCH(int, code);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        layout(903, QStringLiteral("SELECT :P AS v"), QStringLiteral("<<V>>"));
        TParametrosEtiquetaList list;
        list.Add(QStringLiteral("P"), value, quint8(code));
        QCOMPARE(errorOf([&] { print(list, 903); }), message);
        QCOMPARE(printer->bytes(), QByteArray());
        // A binding failure leaves nothing printed and no use recorded.
        QCOMPARE(usesOf(903), 0);
    }

    // ---- rows -----------------------------------------------------------------------------

    void rowsBecomeLabels_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("labelTemplate");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("uses");
        // Labels follow the statement's row order, 3 2 1 here, each with its own CRLF and its own
        // use record.
        QTest::newRow("three rows: three labels in row order, three dates of use")
            << "SELECT n AS v FROM generate_series(1, 3) n ORDER BY n DESC"
            << "^XA<<V>>^XZ" << QByteArray("^XA3^XZ\r\n^XA2^XZ\r\n^XA1^XZ\r\n") << 3;
        // No rows gives no labels and no use records.
        QTest::newRow("no rows: nothing printed, nothing recorded") << "SELECT 1 AS v WHERE false"
                                                                    << "^XA<<V>>^XZ" << QByteArray() << 0;
        QTest::newRow("NULL column: empty text") << "SELECT NULL::text AS v, 'a' AS w"
                                                 << "[<<V>>][<<W>>]" << QByteArray("[][a]\r\n") << 1;
        // Filled with NULL, the template leaves only a blank and CRLF, which is not sent; the
        // row's use is still recorded.
        QTest::newRow("blank filled label: nothing sent, date of use still recorded")
            << "SELECT NULL::text AS v"
            << " <<V>>\r\n"
            << QByteArray() << 1;
        // A quoted alias keeps its case, so <<Lote>> is detected and <<LOTE>> is then replaced
        // too.
        QTest::newRow("quoted mixed-case column: detected in its own case")
            << "SELECT 7 AS \"Lote\""
            << "<<Lote>>|<<LOTE>>" << QByteArray("7|7\r\n") << 1;
        // For a mixed-case column an upper-case placeholder alone is not detected, so it stays.
        QTest::newRow("quoted mixed-case column: upper-case placeholder alone is not detected")
            << "SELECT 7 AS \"Lote\""
            << "<<LOTE>>" << QByteArray("<<LOTE>>\r\n") << 1;
        // The decoded 'ç' reaches the port as the two UTF-8 bytes C3 A7.
        QTest::newRow("UNICODE column decoded, sent as UTF-8")
            << "SELECT '4100E700' AS nome"
            << "^FD<<UNICODE NOME>>^FS" << QByteArray("^FDA\xc3\xa7^FS\r\n") << 1;
        // 12.5 prints as 12,5, and a midnight timestamp prints as the date alone.
        QTest::newRow("numbers and dates in the module's format")
            << "SELECT 12.5::numeric AS peso, timestamp '2024-03-05 00:00' AS dia"
            << "<<PESO>> <<DIA>>" << QByteArray("12,5 05/03/2024\r\n") << 1;
    }
    void rowsBecomeLabels()
    {
        QFETCH(QString, statement);
        QFETCH(QString, labelTemplate);
        QFETCH(QByteArray, expected);
        QFETCH(int, uses);
        layout(904, statement, labelTemplate);
        TParametrosEtiquetaList none;
        QVERIFY(print(none, 904));
        QCOMPARE(printer->bytes(), expected);
        QCOMPARE(usesOf(904), uses);
    }

    // A non-blank fixed statement replaces the layout's own, with :x bound from record X. A fixed
    // statement of blanks only falls back to the layout's SQL.
    void fixedStatementReplacesTheLayoutsOwn()
    {
        layout(905, QStringLiteral("SELECT 'propria' AS v"), QStringLiteral("<<V>>"));
        TParametrosEtiquetaList list;
        list.Add(QStringLiteral("X"), QStringLiteral("fixa"), TIPO_DADOS_TEXTO);
        QVERIFY(print(list, 905, QStringLiteral("SELECT :x AS v")));
        QCOMPARE(printer->bytes(), QByteArray("fixa\r\n"));
        printer->clear();
        QVERIFY(print(list, 905, QStringLiteral("  \n")));
        QCOMPARE(printer->bytes(), QByteArray("propria\r\n"));
    }

    // Errors of the statement and of the port reach the caller unchanged; nothing is recorded.
    void statementAndPortErrorsPassThrough()
    {
        // A failing statement raises db::DbError, whose message names the missing table.
        layout(906, QStringLiteral("SELECT v FROM tabela_que_nao_existe"), QStringLiteral("<<V>>"));
        TParametrosEtiquetaList none;
        try {
            print(none, 906);
            QFAIL("no error");
        } catch (const db::DbError& e) {
            QVERIFY(e.message().contains(QLatin1String("tabela_que_nao_existe")));
        }
        layout(907, QStringLiteral("SELECT 1 AS v"), QStringLiteral("<<V>>"));
        // A port path in a missing folder cannot be opened, and the message names that path.
        QCOMPARE(errorOf([&] { FillAndPrintLayout(none, QStringLiteral("/sem/pasta/porta"), {}, 907); }),
            QStringLiteral("Problemas ao abrir a porta /sem/pasta/porta da impressora !"));
        // Neither failure records a date of use.
        QCOMPARE(usesOf(906) + usesOf(907), 0);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ZplLayoutTest)
#include "zpl_layout_test.moc"
