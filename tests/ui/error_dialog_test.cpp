// The error dialog: the database's wording, the technical text on the clipboard, bad raw
// messages, and the accounting path with its clean-up.
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "reports/U_ProcessarContabilizacaoInconsistencia.h"
#include "shell/U_Erro.h"
#include "support/TestDb.h"
#include "ui/ModalWatcher.h"
#include "ui/StderrCapture.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryFile>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

// What a watcher saw of one error dialog before closing it.
struct ErrorShown {
    // The dialog's visible text as the watcher read it before closing it.
    QString memo;
    // The clipboard right after the copy action was triggered. It is cleared beforehand, so a
    // stale value cannot pass.
    QString clipboard;
};

// The layout the copy action is expected to produce: the shown text, a blank line, then the
// technical text, each block ending in a newline. Memo "M" and raw "R" give "****** Mensagem
// Exibida ******\nM\n\n****** Mensagem Técnica ******\nR\n".
QString expectedClipboard(const QString& memo, const QString& raw)
{
    return QStringLiteral("****** Mensagem Exibida ******\n") + memo + QStringLiteral("\n\n")
        + QStringLiteral("****** Mensagem Técnica ******\n") + raw + QStringLiteral("\n");
}

} // namespace

// One cloned database and one module session serve every test function. init resets the accounting
// lists and cleanup_log, and each test gets a new dialog.
class ErrorDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> testDb_;
    // The session is named Data_Base and runs on a connection taken from TestDb. sessionScalar
    // reads through it because pending rows are filtered by pg_backend_pid().
    std::unique_ptr<db::Database> database_;
    // Created in init and destroyed in cleanup, so no text or result carries from one test into
    // the next.
    std::unique_ptr<TF_Erro> dialog_;

    // Scalar through the module's own session (the inconsistency lists are per session).
    QString sessionScalar(const QString& sql)
    {
        // Returns the first column of the first row as text.
        db::Query q(*database_, sql);
        q.open();
        return q.field(0).toString();
    }

    // Registers count rows numbered 1..count through the server function, each with its own
    // document and description; count 2 gives DOC1 and DOC2. With count 0, generate_series yields
    // no rows and nothing is registered.
    void recordPending(int count, const QString& description = QStringLiteral("Conta sem centro de custo"))
    {
        db::Query q(*database_,
            QStringLiteral("SELECT velox_fis.pkg_inconsistencia_contabil_registrar(1, g, 'NFE', 'DOC' || g, "
                           ":descricao || ' ' || g) FROM generate_series(1, :n) g"));
        q.bindText(QStringLiteral("descricao"), description);
        q.bindInt(QStringLiteral("n"), count);
        q.exec();
    }

    // Puts another wording function in place of the database's for one test.
    void replaceWording(const QString& definition)
    {
        // The original is renamed, not dropped, so restoreWording can put it back; definition
        // supplies everything after RETURNS text.
        testDb_->exec(
            QStringLiteral(
                "ALTER FUNCTION velox.pkg_erro_mensagem_erro(text) RENAME TO mensagem_erro_original;"
                "CREATE FUNCTION velox.pkg_erro_mensagem_erro(p text) RETURNS text ")
            + definition);
    }
    // Must follow every replaceWording, even when a check fails, or later tests see the
    // substitute; callers run it from a scope guard.
    void restoreWording()
    {
        testDb_->exec(QStringLiteral(
            "DROP FUNCTION velox.pkg_erro_mensagem_erro(text);"
            "ALTER FUNCTION velox.mensagem_erro_original(text) RENAME TO pkg_erro_mensagem_erro"));
    }

    // The clean-up statements as logged, from the zeroing on (the session-row trigger may
    // delete old sessions' rows earlier).
    QStringList cleanupLog()
    {
        // Reads cleanup_log in insertion order as a comma list; coalesce turns an empty table into
        // an empty string, which splits to an empty list.
        const QStringList log
            = testDb_
                  ->scalar(QStringLiteral(
                      "SELECT coalesce(string_agg(what, ',' ORDER BY id), '') FROM public.cleanup_log"))
                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
        // Entries before the first zera are dropped. With no zera the result is empty, so a lone
        // delete also reads as empty.
        const qsizetype zera = log.indexOf(QStringLiteral("zera"));
        return zera < 0 ? QStringList() : log.mid(zera);
    }

    // The dialog shown for an ordinary error: reads it, copies, closes.
    ModalWatcher* copyingWatcher(QList<ErrorShown>& shown)
    {
        // shown is captured by reference, so the list must outlive the watcher; callers keep both
        // in one scope. Windows other than the error dialog are closed unread.
        return new ModalWatcher([&shown](QWidget* w) {
            auto* d = qobject_cast<TF_Erro*>(w);
            if (!d) {
                w->close();
                return;
            }
            // Clearing first means a copy that does nothing leaves an empty clipboard rather than
            // an earlier test's text.
            QGuiApplication::clipboard()->clear();
            d->Copiarinformaestcnicas1->trigger();
            shown.push_back({ d->Memo1->toPlainText(), QGuiApplication::clipboard()->text() });
            // Clicking OK closes the dialog so the modal run inside Translate can end.
            d->SpeedButton1->click();
        });
    }

