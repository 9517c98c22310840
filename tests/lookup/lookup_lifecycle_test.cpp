// The lookup dialogs as start-up objects: created by InitializeLibrary, reachable through the
// demo session parameter of the window export, freed by LibExit in creation order.
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/ui/Ui.h"
#include "shell/Library.h"
#include "shell/SessionSql.h"
#include "shell/U_Datamodule_Library.h"
#include "shell/U_Erro.h"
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
    StdoutCapture()
    {
        file_.open();
        std::fflush(stdout);
        saved_ = dup(1);
        dup2(file_.handle(), 1);
    }
    ~StdoutCapture() { restore(); }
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
        if (saved_ < 0)
            return;
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

} // namespace

class LookupLifecycleTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> testDb_;
    PGconn* host_ = nullptr;
    QStringList errors_;

private Q_SLOTS:
    void initTestCase()
    {
        testDb_ = std::make_unique<TestDb>();
        host_ = testDb_->connect();
        InitializeLibrary();
    }
    void cleanupTestCase()
    {
        LibExit();
        testDb_.reset();
    }

    void startUpCreatesTheFourDialogs()
    {
        const QList<QDialog*> dialogs
            = { F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report };
        for (QDialog* d : dialogs) {
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QStringLiteral("Pesquisa "));
            QVERIFY(!d->isVisible());
        }
        QCOMPARE(F_PesquisaGlobal5Report->parametrosPesquisa.DefaultOperator, QVariant(3));
    }

    void demoParameterOpensADialog_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("output");
        QTest::newRow("1: products, searched and accepted") << "1" << "TF_PesquisaGlobal" << QStringList{ "pesquisa: 2001" };
        QTest::newRow("2: lines, cancelled") << "2" << "TF_PesquisaGlobal2" << QStringList{ "pesquisa: cancelada" };
        QTest::newRow("5: products, one match") << "5" << "TF_PesquisaGlobal5" << QStringList{ "pesquisa: 1001" };
        QTest::newRow("5R: two lines ticked") << "5r" << "TF_PesquisaGlobal5Report"
                                              << QStringList{ "pesquisa: 1", "pesquisa: 4" };
    }
    void demoParameterOpensADialog()
    {
        QFETCH(QString, which);
        QFETCH(QString, dialog);
        QFETCH(QStringList, output);
        sessionsql::exec(host_, QStringLiteral("INSERT INTO velox.velox_session (name, c_value, n_value) "
                                               "VALUES ('*BDE*LOOKUP DEMO', '%1', 1)")
                                    .arg(which));
        DBSync(nullptr, host_, nullptr);
        QString seen;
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
            if (w->isVisible())
                static_cast<QDialog*>(w)->reject();
        });
        StdoutCapture out;
        Ex_F_ImpressaoEtiquetaInterna(nullptr, 1);
        // (the test's own log goes to standard output too)
        QCOMPARE(out.lines().filter(QRegularExpression(QStringLiteral("^pesquisa: "))), output);
        QCOMPARE(seen, dialog);
    }

    void libExitFreesThemInCreationOrder()
    {
        DBSync(nullptr, host_, nullptr); // no demo parameter left
        QStringList order;
        const QList<QObject*> objects = { F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
            F_PesquisaGlobal5Report, F_Erro, DataModule_Library };
        for (QObject* o : objects) {
            QVERIFY(o);
            const QString name = o->metaObject()->className();
            connect(o, &QObject::destroyed, this, [&order, name] { order << name; });
        }
        LibExit();
        QCOMPARE(order,
            (QStringList{ "TF_PesquisaGlobal", "TF_PesquisaGlobal2", "TF_PesquisaGlobal5", "TF_PesquisaGlobal5Report",
                "TF_Erro", "TDataModule_Library" }));
        QVERIFY(!F_PesquisaGlobal && !F_PesquisaGlobal2 && !F_PesquisaGlobal5 && !F_PesquisaGlobal5Report);
        for (const QWidget* w : QApplication::topLevelWidgets()) // no dialog of the module is left
            QVERIFY2(!qobject_cast<const LookupDialog*>(w) && !qobject_cast<const TF_Erro*>(w),
                w->metaObject()->className());

        // Started again, the module has its dialogs again (cleanupTestCase releases them).
        InitializeLibrary();
        QVERIFY(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_PesquisaGlobal5Report);
    }
};

QTEST_MAIN(LookupLifecycleTest)
#include "lookup_lifecycle_test.moc"
