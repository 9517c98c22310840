// The three exports and start-up, in-process, with a "host" connection from TestDb.
#include "SessionSql.h"
#include "labels/U_ImpressaoEtiquetaInterna.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "shell/Globals.h"
#include "plugin/Library.h"
#include "shell/SharedRoutines.h"
#include "shell/U_Datamodule_Library.h"
#include "shell/U_Erro.h"
#include "support/TestDb.h"
#include "ui/ModalWatcher.h"

#include <QtTest>

#include <QApplication>
#include <QPlainTextEdit>

#include <memory>

using sessionsql::scalar;
using SessionRows = QList<QPair<QString, QString>>;

// Runs the plug-in in-process, with a TestDb connection playing the host's connection. The slots
// share the module's global state and run in declaration order, so LibExit is tested last.
class LibraryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    // Stays open for the whole test case, and several slots check that the module never closes it.
    PGconn* host = nullptr;
    QStringList messages; // texts of the message boxes shown

    // Each pair becomes a row named with the "*BDE*" prefix, with the position in n_value counted
    // from 1. For example, {"LANGUAGE","2"} gives ('*BDE*LANGUAGE', '2', 1).
    void putSessionRows(const SessionRows& rows)
    {
        int order = 1;
        for (const auto& [name, value] : rows)
            sessionsql::exec(host, QStringLiteral("INSERT INTO velox.velox_session (name, c_value, n_value) "
                                                  "VALUES ('*BDE*%1', '%2', %3)")
                                       .arg(name, value)
                                       .arg(order++));
    }

