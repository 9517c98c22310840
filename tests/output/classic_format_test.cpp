// Classic layout fields formatted by the server: the expression of every field kind, record kind,
// trim flag and variant, checked by what the server makes of it.
#include "output/U_FormatacaoLayout.h"
#include "support/TestDb.h"

#include <QtTest>

#include <memory>

using classic::FieldKind;
using classic::LayoutField;
using classic::Variant;
// Registering these types lets QTest data columns carry them and QFETCH read them back in the
// data-driven tests below.
Q_DECLARE_METATYPE(classic::Variant)
Q_DECLARE_METATYPE(classic::LayoutField)
Q_DECLARE_METATYPE(classic::FieldKind)

namespace {

// One row with a column of every type the layer tells apart. Server names are lower case; the
// layer shows them in upper case, as the layouts name them.
const QString kData = QStringLiteral(
    "SELECT ' abcdefgh '::varchar(20) AS texto, 1234.5::numeric AS valor, 42::integer AS inteiro,"
    "       3.25::double precision AS real, timestamp '2024-03-05 07:08:09' AS momento,"
    "       date '2024-03-05' AS dia, '\\x01'::bytea AS binario, NULL::numeric AS vazio,"
    "       '4100e700b751'::text AS hexa, 'X' AS \"Misto\"");

// Builds a layout field with fixed orders: ordem 7 and ordemRegistro 3. The alias test expects X7
// in the print run and X3 in the generator, so changing either number breaks it.
LayoutField field(const QString& tipo, const QString& conteudo, const QString& formato,
    const QVariant& tamanho, int trim, int fixo)
{
    LayoutField f;
    f.tipo = tipo;
    f.conteudo = conteudo;
    f.formato = formato;
    f.tamanho = tamanho;
    // trim and fixo are passed as 0 or 1. In the expression table, 1 means trim or fixed record,
    // and 0 means keep blanks or free record.
    f.eliminaEspacoVazio = trim;
    f.fixo = fixo;
    f.ordem = 7;
    f.ordemRegistro = 3;
    return f;
}

} // namespace

