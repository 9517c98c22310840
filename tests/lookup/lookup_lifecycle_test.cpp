// The lookup dialogs as start-up objects: created by InitializeLibrary, freed by LibExit in
// creation order.
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/ui/Ui.h"
#include "plugin/Library.h"
#include "shell/U_Datamodule_Library.h"
#include "shell/U_Erro.h"
#include "support/TestDb.h"

#include <QtTest>

#include <memory>

// Qt Test runs the slots in declaration order, so start-up is checked on the dialogs that
// initTestCase created, and only then are they freed.
class LookupLifecycleTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> testDb_;
    // The raw connection from TestDb, handed to the module by DBSync before the exit test.
    PGconn* host_ = nullptr;
    QStringList errors_;

private Q_SLOTS:
    void initTestCase()
    {
        testDb_ = std::make_unique<TestDb>();
        host_ = testDb_->connect();
        // Creates the global dialogs that both tests read.
        InitializeLibrary();
    }
    void cleanupTestCase()
    {
        // Frees the dialogs that the second test started again.
        LibExit();
        testDb_.reset();
    }

    void startUpCreatesTheFourDialogs()
    {
        const QList<QDialog*> dialogs
            = { F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_PesquisaGlobal5Report };
        for (QDialog* d : dialogs) {
            QVERIFY(d);
            // The title ends in a space on all four dialogs.
            QCOMPARE(d->windowTitle(), QStringLiteral("Pesquisa "));
            QVERIFY(!d->isVisible());
        }
        // The report dialog starts with DefaultOperator 3, which the lookup tests' defaults do not
        // touch.
        QCOMPARE(F_PesquisaGlobal5Report->parametrosPesquisa.DefaultOperator, QVariant(3));
    }

    void libExitFreesThemInCreationOrder()
    {
        // The module gets the host connection first; the list below then expects F_Erro and
        // DataModule_Library to exist as well.
        DBSync(nullptr, host_, nullptr);
        QStringList order;
        const QList<QObject*> objects = { F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
            F_PesquisaGlobal5Report, F_Erro, DataModule_Library };
        for (QObject* o : objects) {
            QVERIFY(o);
            // Read now: when destroyed fires, the subclass part of the object is already gone and
            // className would no longer name it.
            const QString name = o->metaObject()->className();
            // destroyed fires inside LibExit, so order is filled before the comparison, and the
            // local list outlives every call.
            connect(o, &QObject::destroyed, this, [&order, name] { order << name; });
        }
        LibExit();
        QCOMPARE(order,
            (QStringList { "TF_PesquisaGlobal", "TF_PesquisaGlobal2", "TF_PesquisaGlobal5",
                "TF_PesquisaGlobal5Report", "TF_Erro", "TDataModule_Library" }));
        // LibExit also sets each global back to null.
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
