#include "plugin/Library.h"

#include "generator/GeneratorPool.h"
#include "labels/U_ImpressaoEtiquetaInterna.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "reports/U_ProcessarContabilizacaoInconsistencia.h"
#include "shell/Globals.h"
#include "shell/SharedRoutines.h"
#include "shell/U_Datamodule_Library.h"
#include "shell/U_Erro.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>

#include <libpq-fe.h>

#include <cstdio>
#include <vector>

namespace {

struct LibraryState {
    QApplication* application = nullptr; // ours, when the process had none
    // Held as widgets: the handler of a window's destroyed signal reads this list while that
    // window is already only a QWidget (its own destructor has run).
    std::vector<QPointer<QWidget>> modelessWindows; // TF_ImpressaoEtiquetaInterna windows
};

LibraryState& state()
{
    static LibraryState s;
    return s;
}

// Maximum difference between the server's clock and the workstation's: 0.125 day.
constexpr qint64 kClockToleranceSecs = 3 * 60 * 60;

void writeToStandardError(const char* where, const char* what)
{
    std::fprintf(stderr, "etiqueta_interna: %s: %s\n", where, what);
    std::fflush(stderr);
}

// Sends an error that reached an export to the installed handler (the error dialog after
// DBSync), else to standard error. Nothing leaves this function.
void reportFromExport(const char* where, const std::exception& e)
{
    try {
        ui::reportError(e);
    } catch (const std::exception& inner) {
        // The handler failed too (the error dialog's own query, say): the raw text in a plain
        // box for the operator, both texts on standard error.
        const QString first = app::messageOf(e), second = app::messageOf(inner);
        ui::reportUntranslated(e, second != first ? second : QString());
    } catch (...) {
        writeToStandardError(where, app::messageOf(e).toLocal8Bit().constData());
    }
}

// Runs the body of an export: no exception crosses into the host (a C caller).
template <typename F> void exportGuard(const char* where, F&& body) noexcept
{
    try {
        body();
    } catch (const app::SilentAbort&) {
    } catch (const std::exception& e) {
        reportFromExport(where, e);
    } catch (...) {
        writeToStandardError(where, "unknown error");
    }
}

void requireStarted()
{
    if (!DataModule_Library)
        throw app::Error(QCoreApplication::translate("Library", "O módulo de etiquetas não está iniciado."));
}

// Clears the global reference, then destroys the object.
template <typename T> void releaseStartUpObject(T*& global)
{
    T* object = global;
    global = nullptr;
    delete object;
}

bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

void StartLibraryAtLoad()
{
    exportGuard("start-up", [] { InitializeLibrary(); });
}

bool LibraryOwnsApplication() { return state().application != nullptr; }

void InitializeLibrary()
{
    if (DataModule_Library)
        return;
    LibraryState& s = state();
    if (!QCoreApplication::instance()) {
        // QApplication keeps references to these for its whole life.
        static int argc = 1;
        static char name[] = "etiqueta_interna";
        static char* argv[] = { name, nullptr };
        s.application = new QApplication(argc, argv);
    }
    // Start-up objects, in this order: the lookup dialogs, the error dialog, the data module.
    if (haveWidgets()) {
        if (!F_PesquisaGlobal)
            F_PesquisaGlobal = new TF_PesquisaGlobal();
        if (!F_PesquisaGlobal2)
            F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
        if (!F_PesquisaGlobal5)
            F_PesquisaGlobal5 = new TF_PesquisaGlobal5();
        if (!F_PesquisaGlobal5Report)
            F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report();
        if (!F_Erro)
            F_Erro = new TF_Erro();
        InstallAccountingReport();
    } else {
        writeToStandardError("start-up", "the process has no QApplication: windows are not available");
    }
    DataModule_Library = new TDataModule_Library();
    // A workstation without its settings file works on the defaults; the file looked for is named.
    if (const QString problem = app::settingsFileProblem(); !problem.isEmpty()) {
        writeToStandardError("start-up", problem.toLocal8Bit().constData());
        app::logLine(problem);
    }

    // The module's date format, its own and not the host's.
    shell::formatSettings().shortDateFormat = QStringLiteral("dd/MM/yyyy");
}

void ShowInternalLabelWindow(TF_ImpressaoEtiquetaInterna* window, bool modal)
{
    if (!modal) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto& open = state().modelessWindows;
        std::erase_if(open, [](const QPointer<QWidget>& w) { return w.isNull(); });
        open.emplace_back(window);
        window->show();
        return;
    }
    QPointer<TF_ImpressaoEtiquetaInterna> guard(window);
    const auto release = qScopeGuard([&guard] { delete guard.data(); });
    const QDateTime server = GetServerDateTime();
    const QDateTime local = shell::localNow();
    if (server.addSecs(-kClockToleranceSecs) > local || server.addSecs(kClockToleranceSecs) < local)
        ui::message(ui::Kind::Warning,
            QCoreApplication::translate(
                "Library", "Data/hora do servidor é muito diferente do computador local."));
    else
        window->exec();
}

