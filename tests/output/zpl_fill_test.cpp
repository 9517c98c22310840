// Filling a ZPL template from a row, the text of column values, and the parameter list.
#include "output/U_EtiquetaZPL.h"
#include "platform/Errors.h"

#include <QDateTime>
#include <QTest>

using Columns = QList<QPair<QString, QString>>;
// Lets QTest carry a list of column name and text pairs as one data column; the order is kept, so
// rows can put one column before another.
Q_DECLARE_METATYPE(Columns)

class ZplFillTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a template, the row's columns as text and the exact filled result. Detecting
    // a placeholder and replacing it are separate steps, so several rows pair a spelling that is
    // detected with one that is only replaced.
    void fillTemplate_data()
    {
        QTest::addColumn<QString>("labelTemplate");
        QTest::addColumn<Columns>("columns");
        QTest::addColumn<QString>("expected");

        const Columns lote { { QStringLiteral("LOTE"), QStringLiteral("L-123") } };
        QTest::newRow("placeholder replaced, ZPL and line breaks kept")
            << "^XA\r\n^FO10,10^FD<<LOTE>>^FS\r\n^XZ" << lote << "^XA\r\n^FO10,10^FDL-123^FS\r\n^XZ";
        QTest::newRow("written only in lower case: not detected, left unchanged")
            << "^FD<<lote>>^FS" << lote << "^FD<<lote>>^FS";
        // Detection needs the placeholder in upper case once; after that, each spelling of it is
        // replaced, here three times.
        QTest::newRow("detected once in upper case: every case replaced")
            << "<<LOTE>>/<<Lote>>/<<lote>>" << lote << "L-123/L-123/L-123";
        // An empty column text removes the placeholder and leaves the surrounding ^FD and ^FS as
        // they were.
        QTest::newRow("NULL column: placeholder replaced by nothing")
            << "^FD<<LOTE>>^FS" << Columns { { "LOTE", "" } } << "^FD^FS";
        QTest::newRow("placeholder of no column stays") << "<<OUTRO>><<LOTE>>" << lote << "<<OUTRO>>L-123";
        // The column text is read as UTF-16 code units written low byte first: 4100 gives U+0041
        // 'A' and E700 gives U+00E7 'ç'.
        QTest::newRow("UNICODE placeholder decoded from UTF-16 low byte first")
            << "^FD<<UNICODE NOME>>^FS" << Columns { { "NOME", "4100E700" } }
            << QString::fromUtf8("^FDAç^FS");
        QTest::newRow("UNICODE detected in exact case, then replaced in any case")
            << "<<UNICODE NOME>>+<<unicode nome>>" << Columns { { "NOME", "4100E700" } }
            << QString::fromUtf8("Aç+Aç");
        QTest::newRow("UNICODE written in lower case only: left unchanged")
            << "<<unicode NOME>>" << Columns { { "NOME", "4100E700" } } << "<<unicode NOME>>";
        // Two blanks between UNICODE and the name match neither the plain nor the UNICODE form, so
        // the text stays.
        QTest::newRow("UNICODE needs exactly one blank")
            << "<<UNICODE  NOME>>" << Columns { { "NOME", "4100" } } << "<<UNICODE  NOME>>";
        // Both forms of one column fill independently: the plain form takes the raw text 4100, and
        // the UNICODE form takes its decoding 'A'.
        QTest::newRow("plain and UNICODE placeholders of one column")
            << "<<NOME>>=<<UNICODE NOME>>" << Columns { { "NOME", "4100" } } << "4100=A";
        // Filled text is not scanned again, so a placeholder arriving inside a value stays,
        // whichever order the columns come in.
        QTest::newRow("a column's text is data: a placeholder in it stays")
            << "<<A>>" << Columns { { "A", "<<B>>" }, { "B", "x" } } << "<<B>>";
        QTest::newRow("a column's text holding an earlier column's placeholder stays")
            << "<<B>>" << Columns { { "A", "x" }, { "B", "<<A>>" } } << "<<A>>";
        // Only the inner <<LOTE>> is a placeholder; the extra angle brackets stay, giving <L-123>.
        QTest::newRow("no escaping: nested brackets are plain text") << "<<<LOTE>>>" << lote << "<L-123>";
        QTest::newRow("empty template stays empty") << "" << lote << "";
        // Values holding the printer's prefixes cannot end their field or start a command.
        QTest::newRow("field data with ^ and ~ written through ^FH")
            << "^XA^FO1,1^FD<<D>>^FS^XZ" << Columns { { "D", "^XZ~JA" } }
            << "^XA^FO1,1^FH^FD_5EXZ_7EJA^FS^XZ";
        // Once ^FH is inserted, underscore is the field's hex indicator, so the template's own
        // 'Lote_' must become Lote_5F inside that field's data.
        QTest::newRow("the field's own underscores become text under ^FH")
            << "^FO1,1^FDLote_<<D>>^FS" << Columns { { "D", "a^b_c" } } << "^FO1,1^FH^FDLote_5Fa_5Eb_5Fc^FS";
        // Escaping stops at the next command, so ^A_b_c keeps its underscores while the value's ~
        // becomes _7E.
        QTest::newRow("the template's own command after a field's data keeps its underscores")
            << "^FD<<D>>^A_b_c^FS" << Columns { { "D", "x~" } } << "^FH^FDx_7E^A_b_c^FS";
        QTest::newRow("a field with its own ^FH keeps its indicator")
            << "^FH\\^FD<<D>>\\41^FS" << Columns { { "D", "a\\b^" } } << "^FH\\^FDa\\5Cb\\5E\\41^FS";
        // A ~ given as indicator would be a command prefix, so the value is escaped with _ and the
        // template's ^FH~ is left untouched.
        QTest::newRow("a ^FH naming a prefix as indicator leaves the default one")
            << "^FH~^FD<<D>>^FS" << Columns { { "D", "a~JA_" } } << "^FH~^FDa_7EJA_5F^FS";
        QTest::newRow("a plain value in a field needs no ^FH")
            << "^FD<<D>>_1^FS" << Columns { { "D", "Picanha 1,5 kg" } } << "^FDPicanha 1,5 kg_1^FS";
        // Outside ^FD data there is no escaping, so ^ and ~ are dropped: ^PQ5 becomes PQ5.
        QTest::newRow("outside field data a value loses its prefixes")
            << "<<Q>>^FD<<D>>^FS" << Columns { { "Q", "^PQ5" }, { "D", "~x" } } << "PQ5^FH^FD_7Ex^FS";
        // In a command parameter the value 1^PQ999~JA loses its prefixes, so it can only extend
        // the ^PQ argument text.
        QTest::newRow("a command's parameter cannot add copies or commands")
            << "^XA^PQ<<Q>>^FD<<D>>^FS^XZ" << Columns { { "Q", "1^PQ999~JA" }, { "D", "x" } }
            << "^XA^PQ1PQ999JA^FDx^FS^XZ";
        // The UNICODE value is decoded first, 5E00 giving ^, and is then escaped as _5E.
        QTest::newRow("UNICODE value escaped too")
            << "^FD<<UNICODE D>>^FS" << Columns { { "D", "5E00" } } << "^FH^FD_5E^FS";
    }
    void fillTemplate()
    {
        QFETCH(QString, labelTemplate);
        QFETCH(Columns, columns);
        QFETCH(QString, expected);
        QCOMPARE(FillLabelTemplate(labelTemplate, columns), expected);
    }

    // A template whose placeholders would fill more than the bound is refused with a message.
    void filledLabelHasASizeBound()
    {
        // This is 200 KiB of x. Sixty copies would fill 12,288,000 characters and must be refused;
        // two copies fill 409,600 and must pass, so the bound lies between them.
        const QString big(200 * 1024, QLatin1Char('x'));
        QString many;
        for (int i = 0; i < 60; ++i)
            many += QStringLiteral("<<A>>");
        QVERIFY_THROWS_EXCEPTION(app::Error, FillLabelTemplate(many, { { QStringLiteral("A"), big } }));
        QCOMPARE(FillLabelTemplate(QStringLiteral("<<A>><<A>>"), { { QStringLiteral("A"), big } }).size(),
            2 * big.size());
    }

    // ColumnText formats numbers with a decimal comma and no thousands grouping, and writes
    // integral floats without decimals. It writes dates as dd/MM/yyyy, and a date-time shows its
    // time only when that time is not midnight.
    void columnText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("text unchanged") << QVariant(QStringLiteral(" a b ")) << " a b ";
        QTest::newRow("integer") << QVariant(qlonglong(1234567)) << "1234567";
        QTest::newRow("integral float without decimals") << QVariant(3.0) << "3";
        QTest::newRow("float with the module's decimal separator, no grouping")
            << QVariant(1234.5) << "1234,5";
        QTest::newRow("date-time at midnight: date only")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "05/03/2024";
        QTest::newRow("date-time with time")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15))) << "05/03/2024 14:30:15";
        QTest::newRow("date") << QVariant(QDate(2024, 12, 31)) << "31/12/2024";
    }
    void columnText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(ColumnText(value), expected);
    }

    // Layout ids are doubles: 12 prints as 12 and 12.5 as 12,5, the same form the layout messages
    // of the other test use.
    void layoutIdText()
    {
        QCOMPARE(LayoutIdText(12), QStringLiteral("12"));
        QCOMPARE(LayoutIdText(12.5), QStringLiteral("12,5"));
    }

    // Add returns the new record's index, both when built from fields and when given a record by
    // pointer. Lookups by name ignore case, accented letters included, and return the first match,
    // so A wins over B. An absent name yields a result that tests false.
    void parameterListFindsTheFirstRecordIgnoringCase()
    {
        TParametrosEtiquetaList list;
        QCOMPARE(list.Add(QStringLiteral("Numero_Caixa"), QStringLiteral("A"), TIPO_DADOS_TEXTO), 0);
        QCOMPARE(
            list.Add(new TParametrosEtiqueta { QStringLiteral("NUMERO_CAIXA"), QStringLiteral("B"), 1 }), 1);
        QCOMPARE(list.Add(QStringLiteral("ação"), 7, TIPO_DADOS_INTEIRO), 2);
        QCOMPARE(list.Count(), 3);
        QVERIFY(list.GetParam(QStringLiteral("numero_caixa")));
        QCOMPARE(list.GetParam(QStringLiteral("numero_caixa"))->valor.toString(), QStringLiteral("A"));
        QCOMPARE(list.Params(QStringLiteral("AÇÃO"))->valor.toInt(), 7);
        QCOMPARE(list.Items(1)->valor.toString(), QStringLiteral("B"));
        QVERIFY(!list.GetParam(QStringLiteral("LOTE")));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ZplFillTest)
#include "zpl_fill_test.moc"
