// The standard message: text, font size, buttons, and the error sound or the beep.
#include "platform/ui/Ui.h"
#include "shell/U_MensagemPadrao.h"
#include "ui/ModalWatcher.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Snapshot of what the dialog showed, filled in by the watcher callback while the dialog is open.
// The defaults are the opposite of what the tests expect (Sim and Não visible, not on top,
// beepsBeforeShown -1), so a callback that never ran fails the checks.
struct Shown {
    QString text;
    int pointSize = 0;
    bool okVisible = false, simVisible = true, naoVisible = true, onTop = false;
    QString title;
    int beepsBeforeShown = -1;
};

} // namespace

class StandardMessageTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Counts calls to the beep hook installed in init.
    int beeps_ = 0;
    // Every path handed to the player hook, in call order.
    QStringList played_;
    // Returned by the player hook. False acts as a player that fails, and the data table expects a
    // beep after it.
    bool playerWorks_ = true;

    // Writes a settings file whose [sound] section has only error_file, then points
    // ETIQUETA_SETTINGS at it. Truncate replaces what an earlier call wrote. An empty file name
    // writes "error_file=" with no value.
    void useSoundFile(const QString& file)
    {
        const QString ini = dir_.filePath(QStringLiteral("settings.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[sound]\nerror_file=" + file.toUtf8() + "\n");
        f.close();
        qputenv("ETIQUETA_SETTINGS", ini.toLocal8Bit());
    }

    // The watcher callback runs once the modal dialog is up. It reads the dialog's state and
    // clicks Ok, which closes the dialog so that ShowStandardMessage can return. The beep count is
    // copied at that moment, so a test can tell that the sound came no later than the dialog.
    Shown showAndRead(const QString& text, int size, bool sound)
    {
        Shown shown;
        ModalWatcher watcher([&](QWidget* w) {
            auto* dialog = qobject_cast<TF_MensagemPadrao*>(w);
            QVERIFY(dialog);
            shown.text = dialog->lblMsg->text();
            shown.pointSize = dialog->lblMsg->font().pointSize();
            shown.okVisible = dialog->btnOk->isVisible();
            shown.simVisible = dialog->btnSim->isVisible();
            shown.naoVisible = dialog->btnNao->isVisible();
            shown.onTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            shown.title = dialog->windowTitle();
            shown.beepsBeforeShown = beeps_;
            dialog->btnOk->click();
        });
        ShowStandardMessage(text, size, sound);
        // On failure QCOMPARE does a bare return, which cannot compile in a function that returns
        // Shown. The void lambda gives it a function it can leave.
        [&] { QCOMPARE(watcher.seen(), 1); }();
        return shown;
    }

private Q_SLOTS:
    // Runs before each test function and each data row. It resets the counters and installs the
    // two sound hooks: the first counts beeps, the second records the path and reports
    // playerWorks_. It also resets the settings to an empty error file, so that a sound request
    // with no file set beeps.
    void init()
    {
        beeps_ = 0;
        played_.clear();
        playerWorks_ = true;
        ui::setSoundOutput({ [this] { ++beeps_; },
            [this](const QString& path) {
                played_ << path;
                return playerWorks_;
            } });
        useSoundFile(QString());
    }
    // Removes the hooks after all tests, since they capture this object.
    void cleanupTestCase() { ui::setSoundOutput({}); }

    void showsTrimmedTextInTheGivenSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks") << "   Caixa sem peso!   " << 20 << "Caixa sem peso!";
        QTest::newRow("line breaks and tabs") << "\r\n\t Lote vencido\r\n\n" << 36 << "Lote vencido";
        QTest::newRow("inner breaks kept") << "\nLinha 1\nLinha 2\n" << 12 << "Linha 1\nLinha 2";
        // A lone "\r" becomes a line break just like "\r\n", and each yields one "\n".
        QTest::newRow("carriage returns break lines")
            << "Peso inválido!\rPeso 0(zerado)!\r\nFim" << 30 << "Peso inválido!\nPeso 0(zerado)!\nFim";
        QTest::newRow("accents") << " Produção não liberada " << 28 << "Produção não liberada";
    }
    void showsTrimmedTextInTheGivenSize()
    {
        QFETCH(QString, text);
        QFETCH(int, size);
        QFETCH(QString, expected);
        // The sound flag is false here, so neither a beep nor a played file may happen.
        const Shown shown = showAndRead(text, size, false);
        QCOMPARE(shown.text, expected);
        QCOMPARE(shown.pointSize, size);
        QCOMPARE(shown.title, QStringLiteral("Mensagem"));
        QVERIFY(shown.okVisible);
        QVERIFY(!shown.simVisible);
        QVERIFY(!shown.naoVisible);
        QVERIFY(shown.onTop);
        QCOMPARE(beeps_, 0);
        QVERIFY(played_.isEmpty());
    }

    void soundFlagPlaysTheFileOrBeeps_data()
    {
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QString>("file"); // "" none, "missing", "present"
        QTest::addColumn<bool>("playerWorks");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<bool>("played");
        // The beep is the fallback whenever the flag is set and the file cannot be played: no file
        // configured, a path that does not exist, or a player that returns false. In the last row
        // the player is still called once before the beep.
        QTest::newRow("no flag, file present") << false << "present" << true << 0 << false;
        QTest::newRow("flag, no file set") << true << "" << true << 1 << false;
        QTest::newRow("flag, file missing") << true << "missing" << true << 1 << false;
        QTest::newRow("flag, file present") << true << "present" << true << 0 << true;
        QTest::newRow("flag, file present, no player") << true << "present" << false << 1 << true;
    }
    void soundFlagPlaysTheFileOrBeeps()
    {
        QFETCH(bool, sound);
        QFETCH(QString, file);
        QFETCH(bool, playerWorks);
        QFETCH(int, beeps);
        QFETCH(bool, played);
        playerWorks_ = playerWorks;
        QString path;
        if (file == QLatin1String("missing"))
            path = dir_.filePath(QStringLiteral("nao_existe.wav"));
        if (file == QLatin1String("present")) {
            path = dir_.filePath(QStringLiteral("Erro.wav"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The hook never reads the content. The write only makes the file exist on disk.
            f.write("RIFF");
        }
        useSoundFile(path);

        const Shown shown = showAndRead(QStringLiteral("Erro na etiqueta"), 24, sound);
        QCOMPARE(beeps_, beeps);
        QCOMPARE(shown.beepsBeforeShown, beeps); // sounded when the dialog was shown
        QCOMPARE(played_, played ? QStringList { path } : QStringList {});
    }

    // The worker calls ShowStandardMessage, but the dialog must open on the main thread.
    // QTRY_VERIFY_WITH_TIMEOUT spins the main thread's event loop, and that is what lets the
    // dialog be shown and clicked. The worker must stay blocked until Ok is clicked.
    void workerThreadWaitsForTheUser()
    {
        std::atomic<bool> returned { false };
        QString textSeen;
        QThread* shownOn = nullptr;
        ModalWatcher watcher([&](QWidget* w) {
            auto* dialog = qobject_cast<TF_MensagemPadrao*>(w);
            QVERIFY(dialog);
            shownOn = QThread::currentThread();
            textSeen = dialog->lblMsg->text();
            QVERIFY(!returned.load()); // still waiting while the message is open
            dialog->btnOk->click();
        });
        std::thread worker([&] {
            ShowStandardMessage(QStringLiteral(" do gerador "), 16, true);
            returned = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 10000);
        worker.join();
        QCOMPARE(shownOn, qApp->thread());
        QCOMPARE(textSeen, QStringLiteral("do gerador"));
        // One beep: the sound flag is true and init left no error file set.
        QCOMPARE(beeps_, 1);
    }

    void dialogButtonsGiveTheirResults()
    {
        TF_MensagemPadrao dialog;
        QCOMPARE(dialog.btnSim->text(), QStringLiteral("&Sim"));
        QCOMPARE(dialog.btnOk->text(), QStringLiteral("Ok"));
        QCOMPARE(dialog.btnNao->text(), QStringLiteral("&Não"));
        QVERIFY(dialog.btnOk->isDefault());
        QCOMPARE(dialog.size(), QSize(710, 295));
        const QList<QPair<QPushButton*, int>> cases { { dialog.btnOk, TF_MensagemPadrao::mrOk },
            { dialog.btnSim, TF_MensagemPadrao::mrYes }, { dialog.btnNao, TF_MensagemPadrao::mrNo } };
        for (const auto& [button, result] : cases) {
            // The zero-delay timer fires inside exec's event loop, so the click ends that run of
            // exec with the button's result. The same dialog is run once per button.
            QTimer::singleShot(0, button, &QPushButton::click);
            QCOMPARE(dialog.exec(), result);
        }
    }
};

QTEST_MAIN(StandardMessageTest)
#include "standard_message_test.moc"
