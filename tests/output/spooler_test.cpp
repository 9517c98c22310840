// SendFileToSpooler: what the print queue is asked to do, with what title and bytes, and the
// message and code of each failure; a finished batch's job followed to its end.
#include "output/PrinterTransport.h"
#include "platform/Spooler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>

namespace {

// One call of the message callback, kept whole so that a list of calls can be checked in one
// QCOMPARE through the defaulted ==; the lambdas store the callback's t, s and e here in that
// order.
struct Report {
    QString text;
    int fontSize;
    bool sound;
    bool operator==(const Report& o) const = default;
};

// What the fake queue saw, and which step it refuses.
struct QueueLog {
    QString failAt; // "open", "create", "start", "write", "finish" or empty
    int failWrite = 0; // the write (counted from 1) that fails, 0 none
    // Counts writeData calls over every session made during one test, since all of them share this
    // log. For example, with failWrite 2 and files "a", "b", "c", the write of "a" is 1, the write
    // of "b" is 2 and fails, and "c" in a new session is 3.
    int writes = 0;
    // Returned by lastError only while the latest step failed; failureWithoutCodeIsNotSuccess sets
    // it to 0.
    int code = 1030;
    // Answered by defaultDestination; the failures table sets it empty for the case where there is
    // no default printer.
    QString defaultPrinter = QStringLiteral("Zebra_Expedicao");
    // Session calls in order, shared across sessions. A run of consecutive writes is logged once,
    // so the trail does not depend on how many chunks a file is cut into.
    QStringList calls;
    QString opened, title, documentName;
    QByteArray bytes;
    // What the queue answers when asked for the job's state, one answer a question (the last
    // one repeated); Canceled once the job was cancelled.
    QList<spooler::JobState> states;
    // Bumped by every jobState call made before the job was cancelled, and used as the index into
    // states.
    int stateQuestions = 0;
};

// A spooler::Session that answers from the shared QueueLog and records into it. The factory
// installed in init makes one per session the code asks for, so a batch that cancels and reopens
// leaves one continuous trail.
class FakeSession final : public spooler::Session {
public:
    // Holds a reference, so the log must outlive the session; the fixture member does.
    explicit FakeSession(QueueLog& log) : log_(log) { }
    QString defaultDestination() override
    {
        log_.calls << "default";
        return log_.defaultPrinter;
    }
    bool openDestination(const QString& name) override
    {
        log_.calls << "open";
        log_.opened = name;
        return step("open");
    }
    bool createJob(const QString& title) override
    {
        log_.calls << "create";
        log_.title = title;
        return step("create");
    }
    bool startDocument(const QString& name) override
    {
        log_.calls << "start";
        log_.documentName = name;
        return step("start");
    }
    bool writeData(const char* data, std::size_t size) override
    {
        // Only the first chunk of a run adds "write": the 200000-byte label still logs a single
        // "write".
        if (!log_.calls.endsWith("write"))
            log_.calls << "write";
        // The counter goes up before the comparison, so the first write is 1, and failWrite 0
        // never matches.
        if (++log_.writes == log_.failWrite) {
            // Set so that lastError gives code, just as a failing step does.
            failed_ = true;
            return false;
        }
        // The chunk is kept before step decides, so with failAt "write" the refused chunk still
        // appears in bytes.
        log_.bytes.append(data, qsizetype(size));
        return step("write");
    }
    bool finishDocument() override
    {
        log_.calls << "finish";
        return step("finish");
    }
    void cancelJob() override
    {
        log_.calls << "cancel";
        cancelled_ = true;
    }
    // Each step assigns failed_ both ways, so a later successful step clears an earlier failure.
    int lastError() const override { return failed_ ? log_.code : 0; }
    spooler::JobState jobState() override
    {
        // Once the job is cancelled, every answer is Canceled, without consuming states or
        // counting a question.
        if (cancelled_)
            return spooler::JobState::Canceled;
        // Clamps to the last answer. With states {Pending, Processing, Completed}, questions 0, 1
        // and 2 get those, and any later one gets Completed. With no states, the index is min(n,
        // -1) = -1, which gives Unknown.
        const int at = std::min(log_.stateQuestions++, int(log_.states.size()) - 1);
        return at < 0 ? spooler::JobState::Unknown : log_.states[at];
    }

private:
    bool step(const char* name)
    {
        failed_ = log_.failAt == QLatin1String(name);
        return !failed_;
    }
    QueueLog& log_;
    bool failed_ = false;
    bool cancelled_ = false;
};

// Expected both when no default printer exists and when the printer cannot be opened, and also
// from the real CUPS client.
const QString notFound = QStringLiteral(
    "Impressora Padrão não localizada !\nCaso não exista impressora Padrão Instale uma ou use impressão "
    "diretamente para porta da Impressora selecionando por exemplo a porta \"LPT1\"!");

} // namespace

