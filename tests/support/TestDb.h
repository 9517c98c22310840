#pragma once
// A throwaway database cloned from the loaded template (contract + demo data) for one test
// program, dropped at destruction. Needs $ETIQUETA_TEST_ADMIN (a libpq connection string to
// the server's maintenance database) and $ETIQUETA_TEST_TEMPLATE, both set by test.sh.
#include <QString>
#include <QStringList>

#include <vector>

typedef struct pg_conn PGconn;

class TestDb {
public:
    TestDb();
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    const QString& name() const { return name_; }
    // Connection string to this database, as the server's owner or as the given login.
    QString conninfo(const QString& user = {}) const;
    // A new raw connection, closed by the destructor.
    PGconn* connect(const QString& user = {});
    // Runs SQL (several statements allowed) as the owner; throws std::runtime_error on error.
    void exec(const QString& sql);
    // Makes inserts into table fail with message for the rows where condition (on NEW) holds.
    void refuseInserts(const QString& table, const QString& condition, const QString& message);
    // First column of the first row as text ("" for null, "<none>" when no row).
    QString scalar(const QString& sql);

private:
    QString admin_, name_;
    PGconn* owner_ = nullptr;
    std::vector<PGconn*> conns_;
};
