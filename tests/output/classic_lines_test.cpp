// Classic layouts turned into label lines: the print run's record statements with their double
// binding and their failure box, both line assemblies, Unicode text, and the demo layouts.
#include "output/U_FormatacaoLayout.h"
#include "platform/Errors.h"
#include "platform/ui/Ui.h"
#include "support/TestDb.h"

#include <QtTest>

#include <memory>

namespace {

// Layout 900: a data statement of two rows and three records.
//   record 1, free, one line per row: literal + name
//   record 2, fixed: literal of width 4 + number '000' of width 5
//   record 3, free, first row only ("N"): a literal with blanks on both sides
// Layout 901: the same rows with a Unicode field. Layout 902: every parameter of the print run.
const char* kFixture = R"SQL(
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql) VALUES
  (900, 'Layout de Linhas', 1, 0,
   'SELECT n AS numero, ''Item '' || n AS nome FROM generate_series(1, 2) n WHERE :EMPRESA IS NOT NULL ORDER BY n'),
  (901, 'Layout Unicode', 1, 0,
   'SELECT n AS numero, CASE n WHEN 1 THEN ''4100e700b751'' ELSE ''4200'' END AS desc_hexa FROM generate_series(1, 2) n'),
  (902, 'Layout de Parâmetros', 1, 0,
   'SELECT :EMPRESA AS empresa, :REPRESENTANTE AS representante, CAST(:DATA AS timestamp(0)) AS data,'
   ' CAST(:DATA_CONGELAMENTO AS timestamp(0)) AS congelamento, :RASTREABILIDADE AS rastreabilidade,'
   ' :ORDEM_PRODUCAO AS ordem_producao, :CODIGO_PRODUTO AS codigo_produto, :ID_TABELA_PCP AS id_tabela_pcp,'
   ' :ID_IDIOMA AS id_idioma, :ID_ITEM_TABELA_PCP AS id_item, :CODIGO_BARRA AS codigo_barra,'
   ' :ID_LAYOUT_EXP AS id_layout, :LOTE AS lote');
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES
  (9001, 900, 1, 'Nome', 'S', 0), (9002, 900, 2, 'Numero', NULL, 1), (9003, 900, 3, 'Fim', 'N', 0),
  (9011, 901, 1, 'Texto', 'S', 0), (9012, 901, 2, 'Fim', 'N', 0),
  (9021, 902, 1, 'Valores', 'N', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo, elimina_espaco_vazio) VALUES
  (90011, 9001, 1, 'L', NULL, 10, 'INICIO ', 0),
  (90012, 9001, 2, 'V', NULL, 20, 'NOME', 0),
  (90021, 9002, 1, 'L', NULL, 4, 'N:', 0),
  (90022, 9002, 2, 'V', '000', 5, 'NUMERO', 0),
  (90031, 9003, 1, 'L', NULL, 7, '  FIM  ', 0),
  (90111, 9011, 1, 'L', NULL, 2, '<', 0),
  (90112, 9011, 2, 'U', NULL, 20, 'DESC_HEXA', 1),
  (90113, 9011, 3, 'V', 'FM0', 1, 'NUMERO', 0),
  (90121, 9012, 1, 'L', NULL, 1, '>', 0),
  (90211, 9021, 10, 'V', NULL, 9, 'EMPRESA', 0),
  (90212, 9021, 20, 'V', 'FM990', 9, 'REPRESENTANTE', 0),
  (90213, 9021, 30, 'V', 'DD/MM/YYYY', 9, 'DATA', 0),
  (90214, 9021, 40, 'V', 'DD/MM/YYYY', 9, 'CONGELAMENTO', 0),
  (90215, 9021, 50, 'V', NULL, 9, 'RASTREABILIDADE', 0),
  (90216, 9021, 60, 'V', NULL, 9, 'ORDEM_PRODUCAO', 0),
  (90217, 9021, 70, 'V', NULL, 9, 'CODIGO_PRODUTO', 0),
  (90218, 9021, 80, 'V', NULL, 9, 'ID_TABELA_PCP', 0),
  (90219, 9021, 90, 'V', 'FM0', 9, 'ID_IDIOMA', 0),
  (90220, 9021, 100, 'V', 'FM999990', 9, 'ID_ITEM', 0),
  (90221, 9021, 110, 'V', NULL, 9, 'CODIGO_BARRA', 0),
  (90222, 9021, 120, 'V', NULL, 9, 'ID_LAYOUT', 0),
  (90223, 9021, 130, 'V', NULL, 9, 'LOTE', 0);
