// The lookup demo: each name opens its dialog on the demo data and prints what it returned.
#include "demo/LookupDemo.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/Errors.h"
#include "shell/U_Datamodule_Library.h"
#include "support/TestDb.h"
#include "ui/ModalWatcher.h"

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryFile>
#include <QToolButton>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// What the code under test writes to standard output while it lives.
class StdoutCapture {
public:
    // Takes over standard output at the descriptor level: saved_ keeps a duplicate of the real
    // descriptor 1, and descriptor 1 is pointed at the temporary file. Flushing first sends text
    // that stdio already buffered to the real output and keeps it out of the capture.
    StdoutCapture()
    {
        // open() creates the temporary file; both its handle and its file name are used later.
        file_.open();
        std::fflush(stdout);
        saved_ = dup(1);
        dup2(file_.handle(), 1);
    }
    // Restores the real output if lines() was never called. restore() does nothing the second
    // time.
    ~StdoutCapture() { restore(); }
    // Restores the output before reading, so everything buffered reaches the file and later output
    // goes to the terminal again. The file is then read again by its name, and empty lines are
    // dropped.
    QStringList lines()
    {
        restore();
        QFile f(file_.fileName());
        f.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void restore()
    {
        // saved_ is -1 once the output is restored, so a second call does nothing.
        if (saved_ < 0)
            return;
        // Flushes while descriptor 1 still points at the file, so buffered text ends up in the
        // capture.
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

} // namespace

class LookupDemoTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> testDb_;

private Q_SLOTS:
    // As the demo program sets up: the data module on a connection, the four dialogs.
    void initTestCase()
    {
        // Creation order matters: the database comes first, the data module adopts a connection to
        // it, and the four dialogs are made after that. cleanupTestCase tears them down in reverse
        // order, dialogs before the data module and the database last.
        testDb_ = std::make_unique<TestDb>();
        DataModule_Library = new TDataModule_Library();
        DataModule_Library->Database1->adopt(testDb_->connect());
        F_PesquisaGlobal = new TF_PesquisaGlobal();
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5();
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report();
    }
    void cleanupTestCase()
    {
        delete F_PesquisaGlobal;
        delete F_PesquisaGlobal2;
        delete F_PesquisaGlobal5;
        delete F_PesquisaGlobal5Report;
        delete DataModule_Library;
        // Clears the global so no dangling pointer remains after the data module is deleted.
        DataModule_Library = nullptr;
        testDb_.reset();
    }

    // Each row gives the name passed to OpenLookupDemo, the objectName of the dialog expected to
    // open, and the lines starting with "pesquisa: " expected on standard output, in order.
    void opensTheDialogAsked_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("output");
        QTest::newRow("1: products, searched and accepted")
            << "1"
            << "TF_PesquisaGlobal" << QStringList { "pesquisa: 2001" };
        QTest::newRow("2: lines, cancelled") << "2"
                                             << "TF_PesquisaGlobal2" << QStringList { "pesquisa: cancelada" };
        QTest::newRow("5: products, one match") << "5"
                                                << "TF_PesquisaGlobal5" << QStringList { "pesquisa: 1001" };
        QTest::newRow("5R: two lines ticked")
            << "5r"
            << "TF_PesquisaGlobal5Report" << QStringList { "pesquisa: 1", "pesquisa: 4" };
    }
    void opensTheDialogAsked()
    {
        QFETCH(QString, which);
        QFETCH(QString, dialog);
        QFETCH(QStringList, output);
        QString seen;
        // Drives each dialog as a user would. Dialog 1 searches "costela" and presses OK; dialog 5
        // types "picanha" and presses Locate; dialog 5Report ticks rows 0 and 2 in column 0 and
        // presses OK; dialog 2 gets no input. seen keeps the objectName of the latest dialog
        // handed over.
        ModalWatcher watcher([&](QWidget* w) {
            seen = w->objectName();
            if (w == F_PesquisaGlobal) {
                F_PesquisaGlobal->Word_Search->setText(QStringLiteral("costela"));
                F_PesquisaGlobal->B_Pesquisar->click();
                F_PesquisaGlobal->B_OK->click();
            } else if (w == F_PesquisaGlobal5) {
                F_PesquisaGlobal5->Word_Search->setText(QStringLiteral("picanha"));
                F_PesquisaGlobal5->B_Localiza->click();
            } else if (w == F_PesquisaGlobal5Report) {
                for (const int row : { 0, 2 })
                    F_PesquisaGlobal5Report->DataSource1->setData(
                        F_PesquisaGlobal5Report->DataSource1->index(row, 0), Qt::Checked, Qt::CheckStateRole);
                F_PesquisaGlobal5Report->B_OK->click();
            }
            // Any dialog still open after its actions, such as dialog 2, is rejected so that
            // OpenLookupDemo returns.
            if (w->isVisible())
                static_cast<QDialog*>(w)->reject();
        });
        StdoutCapture out;
        OpenLookupDemo(which);
        // (the test's own log goes to standard output too)
        QCOMPARE(out.lines().filter(QRegularExpression(QStringLiteral("^pesquisa: "))), output);
        QCOMPARE(seen, dialog);
    }

    // Name "3" has no dialog in the table, so opening it must throw app::Error.
    void unknownNameIsAnError() { QVERIFY_THROWS_EXCEPTION(app::Error, OpenLookupDemo(QStringLiteral("3"))); }
};

QTEST_MAIN(LookupDemoTest)
#include "lookup_demo_test.moc"
