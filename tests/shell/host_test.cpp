// The real host program loading the real plug-in, offscreen, against a test database.
#include "support/TestDb.h"

#include <QtTest>

#include <QProcess>

#include <memory>

// Drives the built host program as a child process. The program, plug-in and reload-host paths
// come from environment variables that CTest sets.
class HostTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    QString hostProgram, plugin;

    // The outcome of one host run. An exitCode of -1 means it timed out and -2 means it crashed.
    struct Run {
        int exitCode = -1;
        QString out, err;
    };

    // Waits up to 120 s. On a timeout it kills the process and waits again so it is reaped before
    // the QProcess goes away. Output is read in one piece once the process has ended.
    Run runHost(
        const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(hostProgram, args);
        Run r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            r.err = QStringLiteral("<timed out>");
            return r;
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2; // -2: crashed
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        hostProgram = qEnvironmentVariable("ETIQUETA_HOST");
        plugin = qEnvironmentVariable("ETIQUETA_PLUGIN");
        QVERIFY2(QFile::exists(hostProgram), "ETIQUETA_HOST is not set: run through CTest");
        QVERIFY2(QFile::exists(plugin), "ETIQUETA_PLUGIN is not set: run through CTest");
        testDb = std::make_unique<TestDb>();
    }
    void cleanupTestCase() { testDb.reset(); }

    // The host hands its parameters over through velox.velox_session_dados. Counting 0 before the
    // run makes the 0 after it meaningful.
    void modelessRunConsumesTheSessionRows()
    {
        const QString before
            = testDb->scalar(QStringLiteral("SELECT count(*) FROM velox.velox_session_dados"));
        QCOMPARE(before, QStringLiteral("0"));
        auto env = QProcessEnvironment::systemEnvironment();
        // Offscreen platform, so the host's window needs no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const Run r = runHost({ QStringLiteral("--plugin"), plugin, QStringLiteral("--language"),
                                  QStringLiteral("2"), QStringLiteral("--company"), QStringLiteral("1"),
                                  QStringLiteral("--modeless"), testDb->conninfo() },
            env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // The prefixes "etiqueta_interna:" and "etiqueta_host:" mark reported errors on stderr.
        // Exit code 0 alone would not exclude them.
        QVERIFY2(!r.err.contains(QStringLiteral("etiqueta_interna:")), qPrintable(r.err));
        QVERIFY2(!r.err.contains(QStringLiteral("etiqueta_host:")), qPrintable(r.err));
        // The host wrote two rows in its session and the module deleted them there.
        QCOMPARE(testDb->scalar(QStringLiteral("SELECT count(*) FROM velox.velox_session_dados")),
            QStringLiteral("0"));
    }

    // A host that unloads the module and loads it again on the same session: every load prints
    // through the window as an operator does (no clash with a statement an earlier load prepared
    // there: the print run's statements run more than once in each load), and each unload takes
    // the module's prepared statements off the session.
    void reloadOnOneConnection()
    {
        // A separate host program that loads and unloads the plug-in repeatedly on one connection.
        const QString reloadHost = qEnvironmentVariable("ETIQUETA_RELOAD_HOST");
        QVERIFY2(QFile::exists(reloadHost), "ETIQUETA_RELOAD_HOST is not set: run through CTest");
        QTemporaryDir station; // the host's working folder: the station's port file
        QVERIFY(station.isValid());
        // PORT.INI in the working folder points the station's port at zebra.prn, so the printed
        // data ends up in a file the test can read.
        const QString port = station.filePath(QStringLiteral("zebra.prn"));
        QFile ini(station.filePath(QStringLiteral("PORT.INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[PORTA] " + QFile::encodeName(port));
        ini.close();
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(station.path());
        // Item 50012 of the demo (product 1002, layout 1): individually identified labels.
        p.start(reloadHost,
            { plugin, testDb->conninfo(), QStringLiteral("3"), QStringLiteral("1002"), QStringLiteral("1"),
                QStringLiteral("2") });
        QVERIFY(p.waitForFinished(120000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("etiqueta_interna:")), qPrintable(err));
        // The expected output is three lines for each of three rounds, nine lines in all.
        const QStringList lines
            = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 9);
        for (int round = 1; round <= 3; ++round) {
            const QString open = lines.at(3 * (round - 1));
            QVERIFY2(open.startsWith(QStringLiteral("round %1 open ").arg(round)), qPrintable(open));
            // section(' ', 3) keeps the fourth field onward, so "round 1 open 12" gives 12, which
            // must be positive.
            QVERIFY2(open.section(u' ', 3).toInt() > 0, qPrintable(open)); // the window prepared statements
            // Label counts are expected to grow by two each round: 2, 4, 6.
            QCOMPARE(lines.at(3 * round - 2), QStringLiteral("round %1 labels %2").arg(round).arg(2 * round));
            QCOMPARE(lines.at(3 * round - 1), QStringLiteral("round %1 exit 0").arg(round));
        }
        // Every label reached the port (a file port keeps the last one): none is left pending.
        QCOMPARE(testDb->scalar(QStringLiteral(
                     "SELECT count(*) FROM velox_pcp.etiqueta_interna WHERE situacao_envio = 'R'")),
            QStringLiteral("0"));
        QFile printed(port);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QString last = testDb->scalar(QStringLiteral(
            "SELECT codigo_barra FROM velox_pcp.etiqueta_interna ORDER BY sequencial DESC LIMIT 1"));
        // The file keeps only the last label written, so the newest barcode in the table must
        // appear in it.
        QVERIFY2(printed.readAll().contains(last.toLatin1()), qPrintable(last));
    }

    // Argument errors are expected to end with exit code 2, and failures at run time with 1.
    // withDatabaseEnv decides whether ETIQUETA_DB is set.
    void failuresEndWithAMessageAndAnExitCode_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("withDatabaseEnv");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no database") << QStringList { QStringLiteral("--modeless") } << false << 2
                                     << "no database";
        QTest::newRow("unknown option")
            << QStringList { QStringLiteral("--janela") } << true << 2 << "unknown option";
        QTest::newRow("option without value")
            << QStringList { QStringLiteral("--plugin") } << true << 2 << "needs a value";
        // Points at a socket folder that does not exist and at port 1, so the connection attempt
        // fails.
        QTest::newRow("server not reachable") << QStringList { QStringLiteral("--modeless"),
            QStringLiteral("host=/nonexistent port=1 dbname=x") }
                                              << false << 1 << "cannot connect";
        QTest::newRow("module missing") << QStringList { QStringLiteral("--plugin"),
            QStringLiteral("/nonexistent/libetiqueta_interna.so"), QStringLiteral("--modeless") }
                                        << true << 1 << "cannot load the module";
    }
    void failuresEndWithAMessageAndAnExitCode()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, withDatabaseEnv);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        auto env = QProcessEnvironment::systemEnvironment();
        // Removed first, so a value inherited from the test's own environment cannot reach the "no
        // database" row.
        env.remove(QStringLiteral("ETIQUETA_DB"));
        if (withDatabaseEnv)
            env.insert(QStringLiteral("ETIQUETA_DB"), testDb->conninfo());
        const Run r = runHost(args, env);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
};

// No GUI application here, since only the child processes show windows.
QTEST_GUILESS_MAIN(HostTest)
#include "host_test.moc"