-- A separator after every field of layout 902 but the last.
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, tamanho, conteudo)
SELECT id_layout_exp_campo + 100, 9021, ordem + 5, 'L', 1, '|'
  FROM velox_ven.layout_exp_campo WHERE id_layout_exp_registro = 9021 AND ordem < 130;
)SQL";

// Checks how classic layouts become label lines, using a test database seeded with kFixture and
// also holding layouts 4 and 5. initTestCase must run first: it seeds the data, opens a
// db::Database on the "operador" connection and installs a presenter that records every message
// box in boxes and answers Ok, so no box blocks and each can be asserted. init empties that list
// before each test. Two paths are compared: the print run builds one statement per record and
// turns each into lines or Unicode text, while the generator wraps the layout's data statement in
// one formatting statement whose rows are read as lines.
struct Box {
    ui::Kind kind;
    QString text;
};

} // namespace

// Qt Test runs the private slots in declaration order, calling init before each one. Tests that
// change fixture rows restore them before asserting, so later slots see the original data.
class ClassicLinesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    // Holds the connection adopted from testDb. It is reset before testDb in cleanupTestCase, the
    // reverse of creation.
    std::unique_ptr<db::Database> database;
    // Every box shown through the presenter since the last init, in the order shown.
    QList<Box> boxes;

    // The print run's bindings shared by the tests. The doubleBinding expectation shows how each
    // value reaches layout 902: representante 3 through model FM990 gives "3", and idItemTabelaPcp
    // 50012.0 through FM999990 gives "50012".
    classic::RecordBindings bindings() const
    {
        classic::RecordBindings b;
        b.codigoProduto = QStringLiteral("1002");
        b.representante = 3;
        b.idIdioma = 1.0;
        b.data = QDate(2024, 3, 5);
        b.dataCongelamento = QDate(2024, 4, 6);
        b.rastreabilidade = QStringLiteral("BR-MT-0002");
        b.idTabelaPcp = QStringLiteral("5001");
        b.idItemTabelaPcp = 50012.0;
        b.idLayoutExp = QStringLiteral("10");
        return b;
    }

    // The print run's output of a layout: every record in order, text or Unicode mode.
    QStringList printRunLines(double layoutId, const QString& descricao, const classic::RecordBindings& b)
    {
        QStringList lines;
        // Records come in layout order and each record's lines are appended whole, so lines are
        // grouped by record, not by row: layout 900 gives both name lines before both number
        // lines.
        for (const classic::ClassicRecord& r : classic::LayoutRecords(*database, layoutId)) {
            // The statement gets the layout's id and description. The description is what a
            // failure's message names, as failingStatementGivesTheBoxText shows.
            db::Query q = classic::BuildRecordStatement(*database, { layoutId, descricao }, r, b);
            // A record flagged "N" contributes only its first row, which is why "  FIM  " appears
            // once in layout 900's run.
            lines += classic::RecordLines(q, r.firstRowOnly());
        }
        return lines;
    }

    // The generator's output of a layout around its data statement, bound as given.
    db::Query generatorStatement(double layoutId, const std::function<void(db::Query&)>& bind, bool* unicode)
    {
        // Reads the layout's own data statement, the one the generator wraps.
        db::Query sql(
            *database, QStringLiteral("SELECT sql FROM velox_ven.layout_exp WHERE id_layout_exp = :id"));
        sql.bindFloat(QStringLiteral("id"), layoutId);
        sql.open();
        db::Query data(*database, sql.field(QStringLiteral("SQL")).toString());
        // The caller binds the data statement's parameters before it is opened. Layout 900 needs
        // EMPRESA; 901 needs none.
        bind(data);
        data.open();
        // The result carries the formatting SQL and whether the layout runs in Unicode mode, which
        // layout 901 does through its 'U' field.
        const classic::FormattingStatement f = classic::BuildLayoutStatement(*database, layoutId, data);
        *unicode = f.unicode;
        // The same query object gets the formatting SQL and is reopened, so the rows returned are
        // label rows, not data rows.
        data.setSql(f.sql, true);
        data.open();
        return data;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testDb = std::make_unique<TestDb>();
        testDb->exec(QString::fromUtf8(kFixture));
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(testDb->connect(QStringLiteral("operador")));
        // Only kind and text are kept; title and buttons are ignored, and every box is answered
        // Ok.
        ui::setPresenter([this](ui::Kind kind, const QString&, const QString& text, ui::Buttons) {
            boxes << Box { kind, text };
            return ui::Answer::Ok;
        });
    }

    void init() { boxes.clear(); }

    void cleanupTestCase()
    {
        // The presenter is removed first, then the database before testDb.
        ui::setPresenter(nullptr);
        database.reset();
        testDb.reset();
    }

    void recordsInOrder()
    {
        // Layout 900's records load in 'ordem' order, with the "N" flag only on the third. Record
        // 2 has two fields and the layout five in all (2 + 2 + 1).
        const QList<classic::ClassicRecord> records = classic::LayoutRecords(*database, 900);
        QCOMPARE(records.size(), 3);
        QCOMPARE(records[0].nome, QStringLiteral("Nome"));
        QVERIFY(!records[0].firstRowOnly());
        QVERIFY(!records[1].firstRowOnly());
        QVERIFY(records[2].firstRowOnly());
        QCOMPARE(classic::RecordFields(*database, records[1]).size(), 2);
        QCOMPARE(classic::LayoutFields(*database, 900).size(), 5);
    }

    // Print run: one line per row and record, untrimmed; a record "N" gives only its first row.
    void printRunLineAssembly()
    {
        // Free records do not pad to their width: literal "INICIO " of width 10 followed by the
        // name gives "INICIO Item 1", with no blanks up to 10. The fixed "N:" lines and "  FIM  "
        // keep their blanks here, and a successful run raises no box.
        QCOMPARE(printRunLines(900, QStringLiteral("Layout de Linhas"), bindings()),
            (QStringList { "INICIO Item 1", "INICIO Item 2", "N:   001", "N:   002", "  FIM  " }));
        QVERIFY(boxes.isEmpty());
    }

    // Generator: two rows of a three-record layout give six lines, record by record, trimmed.
    void generatorLineAssembly()
    {
        // unicode starts true so the assertion proves the generator cleared it for a layout
        // without a 'U' field.
        bool unicode = true;
        // EMPRESA only has to be non-null for the data statement's WHERE to keep its rows.
        db::Query q = generatorStatement(
            900, [](db::Query& d) { d.bindText(QStringLiteral("EMPRESA"), QStringLiteral("7")); }, &unicode);
        QVERIFY(!unicode);
        // These expected names pin the generator's column naming: X1 for the first column and X1_1
        // for the second.
        QCOMPARE(q.fieldName(0), QStringLiteral("X1"));
        QCOMPARE(q.fieldName(1), QStringLiteral("X1_1"));
        // Unlike the print run, rows come first: each row gives all three records, the "N" record
        // included. Every line is trimmed, so "  FIM  " becomes "FIM" and each number line has one
        // blank fewer than in the print run.
        QCOMPARE(classic::LabelLines(q),
            (QStringList { "INICIO Item 1", "N:  001", "FIM", "INICIO Item 2", "N:  002", "FIM" }));
    }

    void unicodeText()
    {
        // Print run: each record's columns appended, the hexadecimal one decoded; "N" stops after one row.
        QString text;
        for (const classic::ClassicRecord& r : classic::LayoutRecords(*database, 901)) {
            // Layout 901's statement has no parameters, so empty bindings are passed.
            db::Query q
                = classic::BuildRecordStatement(*database, { 901, QStringLiteral("Layout Unicode") }, r, {});
            // Record texts are joined with no separator. The first-row-only record adds ">" once,
            // at the very end.
            text += classic::RecordUnicodeText(q, r.firstRowOnly());
        }
        // Widths do not pad here either: the literal "<" of width 2 stays one character, and the
        // number with FM0 gives "1" and "2".
        QCOMPARE(text, QStringLiteral("<Aç冷1<B2>"));

        bool unicode = false;
        db::Query q = generatorStatement(
            901, [](db::Query&) {}, &unicode);
        // The 'U' field makes BuildLayoutStatement report Unicode mode.
        QVERIFY(unicode);
        // The generator repeats the "N" record for every row, so ">" follows each row instead of
        // closing the text once.
        QCOMPARE(classic::LabelUnicodeText(q), QStringLiteral("<Aç冷1><B2>"));
    }

    // Every parameter reaches the statement with its value; the second binding gives the
    // bar code always and ID_LAYOUT_EXP (over an additional parameter of that name).
    void doubleBinding_data()
    {
        // Each row gives the bar code and the single line expected from layout 902, whose values
        // are joined by the separators the fixture inserts after every field but the last.
        QTest::addColumn<QString>("codigoBarras");
        QTest::addColumn<QString>("expected");
        // An empty bar code leaves nothing between two separators. "BR-MT-0002" stays whole
        // although its field has width 9, since the record is free.
        QTest::newRow("no individual labels: bar code null")
            << ""
            << "1002|3|05/03/2024|06/04/2024|BR-MT-0002|5001|1002|5001|1|50012||10|L-77";
        QTest::newRow("individual label")
            << "0000050012000010020004"
            << "1002|3|05/03/2024|06/04/"
               "2024|BR-MT-0002|5001|1002|5001|1|50012|0000050012000010020004|10|L-77";
    }
    void doubleBinding()
    {
        QFETCH(QString, codigoBarras);
        QFETCH(QString, expected);
        // The additional ID_LAYOUT_EXP of 999 loses to the binding's idLayoutExp, so the line
        // shows 10. The additional "lote", in lower case, still fills :LOTE and gives L-77.
        classic::RecordBindings b = bindings();
        b.codigoBarras = codigoBarras;
        b.adicionais = { { QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("999") },
            { QStringLiteral("lote"), QStringLiteral("L-77") } };
        // Layout 902 has a single "N" record, so the run gives exactly one line.
        QCOMPARE(printRunLines(902, QStringLiteral("Layout de Parâmetros"), b), QStringList { expected });
    }

    // A built statement that the server refuses: the box's text with the layout's description
    // and the server's text, for the caller to show.
    void failingStatementGivesTheBoxText_data()
    {
        // change is an UPDATE that breaks one field; serverText is a piece the server's message
        // must contain after the prefix.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("serverText");
        QTest::newRow("column name in other case")
            << "UPDATE velox_ven.layout_exp_campo SET conteudo = 'Nome' WHERE id_layout_exp_campo = 90012"
            << "\"Nome\"";
        QTest::newRow("missing width in a fixed record")
            << "UPDATE velox_ven.layout_exp_campo SET tamanho = NULL WHERE id_layout_exp_campo = 90021"
            << "syntax";
        QTest::newRow("model mixing D and a comma")
            << "UPDATE velox_ven.layout_exp_campo SET formato = '9,9D9' WHERE id_layout_exp_campo = 90022"
            << "Modelo de formato numérico inválido: 9,9D9";
    }
    void failingStatementGivesTheBoxText()
    {
        QFETCH(QString, change);
        QFETCH(QString, serverText);
        // The fields are saved and put back afterwards.
        testDb->exec(
            QStringLiteral("CREATE TABLE public.campo_salvo AS SELECT * FROM "
                           "velox_ven.layout_exp_campo WHERE id_layout_exp_registro IN (9001, 9002)"));
        testDb->exec(change);
        QString box;
        // A FormattingError leaves its message in box. If nothing is thrown, box stays empty and
        // the startsWith check fails.
        try {
            printRunLines(900, QStringLiteral("Layout de Linhas"), bindings());
        } catch (const classic::FormattingError& e) {
            box = e.message();
        }
        // Restoring before any assertion matters: a failed QVERIFY returns from the test and would
        // otherwise leave the broken field for every later test.
        testDb->exec(QStringLiteral(
            "DELETE FROM velox_ven.layout_exp_campo WHERE id_layout_exp_registro IN (9001, 9002);"
            "INSERT INTO velox_ven.layout_exp_campo SELECT * FROM public.campo_salvo;"
            "DROP TABLE public.campo_salvo;"));
        // The caller shows the box, once its transaction is over.
        QCOMPARE(boxes.size(), 0);
        // The prefix names the layout by the description handed to BuildRecordStatement, then a
        // blank line precedes the server's text.
        const QString prefix = QStringLiteral(
            "Erro ao formatar campo do arquivo!\nVerifique Lay-Out de Exportação : Layout de Linhas\n\n");
        QVERIFY2(box.startsWith(prefix), qPrintable(box));
        // Only the text after the prefix is searched, so serverText cannot be matched inside the
        // prefix.
        QVERIFY2(box.mid(prefix.size()).contains(serverText), qPrintable(box));
    }

    // Errors while reading the data statement or its column types are the caller's, unboxed.
    void fieldNamingNoColumnIsNotBoxed()
    {
        // A column the data statement lacks makes the run fail with db::DbError rather than
        // FormattingError.
        testDb->exec(QStringLiteral("UPDATE velox_ven.layout_exp_campo SET conteudo = 'NAO_EXISTE' WHERE "
                                    "id_layout_exp_campo = 90012"));
        bool threw = false;
        try {
            printRunLines(900, QStringLiteral("Layout de Linhas"), bindings());
        } catch (const db::DbError&) {
            threw = true;
        }
        // Put back before asserting, for the same reason as in failingStatementGivesTheBoxText.
        testDb->exec(QStringLiteral(
            "UPDATE velox_ven.layout_exp_campo SET conteudo = 'NOME' WHERE id_layout_exp_campo = 90012"));
        QVERIFY(threw);
        // The DbError reaches the caller without any box being raised.
        QVERIFY(boxes.isEmpty());
    }

    // The demo's classic layout for the demo item: one line per record, as the printer gets them.
    void demoClassicLayout()
    {
        // Expected values come from the demo data itself rather than fixed text, so the comparison
        // follows whatever that data holds.
        const QString desc = testDb->scalar(
            QStringLiteral("SELECT descricao FROM velox_ven.produto WHERE codigo_produto = '1002'"));
        // Production date falls back to the table's programming date. The freezing date is the
        // label date, else the production date, else the programming date, plus dias_congelamento
        // days (zero when null).
        const QString dates = testDb->scalar(QStringLiteral(
            "SELECT to_char(coalesce(i.data_producao, t.data_programacao), 'DD/MM/YYYY') || '  CONGELAMENTO: "
            "' ||"
            "       to_char(coalesce(i.data_etiqueta, i.data_producao, t.data_programacao)"
            "               + coalesce(i.dias_congelamento, 0) * interval '1 day', 'DD/MM/YYYY')"
            "  FROM velox_pcp.item_tabela_pcp i JOIN velox_pcp.tabela_pcp t USING (id_tabela_pcp)"
            " WHERE i.id_item_tabela_pcp = 50012"));
        // The sum is formatted with comma thousands and a point decimal, then the two are swapped
        // through '#': 1234.5 gives "1,234.50", then "1#234.50", "1#234,50" and "1.234,50".
        const QString planned = testDb->scalar(
            QStringLiteral("SELECT replace(replace(replace(to_char(coalesce(sum(quantidade), 0), "
                           "'FM999,990.00'), ',', '#'), '.', ','), '#', '.')"
                           "  FROM velox_pcp.ordem_producao WHERE id_tabela_pcp = 5001"));
        // One ZPL command per record, as the printer receives them.
        const QStringList expected {
            "^XA^CI28^PW800^LL480",
            "^FO40,40^A0N,36,36^FD" + desc + "^FS",
            "^FO40,90^A0N,28,28^FD CODIGO: 1002      O.P.: 5001^FS",
            "^FO40,130^A0N,28,28^FDPRODUCAO: " + dates + "^FS",
            "^FO40,170^A0N,28,28^FDETIQUETAS: 3  PREVISTO: " + planned + "^FS",
            "^PQ3",
            "^XZ",
        };
        // bindings() supplies the product code 1002, table 5001 and item 50012 that the scalar
        // queries above also use.
        QCOMPARE(printRunLines(4, QStringLiteral("Etiqueta Interna Clássica"), bindings()), expected);

        bool unicode = true;
        // The generator path binds only REPRESENTANTE and ID_ITEM_TABELA_PCP, yet all its lines
        // but one match the print run's.
        db::Query q = generatorStatement(
            4,
            [](db::Query& d) {
                d.bindInt(QStringLiteral("REPRESENTANTE"), 3);
                d.bindFloat(QStringLiteral("ID_ITEM_TABELA_PCP"), 50012);
            },
            &unicode);
        QVERIFY(!unicode);
        // The generator pads a number of a fixed record to its width after trimming it.
        QStringList generator = expected;
        // Only the line holding the fixed-width O.P. field differs, ending in four blanks after
        // 5001.
        generator[2] = QStringLiteral("^FO40,90^A0N,28,28^FD CODIGO: 1002      O.P.: 5001    ^FS");
        QCOMPARE(classic::LabelLines(q), generator);
    }

    void demoUnicodeLayout()
    {
        // The description in language 1, else the product's own, then " – " and the language 4
        // description, or nothing when that is missing.
        const QString desc = testDb->scalar(QStringLiteral(
            "SELECT coalesce(pt.descricao, pr.descricao) || ' – ' || coalesce(zh.descricao, '')"
            "  FROM velox_pcp.item_tabela_pcp itp"
            "  JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto"
            "  LEFT JOIN velox_ven.produto_pcp pt ON pt.sequencial_produto = pr.sequencial_produto AND "
            "pt.id_idioma = 1"
            "  LEFT JOIN velox_ven.produto_pcp zh ON zh.sequencial_produto = pr.sequencial_produto AND "
            "zh.id_idioma = 4"
            " WHERE itp.id_item_tabela_pcp = 50012"));
        QString text;
        for (const classic::ClassicRecord& r : classic::LayoutRecords(*database, 5)) {
            db::Query q = classic::BuildRecordStatement(
                *database, { 5, QStringLiteral("Etiqueta Interna Clássica Unicode") }, r, bindings());
            // Records are joined without line breaks, giving the whole label as one string.
            text += classic::RecordUnicodeText(q, r.firstRowOnly());
        }
        QCOMPARE(text,
            "^XA^CI28^PW800^LL480^FO40,40^A0N,32,32^FD" + desc
                + "^FS^FO40,100^A0N,28,28^FDCódigo: 1002^FS^PQ3^XZ");
    }
};

// No GUI application is needed, since boxes go through the test presenter.
QTEST_GUILESS_MAIN(ClassicLinesTest)
#include "classic_lines_test.moc"