// Lets JobState serve as the type of a QTest data column and be compared with QTEST.
Q_DECLARE_METATYPE(spooler::JobState)

class SpoolerTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Reset in init before every test. The factory lambda captures this, so each session writes
    // into the current log.
    QueueLog log;
    QString label;
    QByteArray labelBytes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The base name of this path, without the folder, is the job title that
        // queuesTheFileUnchanged expects.
        label = dir.filePath("etiqueta_0001234");
        for (int i = 0; i < 200000; ++i)
            labelBytes.append(char(i % 251)); // binary, several chunks
        QFile f(label);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(labelBytes);
    }

    void init()
    {
        log = QueueLog();
        // Installed before every test, because cupsWithoutPrinter clears it to reach the real
        // client.
        spooler::setSessionFactory([this] { return std::make_unique<FakeSession>(log); });
    }

    void cleanupTestCase() { spooler::setSessionFactory(nullptr); }

    void queuesTheFileUnchanged()
    {
        QList<Report> reports;
        // Zero is success. No callback calls means no message was shown.
        QCOMPARE(SendFileToSpooler(label, QString(), [&](const QString& t, int s, bool e) { reports.append({ t, s, e }); }),
                 0);
        QVERIFY(reports.isEmpty());
        // With an empty printer name, the default destination is asked for first.
        QCOMPARE(log.calls, (QStringList { "default", "open", "create", "start", "write", "finish" }));
        QCOMPARE(log.opened, "Zebra_Expedicao");
        QCOMPARE(log.title, "etiqueta_0001234");
        // The binary bytes arrive unchanged and in order over all chunks.
        QCOMPARE(log.bytes, labelBytes);
    }

    void namedPrinterSkipsTheDefault()
    {
        // An empty callback is passed; the success path never calls it.
        QCOMPARE(SendFileToSpooler(label, "Zebra_Camara", {}), 0);
        QCOMPARE(log.opened, "Zebra_Camara");
        QVERIFY(!log.calls.contains("default"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<QString>("defaultPrinter");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("calls");
        const QString tail = QStringLiteral("\n\nCódigo Técnico do Erro => ");
        const QString add = "Problemas ao adicionar a impressão na fila de Impressão!" + tail;
        const QString transfer = "Problemas ao transferir dados da impressão para fila de Impressão!" + tail;
        const QString schedule = "Problemas ao escalonar impressão na fila de Impressão!" + tail;
        // Each row names the step that fails, the expected result, the single message and the call
        // trail. Every row past "create" ends in "cancel", so a created job is withdrawn on
        // failure.
        QTest::newRow("no default printer") << "" << "" << "" << 1030 << notFound << QStringList { "default" };
        QTest::newRow("printer cannot be opened") << "open" << "Zebra" << "" << 1030 << notFound
                                                  << QStringList { "default", "open" };
        QTest::newRow("job refused") << "create" << "Zebra" << "" << 1030 << add + "1030"
                                     << QStringList { "default", "open", "create" };
        // No step of the queue fails here. The result 2 and its message come from reading the
        // label file, not from log.code.
        QTest::newRow("label file missing") << "" << "Zebra" << "missing" << 2 << transfer + "2"
                                            << QStringList { "default", "open", "create", "cancel" };
        QTest::newRow("document refused") << "start" << "Zebra" << "" << 1030 << transfer + "1030"
                                          << QStringList { "default", "open", "create", "start", "cancel" };
        QTest::newRow("data refused") << "write" << "Zebra" << "" << 1030 << transfer + "1030"
                                      << QStringList { "default", "open", "create", "start", "write", "cancel" };
        QTest::newRow("not scheduled") << "finish" << "Zebra" << "" << 1030 << schedule + "1030"
                                       << QStringList { "default", "open", "create", "start", "write", "finish", "cancel" };
    }

    void failures()
    {
        QFETCH(QString, failAt);
        QFETCH(QString, defaultPrinter);
        QFETCH(QString, file);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QStringList, calls);
        log.failAt = failAt;
        log.defaultPrinter = defaultPrinter;
        QList<Report> reports;
        // An empty file column sends the real label; any other name is a file in dir that was
        // never written.
        QCOMPARE(SendFileToSpooler(file.isEmpty() ? label : dir.filePath(file), QString(),
                                   [&](const QString& t, int s, bool e) { reports.append({ t, s, e }); }),
                 code);
        // Each failure is reported once, at size 9 with sound on.
        QCOMPARE(reports, (QList<Report> { { message, 9, true } }));
        QCOMPARE(log.calls, calls);
    }

    // A queue that gives no code still yields a nonzero result.
    void failureWithoutCodeIsNotSuccess()
    {
        log.failAt = "finish";
        log.code = 0;
        // With lastError answering 0, a refused finish must still return nonzero.
        QVERIFY(SendFileToSpooler(label, QString(), {}) != 0);
    }

    // A run's files as one job of one document: each file's bytes in the order sent, the job
    // ended by finish; each failure reported as the single-file sender reports it. Files "a",
    // "b" and "c" hold "A", "BB" and "CCC"; a name that is not there cannot be read.
    void batch_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<int>("failWrite");
        // One entry per file sent and one for finish, in that order.
        QTest::addColumn<QList<int>>("results"); // per file, then finish
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QByteArray>("bytes");
        const QString tail = QStringLiteral("\n\nCódigo Técnico do Erro => ");
        const QString add = "Problemas ao adicionar a impressão na fila de Impressão!" + tail;
        const QString transfer = "Problemas ao transferir dados da impressão para fila de Impressão!" + tail;
        const QString schedule = "Problemas ao escalonar impressão na fila de Impressão!" + tail;
        // The trail of a single successful job. It is shared by rows whose failures are only in
        // reading files, which never touch the queue.
        const QStringList one { "default", "open", "create", "start", "write", "finish" };
        QTest::newRow("three files, one job") << QStringList { "a", "b", "c" } << "" << 0 << QList<int> { 0, 0, 0, 0 }
                                             << QStringList() << one << QByteArray("ABBCCC");
        // The missing file is reported with 2 and left out; the job stays open, so "c" follows "A"
        // in the same job.
        QTest::newRow("unreadable file left out") << QStringList { "a", "missing", "c" } << "" << 0
                                                  << QList<int> { 0, 2, 0, 0 } << QStringList { transfer + "2" } << one
                                                  << QByteArray("ACCC");
        // Nothing is opened for the unreadable first file; the job starts with "b", so the trail
        // is still that of one job.
        QTest::newRow("first file unreadable: no job yet") << QStringList { "missing", "b" } << "" << 0
                                                           << QList<int> { 2, 0, 0 } << QStringList { transfer + "2" }
                                                           << one << QByteArray("BB");
        // With create refused, each send starts again from the default printer. Finish has no job,
        // so it returns 0 with no calls.
        QTest::newRow("job refused, asked again per file")
            << QStringList { "a", "b" } << "create" << 0 << QList<int> { 1030, 1030, 0 }
            << QStringList { add + "1030", add + "1030" }
            << QStringList { "default", "open", "create", "default", "open", "create" } << QByteArray();
        // The second write, "b", fails, so that job is cancelled with "A" already written; "c"
        // opens a new job, which ends by finish. Hence "ACCC".
        QTest::newRow("broken transfer cancels the job; the next file opens another")
            << QStringList { "a", "b", "c" } << "" << 2 << QList<int> { 0, 1030, 0, 0 } << QStringList { transfer + "1030" }
            << QStringList { "default", "open", "create", "start", "write", "cancel", "default", "open", "create", "start",
                   "write", "finish" }
            << QByteArray("ACCC");
        // Both sends succeed. Finish is refused, returns 1030 and cancels the job.
        QTest::newRow("not scheduled: cancelled") << QStringList { "a", "b" } << "finish" << 0 << QList<int> { 0, 0, 1030 }
                                                  << QStringList { schedule + "1030" } << one + QStringList { "cancel" }
                                                  << QByteArray("ABB");
    }

    void batch()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, failAt);
        QFETCH(int, failWrite);
        QFETCH(QList<int>, results);
        log.failAt = failAt;
        log.failWrite = failWrite;
        // Rewritten for every row because other tests overwrite "a" in the same folder.
        for (const auto& [name, bytes] : { std::pair { "a", "A" }, std::pair { "b", "BB" }, std::pair { "c", "CCC" } }) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QStringList messages;
        // Every message of a batch is checked to be size 9 with sound on before it is collected.
        const SyncMessage report = [&](const QString& t, int s, bool e) {
            QCOMPARE(s, 9);
            QVERIFY(e);
            messages << t;
        };
        QList<int> got;
        {
            // Scoped so that the destructor runs before the trail is checked; after finish it must
            // add no calls.
            SpoolBatch batch;
            for (const QString& file : files)
                got << batch.send(dir.filePath(file), report);
            got << batch.finish(report);
            // After finish, the batch holds no labels.
            QCOMPARE(batch.labels(), 0);
        }
        QCOMPARE(got, results);
        // QTEST compares with the column of the same name in the current row.
        QTEST(messages, "messages");
        QTEST(log.calls, "calls");
        QTEST(log.bytes, "bytes");
    }

    // A batch that goes away ends its job: the labels it took are printed.
    void batchEndsItsJobWhenDestroyed()
    {
        QFile f(dir.filePath("a"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("A");
        f.close();
        {
            // A named printer: the trail below has no "default".
            SpoolBatch batch(QStringLiteral("Zebra_Camara"));
            QCOMPARE(batch.send(f.fileName(), {}), 0);
            // Counts the files taken into the open job, here the one sent.
            QCOMPARE(batch.labels(), 1);
        }
        // The trail ends with "finish" although finish was never called; the destructor issued it.
        QCOMPARE(log.calls, (QStringList { "open", "create", "start", "write", "finish" }));
        QCOMPARE(log.opened, "Zebra_Camara");
    }

    // After its job was handed to the queue, a batch asks for the job's state until the queue is
    // done with it or the wait is over. A job that is still waiting then, or that the queue
    // stopped, is cancelled so that it cannot print later; a job printing, or one the module is
    // being stopped from waiting for, is left alone.
    void finishedJobIsFollowedToItsEnd_data()
    {
        using S = spooler::JobState;
        QTest::addColumn<QList<S>>("states");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<S>("result");
        QTest::addColumn<bool>("cancelled");
        // Rows give the states the queue answers in turn, whether the module is stopping, the
        // state the wait returns, and whether the job was cancelled.
        QTest::newRow("completed after printing")
            << QList<S> { S::Pending, S::Processing, S::Completed } << false << S::Completed << false;
        QTest::newRow("aborted") << QList<S> { S::Processing, S::Aborted } << false << S::Aborted << false;
        // A stopped job is cancelled, and the fake then answers Canceled.
        QTest::newRow("stopped") << QList<S> { S::Stopped } << false << S::Canceled << true;
        QTest::newRow("still waiting") << QList<S> { S::Pending } << false << S::Canceled << true;
        QTest::newRow("held") << QList<S> { S::Held } << false << S::Canceled << true;
        // A job still printing when the wait ends is returned as it is and left alone.
        QTest::newRow("still printing") << QList<S> { S::Processing } << false << S::Processing << false;
        // With no states, every question gets Unknown; the wait returns it without cancelling.
        QTest::newRow("queue keeps no state") << QList<S>() << false << S::Unknown << false;
        // The stop predicate answers true, so the wait gives up at Pending and does not cancel.
        QTest::newRow("module stopping") << QList<S> { S::Pending } << true << S::Pending << false;
    }
    void finishedJobIsFollowedToItsEnd()
    {
        QFETCH(QList<spooler::JobState>, states);
        QFETCH(bool, stop);
        log.states = states;
        QFile f(dir.filePath("a"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("A");
        f.close();
        SpoolBatch batch;
        QCOMPARE(batch.send(f.fileName(), {}), 0);
        QCOMPARE(batch.finish({}), 0);
        // 1500 ms bounds the wait; the lambda is the stop predicate asked during it.
        const spooler::JobState state
            = batch.waitForFinishedJob(std::chrono::milliseconds(1500), [stop] { return stop; });
        QTEST(state, "result");
        QTEST(log.calls.contains("cancel"), "cancelled");
        // Once followed, the job is not asked for again.
        QCOMPARE(batch.waitForFinishedJob(std::chrono::milliseconds(0)), spooler::JobState::Unknown);
    }

    // A batch whose job the queue did not take has no job to follow.
    void unfinishedJobIsNotFollowed()
    {
        log.failAt = QStringLiteral("finish");
        // Would answer Completed if asked; the counter below shows it was not asked.
        log.states = { spooler::JobState::Completed };
        QFile f(dir.filePath("a"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("A");
        f.close();
        SpoolBatch batch;
        QCOMPARE(batch.send(f.fileName(), {}), 0);
        QVERIFY(batch.finish({}) != 0);
        QCOMPARE(batch.waitForFinishedJob(std::chrono::milliseconds(100)), spooler::JobState::Unknown);
        QCOMPARE(log.stateQuestions, 0);
    }

    // The real CUPS client with no scheduler and no default printer.
    void cupsWithoutPrinter()
    {
        // Cleared so that SendFileToSpooler uses the real CUPS session.
        spooler::setSessionFactory(nullptr);
        // Points the client at a socket path that does not exist, so no scheduler answers. HOME
        // moves to the empty folder so no per-user client settings apply.
        qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath("no-cupsd.sock")));
        qputenv("HOME", QFile::encodeName(dir.path()));
        // PRINTER and LPDEST are the environment variables CUPS clients consult for a default
        // destination; both are removed.
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        QList<Report> reports;
        QVERIFY(SendFileToSpooler(label, QString(), [&](const QString& t, int s, bool e) { reports.append({ t, s, e }); })
                != 0);
        // The real client reports the same message as the fake with no default printer.
        QCOMPARE(reports, (QList<Report> { { notFound, 9, true } }));
    }
};

QTEST_MAIN(SpoolerTest)
#include "spooler_test.moc"