// Each test opens the kData row as the data statement. It asks the classic layer for an expression
// or a statement built on it, then opens the result on the server and compares what comes back.
class ClassicFormatTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    // Built in initTestCase on a connection taken from testDb; every query below runs on it.
    std::unique_ptr<db::Database> database;

    // The layer reads column types from an opened data query, so the query is opened before
    // anything is asked of it.
    db::Query openedData(const QString& sql = kData)
    {
        db::Query q(*database, sql);
        q.open();
        return q;
    }

    // The one field's statement, opened: its single column's text (null as "<null>").
    QString formatted(const LayoutField& f, Variant variant, QString* alias = nullptr)
    {
        // A fresh data query on each call: the assembled statement wraps the data statement's SQL
        // as a subquery.
        db::Query data = openedData();
        const std::optional<QString> e = classic::FieldExpression(f, data, variant);
        if (!e)
            return QStringLiteral("<none>");
        // For a single expression, AssembleStatement yields SELECT expression FROM (data SQL), so
        // the result has one column over kData's single row.
        db::Query q(*database, classic::AssembleStatement({ *e }, data, variant));
        q.open();
        // Any other shape is returned as text, so QCOMPARE shows the actual shape instead of
        // failing on a missing field.
        if (q.rowCount() != 1 || q.fieldCount() != 1)
            return QStringLiteral("<shape %1x%2>").arg(q.rowCount()).arg(q.fieldCount());
        if (alias)
            *alias = q.fieldName(0);
        // Null is kept apart from an empty string. An empty literal in a fixed record must come
        // back as "<null>", not "".
        return q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        testDb = std::make_unique<TestDb>();
        // The database is created before the connection is adopted, and the role "operador" is the
        // one the formatting functions must be open to.
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        // The module's role: the formatting functions must be open to it.
        database->adopt(testDb->connect(QStringLiteral("operador")));
    }

    void cleanupTestCase()
    {
        // Released in reverse order of creation: the database holding the adopted connection goes
        // first, then testDb.
        database.reset();
        testDb.reset();
    }

    // Only an upper-case "V" or "U" reads the column type; any other tipo, including empty or a
    // lower-case "v", makes a literal. A "U" on a text column is still Text, and a date-only or
    // binary column is Unsupported.
    void kinds_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("conteudo");
        QTest::addColumn<FieldKind>("kind");
        QTest::newRow("literal") << "L"
                                 << "texto" << FieldKind::Literal;
        QTest::newRow("no type is a literal") << ""
                                              << "TEXTO" << FieldKind::Literal;
        QTest::newRow("lower-case v is a literal") << "v"
                                                   << "TEXTO" << FieldKind::Literal;
        QTest::newRow("text") << "V"
                              << "TEXTO" << FieldKind::Text;
        QTest::newRow("numeric") << "V"
                                 << "VALOR" << FieldKind::Numeric;
        QTest::newRow("integer") << "V"
                                 << "INTEIRO" << FieldKind::Numeric;
        QTest::newRow("floating point") << "V"
                                        << "REAL" << FieldKind::Numeric;
        QTest::newRow("date and time") << "V"
                                       << "MOMENTO" << FieldKind::DateTime;
        QTest::newRow("date only") << "V"
                                   << "DIA" << FieldKind::Unsupported;
        QTest::newRow("binary") << "V"
                                << "BINARIO" << FieldKind::Unsupported;
        QTest::newRow("unicode text") << "U"
                                      << "HEXA" << FieldKind::Text;
        QTest::newRow("type looked up ignoring case") << "V"
                                                      << "valor" << FieldKind::Numeric;
    }
    void kinds()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, conteudo);
        QFETCH(FieldKind, kind);
        db::Query data = openedData();
        // Width 5, trim 0 and fixo 0 are arbitrary here; KindOf is checked only against tipo and
        // the column.
        QCOMPARE(classic::KindOf(field(tipo, conteudo, {}, 5, 0, 0), data), kind);
    }

    // FieldExpression throws the DbError itself, so an unknown column fails before any statement
    // is assembled or opened.
    void columnThatDoesNotExistFailsBeforeAnyStatement()
    {
        db::Query data = openedData();
        QVERIFY_THROWS_EXCEPTION(db::DbError,
            classic::FieldExpression(field("V", "NAO_EXISTE", {}, 5, 0, 1), data, Variant::PrintRun));
    }

    // The expression table: every kind x FIXO x trim flag x variant. Values are chosen so that
    // each cell differs from its neighbours: texts longer than their width, blanks on both sides.
    void expressions_data()
    {
        QTest::addColumn<LayoutField>("f");
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<QString>("expected");

        const Variant P = Variant::PrintRun, G = Variant::Generator;
        struct Kind {
            const char* name;
            // A plain function pointer: the capture-less lambdas in the table convert to it.
            LayoutField (*make)(int trim, int fixo);
            // expected: fixed keep, fixed trim, free keep, free trim; print run then generator
            const char* cells[2][4];
        };
        // Each row is one value pushed through all eight cells. For example, the literal "
        // LONGLITERAL " with width 5 gives " LONG" in a fixed record that keeps blanks. The
        // generator trims a fixed record without cutting, giving "LONGLITERAL". The numeric row
        // with width 12 is padded on the right to "1.234,50    " only by the generator in a fixed
        // keep cell.
        const Kind kinds[] = {
            { "literal", [](int t, int x) { return field("L", " LONGLITERAL ", {}, 5, t, x); },
                { { " LONG", "LONG", " LONGLITERAL ", "LONGLITERAL" },
                    { " LONG", "LONGLITERAL", " LONGLITERAL ", "LONGLITERAL" } } },
            { "numeric, decimal comma and group point",
                [](int t, int x) { return field("V", "VALOR", "9G990D00", 12, t, x); },
                { { " 1.234,50", "1.234,50", " 1.234,50", "1.234,50" },
                    { "1.234,50    ", "1.234,50", " 1.234,50", "1.234,50" } } },
            { "numeric cut to width (generator only)",
                [](int t, int x) { return field("V", "VALOR", "FM9G990D00", 4, t, x); },
                { { "1.234,50", "1.234,50", "1.234,50", "1.234,50" },
                    { "1.23", "1.234,50", "1.234,50", "1.234,50" } } },
            { "date and time",
                [](int t, int x) { return field("V", "MOMENTO", " DD/MM/YYYY HH24:MI ", 12, t, x); },
                { { " 05/03/2024 ", "05/03/2024", " 05/03/2024 07:08 ", "05/03/2024 07:08" },
                    { " 05/03/2024 ", "05/03/2024 07:08", " 05/03/2024 07:08 ", "05/03/2024 07:08" } } },
            { "text", [](int t, int x) { return field("V", "TEXTO", {}, 5, t, x); },
                { { " abcd", "abcd", " abcdefgh ", "abcdefgh" },
                    { " abcd", "abcdefgh", " abcdefgh ", "abcdefgh" } } },
            { "date-only column: left out",
                [](int t, int x) { return field("V", "DIA", "DD/MM/YYYY", 10, t, x); },
                { { "<none>", "<none>", "<none>", "<none>" }, { "<none>", "<none>", "<none>", "<none>" } } },
        };
        // Order matches the four columns of Kind::cells: fixed keep, fixed trim, free keep, free
        // trim.
        const struct {
            const char* name;
            int fixo, trim;
        } cells[] = { { "fixed, keep", 1, 0 }, { "fixed, trim", 1, 1 }, { "free, keep", 0, 0 },
            { "free, trim", 0, 1 } };
        // 6 kinds x 2 variants x 4 cells gives 48 rows, named like "text / fixed, trim /
        // generator". v 0 is the print run and v 1 the generator, matching cells[v].
        for (const Kind& k : kinds)
            for (int v = 0; v < 2; ++v)
                for (int c = 0; c < 4; ++c)
                    QTest::addRow("%s / %s / %s", k.name, cells[c].name, v ? "generator" : "print run")
                        << k.make(cells[c].trim, cells[c].fixo) << (v ? G : P)
                        << QString::fromUtf8(k.cells[v][c]);

        // A fixed record pads a short value on the right with blanks up to the width: "ABC" at
        // width 5 becomes "ABC  ".
        QTest::newRow("three letters, width 5, keep") << field("L", "ABC", {}, 5, 0, 1) << P << "ABC  ";
        QTest::newRow("three letters, width 5, trim") << field("L", "ABC", {}, 5, 1, 1) << P << "ABC";
        QTest::newRow("three letters, width 5, trim, generator")
            << field("L", "ABC", {}, 5, 1, 1) << G << "ABC";
        // The quote must survive being placed in the SQL text; the result is padded to 8 like any
        // fixed literal.
        QTest::newRow("quote in a literal") << field("L", "D'AGUA", {}, 8, 0, 1) << P << "D'AGUA  ";
        // An empty literal in a fixed record comes back as null, not as five blanks.
        QTest::newRow("empty literal in a fixed record is nothing, as on Oracle")
            << field("L", "", {}, 5, 0, 1) << P << "<null>";
        QTest::newRow("null number stays null") << field("V", "VAZIO", "990", 5, 0, 1) << G << "<null>";
        QTest::newRow("integer with leading zeros")
            << field("V", "INTEIRO", "FM0000", 4, 0, 0) << P << "0042";
        // 3.25 with model 0D0 gives 3,3 after rounding, with a leading blank for the sign, four
        // characters in all.
        QTest::newRow("floating point rounds half away from zero")
            << field("V", "REAL", "0D0", 4, 0, 0) << P << " 3,3";
        // Only D and G are separators in the model; a literal comma and period give " 1,234.50".
        QTest::newRow("period and comma in the model are literal")
            << field("V", "VALOR", "9,990.00", 9, 0, 0) << P << " 1,234.50";
        // 1234.5 does not fit the three digits of model 990, so the server fills the field with
        // hashes, here four.
        QTest::newRow("number too wide for its model") << field("V", "VALOR", "990", 4, 0, 0) << P << "####";
        // FM at the front drops leading zeros and padding for every element after it: 05/03 07:08
        // becomes 5/3 7:8.
        QTest::newRow("FM in a date model holds for what follows")
            << field("V", "MOMENTO", "FMDD/MM/YYYY HH24:MI", 20, 1, 0) << P << "5/3/2024 7:8";
        // A quoted mixed-case column is matched by its exact name "Misto" and padded to width 3.
        QTest::newRow("quoted column name with mixed case") << field("V", "Misto", {}, 3, 0, 1) << P << "X  ";
    }
    void expressions()
    {
        QFETCH(LayoutField, f);
        QFETCH(Variant, variant);
        QFETCH(QString, expected);
        QCOMPARE(formatted(f, variant), expected);
    }

    // The alias is X plus ordem (7) in the print run or ordemRegistro (3) in the generator. A "U"
    // field adds the suffix UNICODE.
    void aliasKeyAndUnicodeSuffix_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<QString>("alias");
        QTest::newRow("print run: the field's order") << "V" << Variant::PrintRun << "X7";
        QTest::newRow("generator: the record's order") << "V" << Variant::Generator << "X3";
        QTest::newRow("unicode, print run") << "U" << Variant::PrintRun << "X7UNICODE";
        QTest::newRow("unicode, generator") << "U" << Variant::Generator << "X3UNICODE";
    }
    void aliasKeyAndUnicodeSuffix()
    {
        QFETCH(QString, tipo);
        QFETCH(Variant, variant);
        QFETCH(QString, alias);
        QString name;
        // HEXA's text comes through unchanged at width 20 with trim in a free record, so only the
        // alias differs between rows.
        QCOMPARE(
            formatted(field(tipo, "HEXA", {}, 20, 1, 0), variant, &name), QStringLiteral("4100e700b751"));
        QCOMPARE(name, alias);
    }

    // The field names a column as a quoted identifier: only the exact name as shown works.
    void caseMismatchFails_data()
    {
        QTest::addColumn<QString>("conteudo");
        QTest::newRow("lower case") << "texto";
        QTest::newRow("mixed case") << "Texto";
        QTest::newRow("upper case of a quoted mixed-case name") << "MISTO";
    }
    // KindOf ignores case, so FieldExpression still returns an expression. The quoted identifier
    // then fails on the server when the statement opens, in both variants.
    void caseMismatchFails()
    {
        QFETCH(QString, conteudo);
        for (const Variant v : { Variant::PrintRun, Variant::Generator }) {
            db::Query data = openedData();
            const std::optional<QString> e
                = classic::FieldExpression(field("V", conteudo, {}, 5, 0, 1), data, v);
            QVERIFY(e);
            db::Query q(*database, classic::AssembleStatement({ *e }, data, v));
            QVERIFY_THROWS_EXCEPTION(db::DbError, q.open());
        }
    }

    // A width or format that the expression needs but the field lacks makes the statement invalid.
    void missingWidthOrFormatFails_data()
    {
        QTest::addColumn<LayoutField>("f");
        QTest::newRow("literal without width") << field("L", "ABC", {}, QVariant(), 0, 1);
        QTest::newRow("text without width") << field("V", "TEXTO", {}, QVariant(), 1, 1);
        QTest::newRow("number without format") << field("V", "VALOR", {}, 5, 0, 0);
        QTest::newRow("date without format") << field("V", "MOMENTO", {}, 10, 0, 0);
    }
    void missingWidthOrFormatFails()
    {
        QFETCH(LayoutField, f);
        db::Query data = openedData();
        // Each of these fields still gives an expression, so dereferencing the optional is
        // expected to hold; the failure comes only when the server opens the statement.
        db::Query q(*database,
            classic::AssembleStatement(
                { *classic::FieldExpression(f, data, Variant::PrintRun) }, data, Variant::PrintRun));
        QVERIFY_THROWS_EXCEPTION(db::DbError, q.open());
    }

    // A free literal needs no width, and neither does a trimmed free text in the generator.
    void unneededWidthAndFormatMayBeMissing()
    {
        QCOMPARE(
            formatted(field("L", "ABC", {}, QVariant(), 0, 0), Variant::PrintRun), QStringLiteral("ABC"));
        QCOMPARE(formatted(field("V", "TEXTO", {}, QVariant(), 1, 0), Variant::Generator),
            QStringLiteral("abcdefgh"));
    }

    // The statement's shape: separators of each variant, the data statement's parameters, and the
    // empty-line form when no field gives an expression.
    void statementAssembly()
    {
        // Two rows, the first only when :P is 1, so the row count shows whether the parameter
        // value reached the rebuilt statement.
        const QString sql
            = QStringLiteral("SELECT 'a' AS um, 'b' AS dois WHERE :P = 1 UNION ALL SELECT 'c', 'd'");
        db::Query data(*database, sql);
        data.bindInt(QStringLiteral("P"), 1);
        data.open();
        // Expressions already in the quoted-column AS X-alias form; the test checks only how they
        // are joined around the subquery.
        const QStringList e { QStringLiteral("\"UM\" AS X1"), QStringLiteral("\"DOIS\" AS X2") };

        const QString printRun = classic::AssembleStatement(e, data, Variant::PrintRun);
        QVERIFY2(
            printRun.startsWith(QStringLiteral("SELECT \"UM\" AS X1, \"DOIS\" AS X2   FROM (") + sql + ')'),
            qPrintable(printRun));
        const QString generator = classic::AssembleStatement(e, data, Variant::Generator);
        // The generator starts the list with an extra blank and puts a carriage return after each
        // comma.
        QVERIFY2(generator.startsWith(
                     QStringLiteral("SELECT  \"UM\" AS X1, \r \"DOIS\" AS X2   FROM (") + sql + ')'),
            qPrintable(generator));
        // With no expressions, the form selects a null LINHA column, one per data row.
        const QString empty = classic::AssembleStatement({}, data, Variant::PrintRun);
        QVERIFY2(empty.startsWith(QStringLiteral("SELECT NULL LINHA FROM (") + sql + ')'), qPrintable(empty));

        // Each runs with the data statement's parameter values kept.
        for (const QString& built : { printRun, generator }) {
            data.setSql(built, true);
            data.open();
            QCOMPARE(data.rowCount(), 2);
            // Row 1 is the UNION's second row, so "cd" shows both columns of the rebuilt statement
            // line up with the data.
            QCOMPARE(data.value(1, 0).toString() + data.value(1, 1).toString(), QStringLiteral("cd"));
        }
        data.setSql(empty, true);
        data.open();
        QCOMPARE(data.rowCount(), 2);
        QCOMPARE(data.fieldName(0), QStringLiteral("LINHA"));
        QVERIFY(data.value(0, 0).isNull() && data.value(1, 0).isNull());
    }

    void unsupportedFieldsGiveTheEmptyLineForm()
    {
        db::Query data = openedData();
        // Neither field gives an expression: the date-only column and the binary column are both
        // Unsupported, so the empty-line form results.
        const classic::FormattingStatement s = classic::BuildFormattingStatement(
            { field("V", "DIA", "DD", 2, 0, 1), field("V", "BINARIO", {}, 4, 0, 1) }, data,
            Variant::PrintRun);
        QVERIFY2(s.sql.startsWith(QStringLiteral("SELECT NULL LINHA FROM (")), qPrintable(s.sql));
        QVERIFY(!s.unicode);
        db::Query q(*database, s.sql);
        q.open();
        // kData has one row, so the empty-line form yields one empty record line.
        QCOMPARE(classic::RecordLines(q, false), QStringList { QString() });
    }

    void unicodeFieldSwitchesTheStatementToUnicode()
    {
        db::Query data = openedData();
        // A text column under "V" does not make the statement unicode; one "U" field among others
        // is enough to set the flag.
        QVERIFY(
            !classic::BuildFormattingStatement({ field("V", "HEXA", {}, 5, 0, 0) }, data, Variant::Generator)
                 .unicode);
        QVERIFY(classic::BuildFormattingStatement(
            { field("V", "TEXTO", {}, 5, 0, 0), field("U", "HEXA", {}, 5, 0, 0) }, data, Variant::Generator)
                    .unicode);
    }
};

QTEST_GUILESS_MAIN(ClassicFormatTest)
#include "classic_format_test.moc"
