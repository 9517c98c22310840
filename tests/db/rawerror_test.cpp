// velox.pkg_erro_mensagem_erro on the raw error texts libpq really reports (default and
// verbose), for the errors the plant's users meet: the Portuguese wording of constraint
// violations, the server's own text for everything else.
#include "support/TestDb.h"

#include <QtTest>

#include <libpq-fe.h>

#include <memory>

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The wrapper frees the result with PQclear on every exit, including the early returns of a
// failing QCOMPARE or QVERIFY.
Result exec(PGconn* c, const QByteArray& sql) { return Result(PQexec(c, sql.constData()), &PQclear); }

} // namespace

class RawErrorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        db_ = std::make_unique<TestDb>();
        conn_ = db_->connect(QStringLiteral("operador"));
        // Every later statement runs as velox_user. This result is freed at once because the
        // returned object is discarded.
        exec(conn_, "SET ROLE velox_user");
    }
    void cleanupTestCase() { db_.reset(); }

    void wording_data();
    void wording();

private:
    std::unique_ptr<TestDb> db_;
    PGconn* conn_ = nullptr;
};

void RawErrorTest::wording_data()
{
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<QString>("expected");

    // Inserts a second label for item 50012 with sequence 1, clashing with the unique key on
    // (id_item_tabela_pcp, sequencial).
    const QByteArray duplicateSequence(
        "INSERT INTO velox_pcp.etiqueta_interna (id_item_tabela_pcp, codigo_barra, id_impressao_etiqueta_interna, "
        "sequencial) VALUES (50012, '0000050012000010029999', 1002, 1)");
    const QString duplicateText = QStringLiteral(
        "Registro já cadastrado! Já existe um registro com id_item_tabela_pcp, sequencial = 50012, 1 "
        "(restrição etiqueta_interna_item_sequencial_uk).");
    QTest::newRow("unique key") << duplicateSequence << false << duplicateText;
    // The verbose report adds the SQLSTATE and location details, yet the expected wording is
    // identical, so the function must read past them.
    QTest::newRow("unique key, verbose report") << duplicateSequence << true << duplicateText;
    // Item 77 is missing from item_tabela_pcp, so the foreign key rejects the row.
    QTest::newRow("parent missing")
        << QByteArray("INSERT INTO velox_pcp.impressao_etiqueta_interna (data, id_item_tabela_pcp, quantidade_emitida) "
                      "VALUES (localtimestamp(0), 77, 1)")
        << false
        << QStringLiteral("Registro relacionado não encontrado! O valor 77 informado em id_item_tabela_pcp não existe "
                          "na tabela item_tabela_pcp (restrição impressao_etiqueta_interna_id_item_tabela_pcp_fkey).");
    // Print run 1002 still has labels in etiqueta_interna, so deleting it breaks their foreign
    // key.
    QTest::newRow("child rows exist")
        << QByteArray("DELETE FROM velox_pcp.impressao_etiqueta_interna WHERE id_impressao_etiqueta_interna = 1002")
        << false
        << QStringLiteral("Não é possível excluir ou alterar este registro da tabela impressao_etiqueta_interna: "
                          "existem registros dependentes na tabela etiqueta_interna "
                          "(restrição etiqueta_interna_id_impressao_etiqueta_interna_fkey).");
    // quantidade_emitida is left out, so its NOT NULL rule fails.
    QTest::newRow("mandatory column")
        << QByteArray("INSERT INTO velox_pcp.impressao_etiqueta_interna (data, id_item_tabela_pcp) "
                      "VALUES (localtimestamp(0), 50011)")
        << false
        << QStringLiteral("O campo quantidade_emitida da tabela impressao_etiqueta_interna é obrigatório e não foi "
                          "informado!");
    // The bar code has 23 characters, one more than the column's character varying(22) allows.
    QTest::newRow("value too long")
        << QByteArray("INSERT INTO velox_pcp.etiqueta_interna (id_item_tabela_pcp, codigo_barra, sequencial) "
                      "VALUES (50011, '00000500110000100100011', 9)")
        << false << QStringLiteral("O valor informado é maior que o tamanho permitido para o campo (character varying(22))!");
    // Both statements go in one PQexec, which runs them as a single implicit transaction. The
    // failing insert therefore also rolls back the temporary table. pesagem_peso_check is the
    // server's default name for the column check.
    QTest::newRow("check constraint")
        << QByteArray("CREATE TEMP TABLE pesagem (peso numeric CHECK (peso > 0)); INSERT INTO pesagem VALUES (-1)")
        << false << QStringLiteral("O valor informado não atende à regra pesagem_peso_check da tabela pesagem!");
    // The C++ "\\n" reaches the server as backslash-n, and the E'' string turns it into a line
    // break. The expected text keeps that break unchanged.
    QTest::newRow("raised by server code")
        << QByteArray("DO $$ BEGIN RAISE EXCEPTION E'Item em Pausa!\\nVerifique a O.P.'; END $$") << false
        << QStringLiteral("Item em Pausa!\nVerifique a O.P.");
    // Run verbose, an error without a constraint must still come back as the server's own text.
    QTest::newRow("syntax error")
        << QByteArray("SELEC 1") << true << QStringLiteral("syntax error at or near \"SELEC\"");
}

void RawErrorTest::wording()
{
    QFETCH(QByteArray, statement);
    QFETCH(bool, verbose);
    QFETCH(QString, expected);

    // Verbosity applies only to messages produced after this call, so it is set just before the
    // failing statement. It is reset before the function call and before the next data row.
    PQsetErrorVerbosity(conn_, verbose ? PQERRORS_VERBOSE : PQERRORS_DEFAULT);
    Result failed = exec(conn_, statement);
    PQsetErrorVerbosity(conn_, PQERRORS_DEFAULT);
    QCOMPARE(PQresultStatus(failed.get()), PGRES_FATAL_ERROR);
    const QByteArray raw = PQresultErrorMessage(failed.get());
    // The function receives the text with libpq's severity prefix, including its two spaces.
    QVERIFY2(raw.startsWith("ERROR:  "), raw.constData());

    const char* values[] = {raw.constData()};
    // A single text parameter with no declared type; the server infers it from the function's
    // signature.
    Result r(PQexecParams(conn_, "SELECT velox.pkg_erro_mensagem_erro($1)", 1, nullptr, values, nullptr, nullptr, 0),
             &PQclear);
    QVERIFY2(PQresultStatus(r.get()) == PGRES_TUPLES_OK, PQresultErrorMessage(r.get()));
    QCOMPARE(QString::fromUtf8(PQgetvalue(r.get(), 0, 0)), expected);
}

QTEST_GUILESS_MAIN(RawErrorTest)
#include "rawerror_test.moc"
