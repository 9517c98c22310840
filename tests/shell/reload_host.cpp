// A host that loads the module, opens its window modelessly twice, unloads it, and does all that
// again on the same connection, as a host that reloads the module does. After each step it
// prints the module's statements prepared on the session:
//
//   reload_host PLUGIN CONNINFO ROUNDS                        "round N open P", "round N exit P"
//   reload_host PLUGIN CONNINFO ROUNDS CODE LAYOUT QUANTITY   the same, and each round prints
//
// With a product code, a layout and a quantity, each round also prints through the window as an
// operator does: "&Localiza", the schedule row of that product and layout, "&Imprimir", the
// quantity (also typed as every additional parameter), "&Etiquetas". It then prints
// "round N labels L": the label rows added to the session's database since the start.
// The module creates the application object; the host only finds its widgets.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using OpenWindowFn = void (*)(void*, unsigned char);
using LibExitFn = void (*)();

int scalar(PGconn* conn, const char* sql)
{
    PGresult* res = PQexec(conn, sql);
    const int n = PQresultStatus(res) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(res, 0, 0)) : -1;
    PQclear(res);
    return n;
}

int prepared(PGconn* conn)
{
    return scalar(conn, "SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'etiqueta\\_stmt\\_%'");
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "reload_host: %s\n", what);
    std::exit(1);
}

QWidget* topLevel(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(name))
            return w;
    return nullptr;
}

// Serves events until found() holds, for at most 30 s.
bool waitFor(const std::function<bool()>& found)
{
    QElapsedTimer clock;
    clock.start();
    while (!found()) {
        if (clock.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

template <typename T> T* child(QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w)
        fail(name);
    return w;
}

// The operator's steps in the main window and in the print-run window it opens (modally: the
// click on "&Imprimir" returns once that window is closed).
void printThroughTheWindow(const QString& code, const QString& layout, int quantity)
{
    QWidget* main = nullptr;
    if (!waitFor([&] { return (main = topLevel("F_ImpressaoEtiquetaInterna")) != nullptr; }))
        fail("the main window did not open");
    child<QAbstractButton>(main, "b_Localiza")->click();
    auto* grid = child<QAbstractItemView>(main, "cxGrid1");
    const QAbstractItemModel* model = grid->model();
    int row = -1;
    waitFor([&] {
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 1).data().toString() == code
                && model->index(r, 9).data().toString() == layout)
                row = r;
        return row >= 0;
    });
    if (row < 0)
        fail("the product's schedule row is not in the window");
    grid->setCurrentIndex(model->index(row, 0));

    // The print-run window runs its own event loop once it is shown: a timer there finds it.
    bool ran = false;
    bool clicked = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(20);
    // A box the module shows instead of printing ends the host with its text (a timer of its own:
    // a timer does not fire again inside its own handler).
    QTimer boxes;
    boxes.setInterval(50);
    QObject::connect(&boxes, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                std::fprintf(stderr, "reload_host: the module says: %s\n", qPrintable(box->text()));
                fail("the print run did not run");
            }
    });
    boxes.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (clicked)
            return;
        QWidget* run = topLevel("F_ImpressaoEtiquetaInternaDetalhe");
        if (!run) {
            if (clock.elapsed() > 30000)
                fail("the print-run window did not open");
            return;
        }
        clicked = true;
        child<QSpinBox>(run, "ed_quantidade")->setValue(quantity);
        // The layout's additional parameters (parameter, value) get the quantity typed in.
        QAbstractItemModel* parameters = child<QAbstractItemView>(run, "grdParametros")->model();
        for (int r = 0; r < parameters->rowCount(); ++r)
            parameters->setData(parameters->index(r, 1), QString::number(quantity));
        child<QAbstractButton>(run, "b_executa")->click();
        poll.stop();
        ran = true;
        if (run->isVisible())
            run->close();
    });
    poll.start();
    child<QAbstractButton>(main, "b_Imprimir")->click();
    if (!ran)
        fail("the print run did not run");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 7) {
        std::fprintf(stderr, "usage: reload_host PLUGIN CONNINFO ROUNDS [CODE LAYOUT QUANTITY]\n");
        return 2;
    }
    PGconn* conn = PQconnectdb(argv[2]);
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "reload_host: cannot connect: %s", PQerrorMessage(conn));
        return 1;
    }
    const int rounds = std::atoi(argv[3]);
    const bool print = argc == 7;
    const char* const countLabels = "SELECT count(*) FROM velox_pcp.etiqueta_interna";
    const int labelsBefore = scalar(conn, countLabels);
    for (int round = 1; round <= rounds; ++round) {
        void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            std::fprintf(stderr, "reload_host: cannot load the module: %s\n", dlerror());
            return 1;
        }
        DBSyncFn dbsync;
        OpenWindowFn openWindow;
        LibExitFn libExit;
        *reinterpret_cast<void**>(&dbsync) = dlsym(lib, "DBSync");
        *reinterpret_cast<void**>(&openWindow) = dlsym(lib, "Ex_F_ImpressaoEtiquetaInterna");
        *reinterpret_cast<void**>(&libExit) = dlsym(lib, "LibExit");
        if (!dbsync || !openWindow || !libExit)
            fail("the exports are missing");
        dbsync(nullptr, conn, nullptr);
        // The window's statements run a second time: the module prepares them.
        openWindow(nullptr, 0);
        openWindow(nullptr, 0);
        if (print)
            printThroughTheWindow(
                QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]), std::atoi(argv[6]));
        std::printf("round %d open %d\n", round, prepared(conn));
        if (print)
            std::printf("round %d labels %d\n", round, scalar(conn, countLabels) - labelsBefore);
        libExit();
        std::printf("round %d exit %d\n", round, prepared(conn));
        std::fflush(stdout);
        dlclose(lib);
    }
    const int status = PQstatus(conn) == CONNECTION_OK ? 0 : 1;
    PQfinish(conn);
    return status;
}