extern "C" {

__attribute__((visibility("default"))) void DBSync(void*, void* connection, void*)
{
    exportGuard("DBSync", [connection] {
        requireStarted();
        // The error dialog handles every error that no code of the module handles.
        if (F_Erro)
            ui::setErrorHandler([](const std::exception& e) {
                if (F_Erro)
                    F_Erro->Translate(e);
                else
                    writeToStandardError("error", app::messageOf(e).toLocal8Bit().constData());
            });

        // Open lists drop their rows; the previous connection is let go (never closed when
        // it is the host's).
        DataModule_Library->CloseDatasets();

        db::Database& database = *DataModule_Library->Database1;
        PGconn* handle = static_cast<PGconn*>(connection);
        database.adopt(handle);
        const QString lines = ReadSessionParameters();

        database.close();
        database.setParams(lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        database.adopt(handle);

        DataModule_Library->siLangDispatcher_Main->setActiveLanguage(
            shell::textToInt(database.param(QStringLiteral("LANGUAGE")), 1));
    });
}

__attribute__((visibility("default"))) void Ex_F_ImpressaoEtiquetaInterna(void*, unsigned char modal)
{
    exportGuard("Ex_F_ImpressaoEtiquetaInterna", [modal] {
        requireStarted();
        if (!haveWidgets())
            throw app::Error(QCoreApplication::translate(
                "Library", "O processo não tem QApplication: a janela não pode ser aberta."));
        auto* window = new TF_ImpressaoEtiquetaInterna();
        F_ImpressaoEtiquetaInterna = window;
        // When the current window goes, a window still open (modeless, opened earlier) becomes
        // the current one again, so its child windows never read a destroyed window.
        // The handler compares addresses taken while the window was whole: when it runs, the
        // window is no longer a TF_ImpressaoEtiquetaInterna (no cast of it may be made).
        const QWidget* const self = window;
        QObject::connect(window, &QObject::destroyed, [window, self] {
            if (F_ImpressaoEtiquetaInterna && F_ImpressaoEtiquetaInterna != window)
                return; // (the window's destructor may have cleared it already)
            F_ImpressaoEtiquetaInterna = nullptr;
            for (const auto& open : state().modelessWindows)
                if (open && open.data() != self)
                    F_ImpressaoEtiquetaInterna = static_cast<TF_ImpressaoEtiquetaInterna*>(open.data());
        });
        ShowInternalLabelWindow(window, modal != 0);
    });
}

__attribute__((visibility("default"))) void LibExit(void)
{
    exportGuard("LibExit", [] {
        LibraryState& s = state();
        // Generator threads stop and are waited for while everything they use still exists.
        shell::runExitHooks();
        ReleaseGeneratorPool();

        // Windows left open by modeless calls hold queries on Database1: they go first.
        for (auto& w : s.modelessWindows)
            delete w.data();
        s.modelessWindows.clear();

        // Start-up objects in creation order.
        ui::setErrorHandler(nullptr);
        releaseStartUpObject(F_PesquisaGlobal);
        releaseStartUpObject(F_PesquisaGlobal2);
        releaseStartUpObject(F_PesquisaGlobal5);
        releaseStartUpObject(F_PesquisaGlobal5Report);
        if (TF_Erro* e = F_Erro) {
            F_Erro = nullptr;
            delete e;
        }
        if (TDataModule_Library* d = DataModule_Library) {
            DataModule_Library = nullptr;
            delete d;
        }

        if (s.application) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete s.application;
            s.application = nullptr;
        }
    });
}

} // extern "C"
