// The data module: translation of Qt's built-in texts, default parameters, and the set-up of a
// connection of Database1's own (role, language settings, current company).
#include "SessionSql.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "shell/SharedRoutines.h"
#include "shell/U_Datamodule_Library.h"
#include "support/TestDb.h"

#include <QtTest>

#include <QLibraryInfo>
#include <QTemporaryDir>

#include <memory>

// Each slot makes its own TDataModule_Library, so module state does not carry from one slot to the
// next. The one TestDb is shared and lives from initTestCase to cleanupTestCase.
class DataModuleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;

    // Looks up Qt's own "Cancel" in the QPlatformTheme context, so the result shows whichever
    // translator the application has installed right now: "Cancel" with none, "Cancelar" with the
    // Portuguese or Spanish catalogue.
    static QString cancelText() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

    // On a failed open, QVERIFY returns from this helper only and records the failure, and the
    // caller goes on.
    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // Returns the app::messageOf text of a std::exception thrown by f, or "<no error>" when f
    // returns normally. Exceptions of other types are not caught here.
    template <typename F>
    static QString errorOf(F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return app::messageOf(e);
        }
        return QStringLiteral("<no error>");
    }

private Q_SLOTS:
    void initTestCase() { testDb = std::make_unique<TestDb>(); }
    void cleanupTestCase() { testDb.reset(); }

    // Checks the module just after construction, before anything asks it for a connection.
    void createdWithDesignTimeState()
    {
        TDataModule_Library module;
        QVERIFY(module.Database1);
        QCOMPARE(module.Database1->alias(), QStringLiteral("Data_Base"));
        // The lower-case lookup must give the same object, so alias lookup is expected to ignore
        // case.
        QCOMPARE(db::Database::byAlias(QStringLiteral("data_base")), module.Database1.get());
        QVERIFY(!module.Database1->connected());
        QCOMPARE(module.Database1->param(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
        QCOMPARE(module.siLangDispatcher_Main->languages(),
                 (QStringList{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}));
        // Languages are counted from 1, so 1 is Portuguese, the first of the list.
        QCOMPARE(module.siLangDispatcher_Main->activeLanguage(), 1);
        // No translation file beside this program: Qt's own texts stay.
        QVERIFY(!QFile::exists(QDir(TDataModule_Library::hostFolder()).filePath(TDataModule_Library::translationFileName())));
        QVERIFY(!module.cxLocalizer->active());
        QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    }

    // Requests inside 1..3 take effect. Requests of 0 and 4 fall outside that range and leave the
    // default of 1.
    void languageDispatcher_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("active");
        QTest::newRow("Spanish") << 2 << 2;
        QTest::newRow("English") << 3 << 3;
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("past the last") << 4 << 1;
    }
    void languageDispatcher()
    {
        QFETCH(int, requested);
        QFETCH(int, active);
        // A fresh dispatcher for each row, so every row starts from the default.
        TsiLangDispatcher d;
        d.setActiveLanguage(requested);
        QCOMPARE(d.activeLanguage(), active);
    }

    // Each row is the content of the translation INI. A "translation" value is either a Qt
    // catalogue name or a .qm file name looked up beside the INI.
    void localizer_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cancel");
        // Read together, the rows expect entry 2 to be used whenever size is at least 2, and entry
        // 1 when size is 1. "Index 1" in the next row name counts from zero.
        QTest::newRow("second language of two")
            << QByteArray("[languages]\nsize=2\n1\\name=English\n1\\translation=qtbase_en\n"
                          "2\\name=Portugues\n2\\translation=qtbase_pt_BR\n")
            << true << "Portugues" << "Cancelar";
        QTest::newRow("index 1 of three")
            << QByteArray("[languages]\nsize=3\n1\\name=English\n1\\translation=qtbase_en\n"
                          "2\\name=Espanol\n2\\translation=qtbase_es\n3\\name=Portugues\n3\\translation=qtbase_pt_BR\n")
            << true << "Espanol" << "Cancelar";
        QTest::newRow("a single language is used")
            << QByteArray("[languages]\nsize=1\n1\\name=Portugues\n1\\translation=qtbase_pt_BR\n")
            << true << "Portugues" << "Cancelar";
        QTest::newRow(".qm file beside the INI")
            << QByteArray("[languages]\nsize=2\n1\\name=English\n1\\translation=qtbase_en\n"
                          "2\\name=Espanol\n2\\translation=local_es.qm\n")
            << true << "Espanol" << "Cancelar";
        // With no entry to use, loading reports false, the localizer stays inactive with an empty
        // name, and Qt's texts are untouched.
        QTest::newRow("no language listed") << QByteArray("[languages]\nsize=0\n") << false << "" << "Cancel";
        // A listed language whose catalogue cannot be found is treated like no language at all.
        QTest::newRow("translation that does not exist")
            << QByteArray("[languages]\nsize=1\n1\\name=Klingon\n1\\translation=qtbase_tlh\n")
            << false << "" << "Cancel";
        QTest::newRow("not an INI at all") << QByteArray("\x01\x02garbage") << false << "" << "Cancel";
        // Only the entry used is read: a size of two thousand million costs nothing.
        QTest::newRow("huge declared size")
            << QByteArray("[languages]\nsize=2000000000\n2\\name=Espanol\n2\\translation=local_es.qm\n")
            << true << "Espanol" << "Cancelar";
    }
    void localizer()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, active);
        QFETCH(QString, language);
        QFETCH(QString, cancel);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Copies Qt's Spanish catalogue under a local name. The ".qm file beside the INI" rows can
        // then only succeed if the name is resolved against the INI's folder.
        QVERIFY(QFile::copy(QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_es.qm")),
                            dir.filePath(QStringLiteral("local_es.qm"))));
        // Uses the module's own file name, so the localizer reads the file in the same way the
        // module would.
        const QString path = dir.filePath(TDataModule_Library::translationFileName());
        writeFile(path, ini);
        {
            TcxLocalizer localizer;
            QCOMPARE(localizer.loadFromFile(path), active);
            QCOMPARE(localizer.active(), active);
            QCOMPARE(localizer.languageName(), language);
            QCOMPARE(cancelText(), cancel);
        }
        // The installed translator must go away with the localizer, bringing back Qt's English
        // text.
        QCOMPARE(cancelText(), QStringLiteral("Cancel")); // removed with the localizer
    }

    // A missing file is a plain false, not an exception.
    void localizerWithoutFile()
    {
        TcxLocalizer localizer;
        QVERIFY(!localizer.loadFromFile(QStringLiteral("/nonexistent/traducaodevexpress.ini")));
        QVERIFY(!localizer.active());
    }

    // ---- a connection of Database1's own --------------------------------------------------

    void afterConnect_data()
    {
        // extraParams are appended after CONNINFO, and company is the value GetCurrentCompany must
        // then give.
        QTest::addColumn<QStringList>("extraParams");
        QTest::addColumn<int>("company");
        QTest::newRow("DEFAULT COMPANY given") << QStringList{QStringLiteral("DEFAULT COMPANY=7")} << 7;
        // The rows expect blanks to be trimmed (" 3 " gives 3) and "4,0" to read as 4. Empty text,
        // words and "5x" fall back to company 1.
        QTest::newRow("with blanks") << QStringList{QStringLiteral("DEFAULT COMPANY= 3 ")} << 3;
        QTest::newRow("decimal comma") << QStringList{QStringLiteral("DEFAULT COMPANY=4,0")} << 4;
        QTest::newRow("missing") << QStringList{} << 1;
        QTest::newRow("empty") << QStringList{QStringLiteral("DEFAULT COMPANY=")} << 1;
        QTest::newRow("not a number") << QStringList{QStringLiteral("DEFAULT COMPANY=matriz")} << 1;
        QTest::newRow("number and text") << QStringList{QStringLiteral("DEFAULT COMPANY=5x")} << 1;
    }
    void afterConnect()
    {
        QFETCH(QStringList, extraParams);
        QFETCH(int, company);
        // New sessions of this database start with company 5, so 1 below comes from the set-up.
        testDb->exec(QStringLiteral("ALTER DATABASE %1 SET velox.empresa = '5'").arg(testDb->name()));
        // The guard resets the setting even when a QCOMPARE below fails and returns early.
        const auto reset = qScopeGuard([this] {
            testDb->exec(QStringLiteral("ALTER DATABASE %1 RESET velox.empresa").arg(testDb->name()));
        });
        TDataModule_Library module;
        // No explicit connect: the first call below is expected to open the module's own
        // connection and run its set-up.
        module.Database1->setParams(QStringList{QStringLiteral("CONNINFO=") + testDb->conninfo()} + extraParams);
        QCOMPARE(GetCurrentCompany(), QVariant(company));
        // current_user shows the role the set-up switched to, while session_user stays the login
        // from the connection string.
        db::Query q(*module.Database1, QStringLiteral("SELECT current_user AS role, session_user AS login"));
        q.open();
        // The upper-case field name has to match the lower-case alias PostgreSQL returns.
        QCOMPARE(q.field(QStringLiteral("ROLE")).toString(), QStringLiteral("velox_user"));
        QVERIFY(q.field(QStringLiteral("LOGIN")).toString() != QStringLiteral("velox_user"));
    }

    void afterConnectRoleNameCannotChangeTheStatement()
    {
        QTemporaryDir dir;
        const QString settings = dir.filePath(QStringLiteral("settings.ini"));
        // The role value in the settings file carries a statement separator and a trailing SQL
        // comment.
        writeFile(settings, "[database]\nrole=\"velox_user; DROP TABLE public.alvo; --\"\n");
        const QByteArray saved = qgetenv("ETIQUETA_SETTINGS");
        qputenv("ETIQUETA_SETTINGS", settings.toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("ETIQUETA_SETTINGS", saved); });
        // A sentinel table: if the role text were run as SQL, it would be dropped.
        testDb->exec(QStringLiteral("CREATE TABLE public.alvo (x int)"));

        TDataModule_Library module;
        module.Database1->setParams({QStringLiteral("CONNINFO=") + testDb->conninfo()});
        // The set-up fails (no such role) and the error reaches the first query.
        const QString e = errorOf([] { GetCurrentUser(); });
        // The message must quote the whole text as one role name.
        QVERIFY2(e.contains(QStringLiteral("velox_user; DROP TABLE public.alvo; --")), qPrintable(e));
        // "t" is libpq's text form of boolean true, so the sentinel table still exists.
        QCOMPARE(testDb->scalar(QStringLiteral("SELECT to_regclass('public.alvo') IS NOT NULL")), QStringLiteral("t"));
    }

    void adoptedConnectionSkipsTheSetUp()
    {
        // A libpq connection standing in for the one a host program owns.
        PGconn* host = testDb->connect();
        sessionsql::exec(host, QStringLiteral("SELECT velox.pkg_velox_set_empresa(9)"));
        TDataModule_Library module;
        // With an adopted connection, the set-up must not run. The company set on the host session
        // stays 9, and no role switch happens, so current_user equals session_user.
        module.Database1->adopt(host);
        QCOMPARE(GetCurrentCompany(), QVariant(9));
        QCOMPARE(sessionsql::scalar(host, QStringLiteral("SELECT current_user = session_user")), QStringLiteral("t"));
    }

    // CloseDatasets has to signal the windows exactly once and drop Database1's hold on the
    // adopted connection. The PGconn itself must stay open and answer queries.
    void closeDatasetsTellsTheWindowsAndLetsTheHostConnectionGo()
    {
        PGconn* host = testDb->connect();
        TDataModule_Library module;
        module.Database1->adopt(host);
        QSignalSpy spy(&module, &TDataModule_Library::datasetsClosing);
        module.CloseDatasets();
        QCOMPARE(spy.count(), 1);
        QVERIFY(!module.Database1->connected());
        QCOMPARE(PQstatus(host), CONNECTION_OK);
        QCOMPARE(sessionsql::scalar(host, QStringLiteral("SELECT 1")), QStringLiteral("1"));
    }
};

QTEST_MAIN(DataModuleTest)
#include "datamodule_test.moc"