private Q_SLOTS:
    // Runs once: installs the report, clones the database, opens the module session, and wraps the
    // zeroing function and the list's DELETE so each call is logged.
    void initTestCase()
    {
        InstallAccountingReport(); // as the module's start-up does
        testDb_ = std::make_unique<TestDb>();
        database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database_->adopt(testDb_->connect());
        // Observes the clean-up block: the zeroing function and the DELETE on the list.
        testDb_->exec(QStringLiteral(R"SQL(
            CREATE TABLE public.cleanup_log (id serial PRIMARY KEY, what text);
            GRANT ALL ON public.cleanup_log, public.cleanup_log_id_seq TO PUBLIC;
            ALTER FUNCTION velox_fis.pkg_inconsistencia_contabil_zera_inconsistencia()
              RENAME TO pkg_inconsistencia_contabil_zera_original;
            CREATE FUNCTION velox_fis.pkg_inconsistencia_contabil_zera_inconsistencia() RETURNS void
            LANGUAGE sql AS $$
              SELECT velox_fis.pkg_inconsistencia_contabil_zera_original();
              INSERT INTO public.cleanup_log (what) VALUES ('zera');
            $$;
            CREATE FUNCTION public.log_delete() RETURNS trigger LANGUAGE plpgsql AS $$
            BEGIN INSERT INTO public.cleanup_log (what) VALUES ('delete'); RETURN NULL; END $$;
            CREATE TRIGGER log_delete AFTER DELETE ON velox_fis.inconsistencia_contabilizacao_dados
              FOR EACH STATEMENT EXECUTE FUNCTION public.log_delete();
        )SQL"));
    }

    // The real zeroing function (not the logging wrapper) and the DELETE clear leftover rows. The
    // log is truncated again afterwards because the DELETE trigger writes to it.
    void init()
    {
        dialog_ = std::make_unique<TF_Erro>();
        testDb_->exec(QStringLiteral("TRUNCATE public.cleanup_log"));
        db::Query(*database_, QStringLiteral("SELECT velox_fis.pkg_inconsistencia_contabil_zera_original()"))
            .exec();
        db::Query(*database_, QStringLiteral("DELETE FROM velox_fis.inconsistencia_contabilizacao")).exec();
        testDb_->exec(QStringLiteral("TRUNCATE public.cleanup_log"));
        // No handler by default; only tests that install one send guard errors to the dialog.
        ui::setErrorHandler(nullptr);
    }

    void cleanup()
    {
        dialog_.reset();
        ui::setErrorHandler(nullptr);
    }

    // The module session goes before TestDb, whose destructor force-drops the database.
    void cleanupTestCase()
    {
        database_.reset();
        testDb_.reset();
    }

    // The lower- and mixed-case marker rows are expected to take the ordinary path, so the marker
    // match is case-sensitive.
    void ordinaryErrorShowsTheServerWording_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("unique violation") << "ERROR:  duplicate key value violates unique constraint "
                                             "\"pk_lote\"\nDETAIL:  Key (id_lote)=(7) already exists.";
        QTest::newRow("raised by server code")
            << "ERROR:  Caixa 123 já foi estornada!\nCONTEXT:  PL/pgSQL function x";
        QTest::newRow("marker in lower case") << "ERROR:  ctb_online: conta inexistente";
        QTest::newRow("marker in mixed case") << "ERROR:  Ctb_Online conta inexistente";
        QTest::newRow("module's own text") << "Tipo de dado inválido!";
    }
    void ordinaryErrorShowsTheServerWording()
    {
        QFETCH(QString, raw);
        recordPending(1); // the accounting path would list and then clear it
        // The expected memo comes from calling the server's wording function directly with the
        // same raw text, so the test follows whatever wording the database holds.
        const QString expectedMemo = [&] {
            db::Query q(*database_, QStringLiteral("SELECT velox.pkg_erro_mensagem_erro(:m) AS m"));
            q.bindText(QStringLiteral("m"), raw);
            q.open();
            return q.field(0).toString();
        }();
        // Rules out a vacuous match where both sides are empty.
        QVERIFY(!expectedMemo.isEmpty());

        QList<ErrorShown> shown;
        std::unique_ptr<ModalWatcher> watcher(copyingWatcher(shown));
        dialog_->Translate(app::Error(raw));

        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].memo, expectedMemo);
        // The technical text is kept exactly as raised, whatever the wording.
        QCOMPARE(dialog_->sMensagemTecnica, raw);
        // Compared as UTF-8 bytes, so accents or line ends that differ show as a byte mismatch.
        QCOMPARE(shown[0].clipboard.toUtf8(), expectedClipboard(expectedMemo, raw).toUtf8());
        // Not the accounting path: nothing recorded, nothing cleared.
        QCOMPARE(
            sessionScalar(QStringLiteral("SELECT count(*) FROM velox_fis.inconsistencia_contabilizacao")),
            QStringLiteral("0"));
        // The one pending row recorded above must still be there: the ordinary path does not zero
        // the list.
        QCOMPARE(
            sessionScalar(QStringLiteral("SELECT count(*) FROM velox_fis.inconsistencia_contabil_pendente "
                                         "WHERE sessao_pid = pg_backend_pid()")),
            QStringLiteral("1"));
        QVERIFY(cleanupLog().isEmpty());
    }

    // A two-line constant wording checks the memo's inner newline. Passing a std::runtime_error
    // shows Translate takes any std::exception.
    void clipboardTextByteForByte()
    {
        replaceWording(QStringLiteral("LANGUAGE sql AS $$ SELECT E'Linha um\\nLinha dois' $$"));
        // Restores the original wording function even when a QCOMPARE returns early.
        const auto restore = qScopeGuard([this] { restoreWording(); });
        QList<ErrorShown> shown;
        std::unique_ptr<ModalWatcher> watcher(copyingWatcher(shown));
        dialog_->Translate(std::runtime_error("ERRO: técnico"));
        QCOMPARE(shown.size(), 1);
        // The expected bytes are spelled as escapes, so the comparison does not depend on the
        // source file's encoding.
        const QByteArray expected = "****** Mensagem Exibida ******\n"
                                    "Linha um\nLinha dois\n"
                                    "\n"
                                    "****** Mensagem T\xc3\xa9"
                                    "cnica ******\n"
                                    "ERRO: t\xc3\xa9"
                                    "cnico\n";
        QCOMPARE(shown[0].clipboard.toUtf8(), expected);
    }

    // One dialog object shown twice: the second showing must hold nothing of the first, neither in
    // the memo nor on the clipboard.
    void twoErrorsInARow()
    {
        QList<ErrorShown> shown;
        std::unique_ptr<ModalWatcher> watcher(copyingWatcher(shown));
        dialog_->Translate(app::Error(QStringLiteral("ERROR:  primeiro erro")));
        dialog_->Translate(app::Error(QStringLiteral("ERROR:  segundo erro")));
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[0].memo.contains(QStringLiteral("primeiro erro")));
        QVERIFY(shown[1].memo.contains(QStringLiteral("segundo erro")));
        QVERIFY(!shown[1].memo.contains(QStringLiteral("primeiro")));
        QVERIFY(!shown[1].clipboard.contains(QStringLiteral("primeiro")));
        QCOMPARE(
            shown[1].clipboard, expectedClipboard(shown[1].memo, QStringLiteral("ERROR:  segundo erro")));
    }

    void enterOrOkCloses_data()
    {
        QTest::addColumn<bool>("useEnter");
        QTest::newRow("Enter (Fechar)") << true;
        QTest::newRow("OK button") << false;
    }
    // Return in the memo (through Fechar) and the OK button are each expected to leave result() as
    // Accepted.
    void enterOrOkCloses()
    {
        QFETCH(bool, useEnter);
        QCOMPARE(dialog_->Copiarinformaestcnicas1->text(), QStringLiteral("Copiar informações técnicas"));
        QCOMPARE(dialog_->Fechar1->text(), QStringLiteral("Fechar"));
        QCOMPARE(dialog_->SpeedButton1->text(), QStringLiteral("&OK"));
        ModalWatcher watcher([useEnter](QWidget* w) {
            auto* d = qobject_cast<TF_Erro*>(w);
            QVERIFY(d);
            if (useEnter) {
                QApplication::setActiveWindow(d);
                QTest::keyClick(d->Memo1, Qt::Key_Return);
            } else {
                d->SpeedButton1->click();
            }
            // If neither closed the dialog, reject keeps exec from hanging, and the result
            // comparison then fails.
            if (d->isVisible())
                d->reject(); // keeps the test from hanging; the check below fails
        });
        dialog_->Translate(app::Error(QStringLiteral("ERROR:  qualquer")));
        QCOMPARE(watcher.seen(), 1);
        QCOMPARE(dialog_->result(), int(QDialog::Accepted));
    }

    // A NULL wording must give an empty memo, with the clipboard still in the usual layout.
    void nullWordingShowsEmptyText()
    {
        replaceWording(QStringLiteral("LANGUAGE sql AS $$ SELECT NULL::text $$"));
        const auto restore = qScopeGuard([this] { restoreWording(); });
        QList<ErrorShown> shown;
        std::unique_ptr<ModalWatcher> watcher(copyingWatcher(shown));
        dialog_->Translate(app::Error(QStringLiteral("ERROR:  sem tradução")));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].memo, QString());
        QCOMPARE(shown[0].clipboard, expectedClipboard(QString(), QStringLiteral("ERROR:  sem tradução")));
    }

    // When the wording call itself fails, Translate is expected to throw the database error
    // instead of showing the dialog.
    void failingTranslationLeavesTheHandler()
    {
        replaceWording(
            QStringLiteral("LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'tradução indisponível'; END $$"));
        const auto restore = qScopeGuard([this] { restoreWording(); });
        QList<ErrorShown> shown;
        std::unique_ptr<ModalWatcher> watcher(copyingWatcher(shown));
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, dialog_->Translate(app::Error(QStringLiteral("erro original"))));

        // Through the guard, as an event handler's error: the operator still sees the raw text
        // in a plain box; both texts on standard error.
        TF_Erro* dialog = dialog_.get();
        // Installs the dialog as the guard's handler, so the failing Translate now runs inside
        // ui::guard.
        ui::setErrorHandler([dialog](const std::exception& e) { dialog->Translate(e); });
        QStringList boxes;
        // Replaces message boxes with a recorder that answers Ok, so a fallback error box is
        // captured instead of shown.
        ui::setPresenter([&boxes](ui::Kind kind, const QString&, const QString& text, ui::Buttons) {
            if (kind == ui::Kind::Error)
                boxes << text;
            return ui::Answer::Ok;
        });
        const auto plainBoxes = qScopeGuard([] { ui::setPresenter(nullptr); });
        // Captures standard error until text() restores it.
        StderrCapture capture;
        ui::guard([] { throw app::Error(QStringLiteral("erro do botão")); });
        const QString err = capture.text();
        // Expected: the dialog never appeared, one plain box carried the original text, and both
        // messages reached standard error.
        QCOMPARE(shown.size(), 0); // the dialog never showed
        QCOMPARE(boxes, QStringList { QStringLiteral("erro do botão") });
        QVERIFY2(err.contains(QStringLiteral("erro do botão")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("tradução indisponível")), qPrintable(err));
    }

    // Edge inputs: over four mebibytes of text, embedded NULs, an unpaired surrogate, invalid
    // UTF-8 (replaced while decoding) and an empty message.
    void hugeOrBinaryMessagesAreShownAndCopyable_data()
    {
        QTest::addColumn<QString>("raw");
        QString huge = QStringLiteral("ERROR:  ");
        // Appends until the text reaches at least 4*1024*1024 characters, then adds a FIM end
        // marker that the test looks for in the memo.
        while (huge.size() < 4 * 1024 * 1024)
            huge += QStringLiteral("texto muito longo ");
        huge += QStringLiteral("FIM");
        QTest::newRow("4 MB") << huge;
        QTest::newRow("NUL characters")
            << QStringLiteral("ERROR:  antes") + QChar(0) + QStringLiteral("depois") + QChar(0);
        QTest::newRow("lone surrogate")
            << QStringLiteral("ERROR:  meio ") + QChar(0xD800) + QStringLiteral(" fim");
        QTest::newRow("undecodable bytes") << QString::fromUtf8("ERROR:  \xff\xfe bytes \xc3");
        QTest::newRow("empty") << QString();
    }
    void hugeOrBinaryMessagesAreShownAndCopyable()
    {
        QFETCH(QString, raw);
        QList<ErrorShown> shown;
        std::unique_ptr<ModalWatcher> watcher(copyingWatcher(shown));
        dialog_->Translate(app::Error(raw));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(dialog_->sMensagemTecnica, raw);
        // The raw text must reach the end of the clipboard unchanged, followed by the newline.
        QVERIFY(shown[0].clipboard.endsWith(raw + QLatin1Char('\n')));
        // technicalInformation is expected to return the same text the copy action put on the
        // clipboard.
        QCOMPARE(dialog_->technicalInformation(), expectedClipboard(shown[0].memo, raw));
        // Only the long row exceeds 1000 characters; its memo must still end in FIM, so nothing
        // was cut off.
        if (raw.size() > 1000)
            QVERIFY(shown[0].memo.endsWith(QStringLiteral("FIM")));
    }

    // ---- accounting path ----------------------------------------------------------------

    void accountingMarkerOpensTheReport_data()
    {
        // pending is the number of rows recorded before the marker error; windowsShown is how many
        // report windows should open, none when the list is empty.
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("windowsShown");
        QTest::newRow("with rows") << 3 << 1;
        QTest::newRow("without rows") << 0 << 0;
    }
    void accountingMarkerOpensTheReport()
    {
        QFETCH(int, pending);
        QFETCH(int, windowsShown);
        recordPending(pending);
        int rowsInGrid = -1;
        QString total;
        int errorDialogs = 0;
        // Reads the row count and total from the report and closes it with its own Sair; any other
        // window counts as an error dialog.
        ModalWatcher watcher([&](QWidget* w) {
            if (auto* report = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w)) {
                rowsInGrid = report->model()->rowCount();
                total = report->TotalLabel->text();
                report->B_Sair->click();
            } else {
                ++errorDialogs;
                w->close();
            }
        });
        // A message with CTB_ONLINE in upper case is expected to open the report instead of the
        // error dialog.
        dialog_->Translate(
            app::Error(QStringLiteral("ERROR:  CTB_ONLINE: a contabilização encontrou %1 inconsistência(s).")
                           .arg(pending)));

        // seen() counts every modal window, so error dialogs are subtracted to get the report
        // count.
        QCOMPARE(watcher.seen() - errorDialogs, windowsShown);
        QCOMPARE(errorDialogs, 0);
        if (windowsShown) {
            QCOMPARE(rowsInGrid, pending);
            QCOMPARE(total, QStringLiteral("Total:%1").arg(pending));
        }
        // The clean-up block ran: pending list zeroed, then the listed rows deleted.
        QCOMPARE(cleanupLog(), (QStringList { "zera", "delete" }));
        // Both lists end empty: the gathered inconsistency rows and this session's pending rows.
        QCOMPARE(
            sessionScalar(QStringLiteral("SELECT count(*) FROM velox_fis.inconsistencia_contabilizacao")),
            QStringLiteral("0"));
        QCOMPARE(
            sessionScalar(QStringLiteral("SELECT count(*) FROM velox_fis.inconsistencia_contabil_pendente "
                                         "WHERE sessao_pid = pg_backend_pid()")),
            QStringLiteral("0"));
        QVERIFY(!dialog_->isVisible());
        // An empty technical text shows the error dialog's own path never ran.
        QCOMPARE(dialog_->sMensagemTecnica, QString()); // the error dialog was not used
    }

    // With the company lookup renamed away, the report cannot open; the clean-up must still run
    // and the database error still leave Translate.
    void cleanupRunsWhenTheReportWindowFails()
    {
        recordPending(2);
        testDb_->exec(
            QStringLiteral("ALTER FUNCTION velox.pkg_velox_get_empresa() RENAME TO get_empresa_off"));
        const auto restore = qScopeGuard([this] {
            testDb_->exec(
                QStringLiteral("ALTER FUNCTION velox.get_empresa_off() RENAME TO pkg_velox_get_empresa"));
        });
        ModalWatcher watcher([](QWidget* w) { w->close(); });
        bool failed = false;
        try {
            // The bare marker, without an ERROR: prefix, is enough to take the accounting path.
            dialog_->Translate(app::Error(QStringLiteral("CTB_ONLINE")));
        } catch (const db::DbError&) {
            failed = true;
        }
        QVERIFY(failed); // the report's failure leaves the handler after the clean-up
        // No modal window opened.
        QCOMPARE(watcher.seen(), 0);
        QCOMPARE(cleanupLog(), (QStringList { "zera", "delete" }));
        QCOMPARE(
            sessionScalar(QStringLiteral("SELECT count(*) FROM velox_fis.inconsistencia_contabilizacao")),
            QStringLiteral("0"));
    }

    // The report opens, then a printing error inside it goes through the guard to the same dialog,
    // nested inside the first Translate.
    void cleanupRunsWhenPrintingFailsInsideTheReport()
    {
        recordPending(2);
        TF_Erro* dialog = dialog_.get();
        ui::setErrorHandler([dialog](const std::exception& e) { dialog->Translate(e); });
        QStringList errorMemos;
        bool reportSeen = false;
        // Handles the nested error dialog as well as the report; ModalWatcher runs callbacks
        // outside its timer, so a dialog opened during the report callback is still caught.
        ModalWatcher watcher([&](QWidget* w) {
            if (auto* d = qobject_cast<TF_Erro*>(w)) {
                errorMemos << d->Memo1->toPlainText();
                d->SpeedButton1->click();
                return;
            }
            auto* report = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w);
            QVERIFY(report);
            reportSeen = true;
            // As a button's handler would: the printing error goes to the error dialog.
            ui::guard([report] { report->savePdf(QStringLiteral("/nao/existe/relatorio.pdf")); });
            // The report closes after the nested error, so the outer Translate can finish and run
            // the clean-up.
            report->close();
        });
        dialog_->Translate(app::Error(QStringLiteral("ERROR:  CTB_ONLINE")));
        QVERIFY(reportSeen);
        QCOMPARE(errorMemos.size(), 1);
        // The memo is expected to mention printing; all memos are joined into the failure message.
        QVERIFY2(errorMemos[0].contains(QStringLiteral("impressão")), qPrintable(errorMemos.join('|')));
        QCOMPARE(cleanupLog(), (QStringList { "zera", "delete" }));
    }

    // A failure while recording the inconsistencies ends Translate with the database error before
    // any report opens, and the clean-up never starts.
    void failureOfTheFirstBlockStopsBeforeTheReport()
    {
        recordPending(1);
        // The recording function is swapped for one that raises; the guard below puts the original
        // back.
        testDb_->exec(QStringLiteral(
            "ALTER FUNCTION velox_fis.pkg_inconsistencia_contabil_grava_inconsistencia() RENAME TO grava_off;"
            "CREATE FUNCTION velox_fis.pkg_inconsistencia_contabil_grava_inconsistencia() RETURNS void "
            "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'falha ao gravar'; END $$"));
        const auto restore = qScopeGuard([this] {
            testDb_->exec(
                QStringLiteral("DROP FUNCTION velox_fis.pkg_inconsistencia_contabil_grava_inconsistencia();"
                               "ALTER FUNCTION velox_fis.grava_off() RENAME TO "
                               "pkg_inconsistencia_contabil_grava_inconsistencia"));
        });
        ModalWatcher watcher([](QWidget* w) { w->close(); });
        QVERIFY_THROWS_EXCEPTION(db::DbError, dialog_->Translate(app::Error(QStringLiteral("CTB_ONLINE"))));
        QCOMPARE(watcher.seen(), 0);
        // No zera entry in the log: the clean-up block was not reached.
        QVERIFY(cleanupLog().isEmpty());
    }
};

QTEST_MAIN(ErrorDialogTest)
#include "error_dialog_test.moc"
