// The UI seams: message presenter, error guard, UI-thread calls, shell open.
#include "platform/Errors.h"
#include "platform/ui/Ui.h"
#include "ui/ModalWatcher.h"
#include "ui/StderrCapture.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryFile>
#include <QtTest>

#include <atomic>
#include <thread>
#include <unistd.h>

// QFETCH and addColumn need these types registered as metatypes to use them as test data columns.
Q_DECLARE_METATYPE(ui::Kind)
Q_DECLARE_METATYPE(ui::Buttons)
Q_DECLARE_METATYPE(ui::Answer)
Q_DECLARE_METATYPE(QMessageBox::Icon)

class UiSeamsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test. It restores the default presenter, error handler and opener, because
    // the tests' lambdas capture locals by reference and would dangle.
    void cleanup()
    {
        ui::setPresenter(nullptr);
        ui::setErrorHandler(nullptr);
        ui::setOpener(nullptr);
    }

    void presenterSeesTheBoxAndAnswersIt()
    {
        // Set first, so the title check at the call without a title has a known value.
        QCoreApplication::setApplicationName(QStringLiteral("Etiqueta"));
        ui::Kind kind {};
        QString title, text;
        ui::Buttons buttons {};
        int calls = 0;
        ui::setPresenter([&](ui::Kind k, const QString& t, const QString& x, ui::Buttons b) {
            ++calls;
            kind = k, title = t, text = x, buttons = b;
            // The fixed No shows that message returns the presenter's answer unchanged.
            return ui::Answer::No;
        });
        QCOMPARE(
            ui::message(ui::Kind::Confirmation, QStringLiteral("Confirma o estorno?"), ui::Buttons::YesNo),
            ui::Answer::No);
        QCOMPARE(calls, 1);
        QCOMPARE(kind, ui::Kind::Confirmation);
        QCOMPARE(title, QStringLiteral("Etiqueta")); // no title: the application's name
        QCOMPARE(text, QStringLiteral("Confirma o estorno?"));
        QCOMPARE(buttons, ui::Buttons::YesNo);

        // A fourth argument replaces the default title.
        ui::message(ui::Kind::Warning, QStringLiteral("x"), ui::Buttons::Ok, QStringLiteral("Atenção"));
        QCOMPARE(title, QStringLiteral("Atenção"));
    }

    // cleanup cleared the presenter, so ui::message opens a real QMessageBox, which the watcher
    // inspects and answers. Escape on a Yes/No box must count as No.
    void realBoxHasPortugueseButtons_data()
    {
        QTest::addColumn<ui::Kind>("kind");
        QTest::addColumn<ui::Buttons>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("click");
        QTest::addColumn<ui::Answer>("answer");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("error ok") << ui::Kind::Error << ui::Buttons::Ok << QStringList { "OK" } << "OK"
                                  << ui::Answer::Ok << QMessageBox::Critical;
        QTest::newRow("confirmation yes")
            << ui::Kind::Confirmation << ui::Buttons::YesNo << QStringList { "&Sim", "&Não" } << "&Sim"
            << ui::Answer::Yes << QMessageBox::Question;
        QTest::newRow("confirmation no")
            << ui::Kind::Confirmation << ui::Buttons::YesNo << QStringList { "&Sim", "&Não" } << "&Não"
            << ui::Answer::No << QMessageBox::Question;
        QTest::newRow("confirmation escape")
            << ui::Kind::Confirmation << ui::Buttons::YesNo << QStringList { "&Sim", "&Não" } << "<escape>"
            << ui::Answer::No << QMessageBox::Question;
        QTest::newRow("warning cancel")
            << ui::Kind::Warning << ui::Buttons::OkCancel << QStringList { "OK", "Cancelar" } << "Cancelar"
            << ui::Answer::Cancel << QMessageBox::Warning;
        QTest::newRow("information ok") << ui::Kind::Information << ui::Buttons::Ok << QStringList { "OK" }
                                        << "OK" << ui::Answer::Ok << QMessageBox::Information;
    }
    void realBoxHasPortugueseButtons()
    {
        QFETCH(ui::Kind, kind);
        QFETCH(ui::Buttons, buttons);
        QFETCH(QStringList, texts);
        QFETCH(QString, click);
        QFETCH(ui::Answer, answer);
        QFETCH(QMessageBox::Icon, icon);
        QStringList shown;
        QString shownText;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        ModalWatcher watcher([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            shownText = box->text();
            shownIcon = box->icon();
            for (QAbstractButton* b : box->buttons())
                shown << b->text();
            if (click == QLatin1String("<escape>")) {
                QTest::keyClick(box, Qt::Key_Escape);
                // After Escape, no button is clicked.
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == click)
                    b->click();
        });
        QCOMPARE(ui::message(kind, QStringLiteral("Texto da mensagem!"), buttons), answer);
        QCOMPARE(watcher.seen(), 1);
        // Both lists are sorted, so the check does not depend on the order in which the box lists
        // its buttons.
        shown.sort();
        texts.sort();
        QCOMPARE(shown, texts);
        QCOMPARE(shownText, QStringLiteral("Texto da mensagem!"));
        QCOMPARE(shownIcon, icon);
    }

    // guard runs the callable and catches what it throws. A silent abort reaches no handler, while
    // app::Error and std::runtime_error reach it with their text. The ranAfter step shows that
    // nothing escaped guard.
    void guardSendsErrorsToTheHandler()
    {
        QStringList reported;
        ui::setErrorHandler([&](const std::exception& e) { reported << app::messageOf(e); });

        bool ranAfter = false;
        ui::guard([] { ui::abortSilently(); });
        ui::guard([] { throw app::Error(QStringLiteral("Lote não encontrado!")); });
        ui::guard([] { throw std::runtime_error("falhou"); });
        ranAfter = true;
        QVERIFY(ranAfter);
        QCOMPARE(reported, (QStringList { "Lote não encontrado!", "falhou" }));

        // reportError never passes a silent abort on.
        ui::reportError(app::SilentAbort());
        QCOMPARE(reported.size(), 2);
    }

    // A handler that fails itself: the operator still sees the raw text in a plain box, and
    // both texts go to standard error; nothing escapes.
    void guardLetsNothingEscape()
    {
        // A handler that throws on every call, to test guard's last-resort path.
        ui::setErrorHandler(
            [](const std::exception&) { throw std::runtime_error("consulta de tradução falhou"); });
        QStringList boxes;
        ui::setPresenter([&boxes](ui::Kind, const QString&, const QString& text, ui::Buttons) {
            boxes << text;
            return ui::Answer::Ok;
        });
        StderrCapture capture;
        // The handler throws here, so the presenter shows the original text and standard error
        // gets both texts.
        ui::guard([] { throw app::Error(QStringLiteral("erro original")); });
        // A value that is not a std::exception shows no box, since boxes ends with one entry.
        // Standard error still gets "erro desconhecido".
        ui::guard([] { throw 42; });
        ui::setPresenter(nullptr);
        const QString err = capture.text();
        QCOMPARE(boxes, QStringList { QStringLiteral("erro original") });
        QVERIFY2(err.contains(QStringLiteral("erro original")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("consulta de tradução falhou")), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("erro desconhecido")), qPrintable(err));
    }

    // With no handler installed, reportError writes the message to standard error.
    void withoutHandlerErrorsGoToStderr()
    {
        StderrCapture capture;
        ui::reportError(app::Error(QStringLiteral("sem tratador")));
        QVERIFY(capture.text().contains(QStringLiteral("sem tratador")));
    }

    // From a worker, each call runs on the main thread while the worker waits. QTRY spins the main
    // loop, which is what runs the queued calls. An app::Error thrown there comes back to the
    // worker with its message.
    void runOnUiThreadFromAWorker()
    {
        QThread* ranOn = nullptr;
        QString caught;
        std::atomic<bool> done { false };
        std::thread worker([&] {
            ui::runOnUiThread([&] { ranOn = QThread::currentThread(); });
            try {
                ui::runOnUiThread([] { throw app::Error(QStringLiteral("falha na tela")); });
            } catch (const app::Error& e) {
                caught = e.message();
            }
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
        worker.join();
        QCOMPARE(ranOn, qApp->thread());
        QCOMPARE(caught, QStringLiteral("falha na tela"));

        // On the UI thread it runs at once.
        bool ran = false;
        // On the main thread the call runs at once, before any events are processed.
        ui::runOnUiThread([&] { ran = true; });
        QVERIFY(ran);
    }

    // A call the UI thread drops without running it (posted events discarded as the application
    // goes away) wakes the worker with an error instead of leaving it waiting.
    void droppedCallWakesTheWorker()
    {
        std::atomic<bool> ran { false };
        std::atomic<bool> done { false };
        QString caught;
        std::thread worker([&] {
            try {
                ui::runOnUiThread([&] { ran = true; });
            } catch (const app::Error& e) {
                caught = e.message();
            }
            done = true;
        });
        // The event loop is never spun here. Instead the loop deletes the MetaCall events posted
        // to qApp, so the worker's call is dropped. The worker must then leave runOnUiThread with
        // the error rather than wait forever.
        QDeadlineTimer deadline(10000);
        while (!done && !deadline.hasExpired()) {
            QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
            QThread::msleep(1);
        }
        QVERIFY(done.load());
        worker.join();
        QVERIFY(!ran);
        QCOMPARE(
            caught, QStringLiteral("Não foi possível executar a operação na linha de execução da tela."));
    }

    // The worker's message must reach the presenter on the main thread, and the presenter's answer
    // must come back to the worker.
    void messageFromAWorkerIsShownOnTheUiThread()
    {
        QThread* presentedOn = nullptr;
        ui::setPresenter([&](ui::Kind, const QString&, const QString&, ui::Buttons) {
            presentedOn = QThread::currentThread();
            return ui::Answer::Yes;
        });
        std::atomic<bool> done { false };
        // Starts as Cancel, so ending as Yes proves the presenter's answer arrived.
        ui::Answer answer = ui::Answer::Cancel;
        std::thread worker([&] {
            answer = ui::message(ui::Kind::Confirmation, QStringLiteral("?"), ui::Buttons::YesNo);
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), 10000);
        worker.join();
        QCOMPARE(presentedOn, qApp->thread());
        QCOMPARE(answer, ui::Answer::Yes);
    }

    // openUrl hands the URL to the installed opener and returns its result.
    void openerSeam()
    {
        QUrl opened;
        ui::setOpener([&](const QUrl& u) {
            opened = u;
            return true;
        });
        QVERIFY(ui::openUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/arte.pdf"))));
        QCOMPARE(opened, QUrl::fromLocalFile(QStringLiteral("/tmp/arte.pdf")));
    }
};

QTEST_MAIN(UiSeamsTest)
#include "ui_seams_test.moc"