private Q_SLOTS:
    void initTestCase()
    {
        testDb = std::make_unique<TestDb>();
        host = testDb->connect();
        InitializeLibrary();
        // Message boxes do not block: every text is recorded in messages, and the answer is always
        // Ok.
        ui::setPresenter([this](ui::Kind, const QString&, const QString& text, ui::Buttons) {
            messages << text;
            return ui::Answer::Ok;
        });
    }

    // The presenter and clock are cleared before LibExit. That LibExit releases the module that
    // libExitReleasesEverything started again.
    void cleanupTestCase()
    {
        ui::setPresenter(nullptr);
        shell::setLocalClock(nullptr);
        LibExit();
        testDb.reset();
    }

    void init() { messages.clear(); }

    void startUpCreatesTheObjects()
    {
        // QTEST_MAIN already created a QApplication, so the library must not make its own.
        QVERIFY(!LibraryOwnsApplication()); // the test program has its own
        QVERIFY(F_Erro);
        QVERIFY(DataModule_Library);
        QCOMPARE(db::Database::byAlias(QStringLiteral("Data_Base")), DataModule_Library->Database1.get());
        QVERIFY(!DataModule_Library->Database1->connected()); // no database work at load
        QCOMPARE(shell::formatSettings().shortDateFormat, QStringLiteral("dd/MM/yyyy"));
        // A second start-up must keep the existing objects, as the repeated alias lookup shows.
        InitializeLibrary(); // a second call changes nothing
        QCOMPARE(db::Database::byAlias(QStringLiteral("Data_Base")), DataModule_Library->Database1.get());
    }

    void windowBeforeAnyDBSyncUsesAConnectionOfItsOwn()
    {
        // Database1 still has its design-time parameters; the connection string of a
        // connection of its own comes from the environment here.
        const QByteArray saved = qgetenv("ETIQUETA_DB");
        qputenv("ETIQUETA_DB", testDb->conninfo().toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("ETIQUETA_DB", saved); });
        // Polls every 20 ms from inside the modal window's event loop and rejects the window once
        // it is visible, so the call below returns.
        QTimer closer;
        bool shown = false;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (F_ImpressaoEtiquetaInterna && F_ImpressaoEtiquetaInterna->isVisible()) {
                shown = true;
                F_ImpressaoEtiquetaInterna->reject();
            }
        });
        closer.start(20);

        Ex_F_ImpressaoEtiquetaInterna(nullptr, 1);

        QVERIFY(shown);
        QVERIFY(messages.isEmpty());
        db::Database& d = *DataModule_Library->Database1;
        QVERIFY(d.connected());
        {
            // The database's mutex is held while its handle is read.
            std::lock_guard<std::recursive_mutex> lock(d.mutex());
            QVERIFY(d.handle() != host);
        }
        // The set-up of a connection of its own ran: role and company of the defaults.
        db::Query q(d, QStringLiteral("SELECT current_user AS papel"));
        q.open();
        QCOMPARE(q.field(QStringLiteral("PAPEL")).toString(), QStringLiteral("velox_user"));
        QCOMPARE(GetCurrentCompany(), QVariant(1));
    }

    // ---- DBSync --------------------------------------------------------------------------

    void dbSync_data()
    {
        QTest::addColumn<SessionRows>("rows");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<int>("language");
        using Rows = SessionRows;
        // Each row is expected to become a "NAME=value" parameter in insertion order, with the
        // prefix removed.
        QTest::newRow("language and company")
            << Rows{{"LANGUAGE", "2"}, {"DEFAULT COMPANY", "5"}}
            << QStringList{"LANGUAGE=2", "DEFAULT COMPANY=5"} << 2;
        QTest::newRow("English") << Rows{{"LANGUAGE", "3"}} << QStringList{"LANGUAGE=3"} << 3;
        QTest::newRow("language not a number") << Rows{{"LANGUAGE", "inglês"}} << QStringList{"LANGUAGE=inglês"} << 1;
        QTest::newRow("language missing") << Rows{{"DEFAULT COMPANY", "1"}} << QStringList{"DEFAULT COMPANY=1"} << 1;
        QTest::newRow("no rows: empty list") << Rows{} << QStringList{} << 1;
    }
    void dbSync()
    {
        QFETCH(SessionRows, rows);
        QFETCH(QStringList, params);
        QFETCH(int, language);
        // Starts from a language different from the expected one (2 when 3 is expected, otherwise
        // 3), so the comparison proves that DBSync set it.
        DataModule_Library->siLangDispatcher_Main->setActiveLanguage(3 - (language == 3));
        putSessionRows(rows);
        QSignalSpy closing(DataModule_Library, &TDataModule_Library::datasetsClosing);

        // Only the second argument, the host's connection, is given.
        DBSync(nullptr, host, nullptr);

        QCOMPARE(closing.count(), 1);
        db::Database& d = *DataModule_Library->Database1;
        QCOMPARE(d.params(), params);
        QCOMPARE(DataModule_Library->siLangDispatcher_Main->activeLanguage(), language);
        // The rows were consumed, inside the host's session, and the module works there.
        QCOMPARE(scalar(host, QStringLiteral("SELECT count(*) FROM velox.velox_session")), QStringLiteral("0"));
        QVERIFY(d.connected());
        {
            std::lock_guard<std::recursive_mutex> lock(d.mutex());
            // The module works on the very PGconn it was given.
            QCOMPARE(d.handle(), host);
        }
        // GetCurrentUser is expected to give session_user in upper case, since no role switch
        // happens on a host connection.
        QCOMPARE(GetCurrentUser(), scalar(host, QStringLiteral("SELECT upper(session_user)")));
        QVERIFY(messages.isEmpty());
    }

    // A host session in another client encoding keeps it: the module's statements run in UTF8
    // (its texts arrive whole) and the host's encoding is back after each of them, also after
    // a transaction and after a statement that failed.
    void dbSyncKeepsTheHostsClientEncoding()
    {
        // A return of 0 is libpq's success.
        QCOMPARE(PQsetClientEncoding(host, "LATIN1"), 0);
        // UTF8 is restored even when a check fails, so later slots are not affected.
        const auto restore = qScopeGuard([this] { PQsetClientEncoding(host, "UTF8"); });
        DBSync(nullptr, host, nullptr);
        QCOMPARE(QString::fromLatin1(PQparameterStatus(host, "client_encoding")), QStringLiteral("LATIN1"));

        db::Database& d = *DataModule_Library->Database1;
        const QString text = QStringLiteral("Acém ação ĝ €");
        db::Query q(QStringLiteral("Data_Base"), QStringLiteral("SELECT :t || '✓' AS t"));
        q.bindText(QStringLiteral("t"), text);
        q.open();
        // ĝ, € and ✓ have no LATIN1 form, so the full round trip shows the statement ran in UTF8.
        QCOMPARE(q.field(0).toString(), text + QStringLiteral("✓"));
        QCOMPARE(QString::fromLatin1(PQparameterStatus(host, "client_encoding")), QStringLiteral("LATIN1"));

        d.atomically([&] { d.execute(QStringLiteral("SELECT 'ĝ'")); });
        QCOMPARE(QString::fromLatin1(PQparameterStatus(host, "client_encoding")), QStringLiteral("LATIN1"));
        // The encoding must also come back after a statement that failed.
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.execute(QStringLiteral("SELECT * FROM sem_tabela_ĝ")));
        QCOMPARE(QString::fromLatin1(PQparameterStatus(host, "client_encoding")), QStringLiteral("LATIN1"));
        QVERIFY(messages.isEmpty());
    }

    void dbSyncWithoutConnectionReportsAndReturns()
    {
        // Starts from a known state: language 2 and the parameters from this row.
        putSessionRows({{"LANGUAGE", "2"}});
        DBSync(nullptr, host, nullptr);
        const QStringList before = DataModule_Library->Database1->params();
        QCOMPARE(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 2);

        // Must return, not throw into the host; the error dialog tells the operator the
        // connection is gone without asking the database for its wording.
        QString told;
        // Called for each modal widget. It records an error dialog's text and closes every widget
        // so that its exec returns.
        ModalWatcher watcher([&told](QWidget* w) {
            if (auto* dialog = qobject_cast<TF_Erro*>(w))
                told = dialog->Memo1->toPlainText();
            w->close();
        });
        DBSync(nullptr, nullptr, nullptr);
        // The fixed sentence from db::ConnectionLost, not a server message.
        QCOMPARE(told, db::ConnectionLost::sentence());
        // A DBSync without a connection leaves the parameters and the language as they were.
        QCOMPARE(DataModule_Library->Database1->params(), before);
        QCOMPARE(DataModule_Library->siLangDispatcher_Main->activeLanguage(), 2);

        // The earlier DBSync consumed the rows, so the parameters are now empty.
        DBSync(nullptr, host, nullptr); // and the next attach works again
        QCOMPARE(DataModule_Library->Database1->params(), QStringList());
        QCOMPARE(PQstatus(host), CONNECTION_OK);
    }

    // ---- the window and the clock check ----------------------------------------------------

    void clockCheck_data()
    {
        QTest::addColumn<int>("serverAheadSecs");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("shown");
        // The limit is about three hours: 10860 s lies past it and 10740 s inside it.
        const int h3m1 = 3 * 3600 + 60, h2m59 = 3 * 3600 - 60;
        QTest::newRow("modal, server 2h59 ahead") << h2m59 << true << true;
        QTest::newRow("modal, server 2h59 behind") << -h2m59 << true << true;
        // Past the limit in modal mode, the warning is shown and the window is not.
        QTest::newRow("modal, server 3h01 ahead") << h3m1 << true << false;
        QTest::newRow("modal, server 3h01 behind") << -h3m1 << true << false;
        QTest::newRow("modal, same time") << 0 << true << true;
        // Modeless mode skips the clock check, so even 3h01 shows the window.
        QTest::newRow("modeless, server 3h01 ahead") << h3m1 << false << true;
        QTest::newRow("modeless, server 3h01 behind") << -h3m1 << false << true;
    }
    void clockCheck()
    {
        QFETCH(int, serverAheadSecs);
        QFETCH(bool, modal);
        QFETCH(bool, shown);
        DBSync(nullptr, host, nullptr);
        // The local clock is the server time minus the offset, so the server looks that many
        // seconds ahead. A negative offset makes it look behind.
        shell::setLocalClock([serverAheadSecs] { return GetServerDateTime().addSecs(-serverAheadSecs); });
        const auto restore = qScopeGuard([] { shell::setLocalClock(nullptr); });

        bool seenModal = false;
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (F_ImpressaoEtiquetaInterna && F_ImpressaoEtiquetaInterna->isVisible()) {
                seenModal = QApplication::activeModalWidget() == F_ImpressaoEtiquetaInterna;
                F_ImpressaoEtiquetaInterna->reject();
            }
        });
        // Only a modal window needs closing from a timer, because the modeless call returns with
        // the window still open.
        if (modal)
            closer.start();

        Ex_F_ImpressaoEtiquetaInterna(nullptr, modal ? 1 : 0);
        closer.stop();

        const QString warning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
        QCOMPARE(messages, shown ? QStringList() : QStringList{warning});
        if (modal) {
            QCOMPARE(seenModal, shown);
            // The modal window is gone after the call, whether it was shown or refused.
            QVERIFY(!F_ImpressaoEtiquetaInterna); // destroyed afterwards in both cases
        } else {
            QPointer<TF_ImpressaoEtiquetaInterna> window = F_ImpressaoEtiquetaInterna;
            QVERIFY(window);
            QVERIFY(window->isVisible());
            QVERIFY(!window->isModal());
            QCOMPARE(window->windowTitle(), QStringLiteral("Impressão Etiqueta Interna"));
            window->close();
            // Polls until the closed window has been destroyed.
            QTRY_VERIFY(!window);
            QVERIFY(!F_ImpressaoEtiquetaInterna);
        }
    }

    void currentWindowFollowsTheOpenWindows()
    {
        DBSync(nullptr, host, nullptr);
        Ex_F_ImpressaoEtiquetaInterna(nullptr, 0);
        QPointer<TF_ImpressaoEtiquetaInterna> first = F_ImpressaoEtiquetaInterna;
        // A second modeless call opens a new window rather than reusing the first.
        Ex_F_ImpressaoEtiquetaInterna(nullptr, 0);
        QPointer<TF_ImpressaoEtiquetaInterna> second = F_ImpressaoEtiquetaInterna;
        QVERIFY(first && second && first != second);
        QVERIFY(first->isVisible()); // the earlier window stays open
        first->close();
        QTRY_VERIFY(!first);
        // Once the first window is closed, the current-window pointer moves to the one still open.
        QCOMPARE(F_ImpressaoEtiquetaInterna, second.data());
        // A modal window in between: afterwards the open one is the current window again.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            // Rejects only the new modal window and leaves second open.
            if (F_ImpressaoEtiquetaInterna && F_ImpressaoEtiquetaInterna != second
                && F_ImpressaoEtiquetaInterna->isVisible())
                F_ImpressaoEtiquetaInterna->reject();
        });
        closer.start(20);
        Ex_F_ImpressaoEtiquetaInterna(nullptr, 1);
        closer.stop();
        QVERIFY(messages.isEmpty());
        QCOMPARE(F_ImpressaoEtiquetaInterna, second.data());
        // A DBSync while it is open tells its lists to drop their rows.
        QSignalSpy closing(DataModule_Library, &TDataModule_Library::datasetsClosing);
        // DBSync signals the closing of datasets once, while second stays open.
        DBSync(nullptr, host, nullptr);
        QCOMPARE(closing.count(), 1);
        QVERIFY(second);
        second->close();
        QTRY_VERIFY(!second);
    }

    void modalWindowWhenTheServerCannotBeAsked()
    {
        int told = 0;
        ModalWatcher watcher([&told](QWidget* w) {
            if (qobject_cast<TF_Erro*>(w))
                ++told;
            w->close();
        });
        DBSync(nullptr, nullptr, nullptr); // no connection at all
        Ex_F_ImpressaoEtiquetaInterna(nullptr, 1); // the error is reported, nothing escapes
        QVERIFY(!F_ImpressaoEtiquetaInterna);
        // Two error dialogs are expected: one from the DBSync without a connection and one from
        // the window call.
        QCOMPARE(told, 2);
        // Gives the module the host connection again for the slots that follow.
        DBSync(nullptr, host, nullptr);
    }

    // ---- LibExit (last: it releases the module) -------------------------------------------

    void libExitReleasesEverything()
    {
        DBSync(nullptr, host, nullptr);
        QStringList order;
        // Hooks run in reverse order of registration, and before the module's objects are
        // released.
        const int hook1 = shell::addExitHook([&] { order << QStringLiteral("first registered"); });
        const int hook2 = shell::addExitHook([&] {
            order << QStringLiteral("second registered");
            QVERIFY(DataModule_Library); // runs while the module's objects still exist
        });
        Ex_F_ImpressaoEtiquetaInterna(nullptr, 0);
        QPointer<TF_ImpressaoEtiquetaInterna> window = F_ImpressaoEtiquetaInterna;
        QVERIFY(window);

        LibExit();
        // Removed because they capture local variables by reference, which would be gone by any
        // later LibExit.
        shell::removeExitHook(hook1);
        shell::removeExitHook(hook2);

        QCOMPARE(order, (QStringList{QStringLiteral("second registered"), QStringLiteral("first registered")}));
        // LibExit also destroys an open modeless window.
        QVERIFY(!window);
        QVERIFY(!F_ImpressaoEtiquetaInterna);
        QVERIFY(!F_Erro);
        QVERIFY(!DataModule_Library);
        QVERIFY(!db::Database::byAlias(QStringLiteral("Data_Base")));
        // The application belongs to the test program, so LibExit leaves it.
        QVERIFY(QCoreApplication::instance()); // not ours: it stays
        // The host's connection is never closed by the module.
        QCOMPARE(PQstatus(host), CONNECTION_OK);
        QCOMPARE(scalar(host, QStringLiteral("SELECT 1")), QStringLiteral("1"));

        // Calls after LibExit are reported and return.
        DBSync(nullptr, host, nullptr);
        Ex_F_ImpressaoEtiquetaInterna(nullptr, 1);
        LibExit();

        // The module can be started again.
        InitializeLibrary();
        QVERIFY(DataModule_Library);
        QVERIFY(F_Erro);
    }
};

QTEST_MAIN(LibraryTest)
#include "library_test.moc"
