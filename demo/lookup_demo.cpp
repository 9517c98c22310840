// The lookup dialogs on the demo data, for a person to try them (./run.sh --pesquisa N):
//
//   etiqueta_lookup_demo 1|2|5|5R [CONNINFO]
//
// CONNINFO is a libpq connection string (default: $ETIQUETA_DB). The program creates the data
// module on that connection and the four lookup dialogs, opens the one asked for and prints what
// it returned ("pesquisa: ..." lines).
#include "demo/LookupDemo.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "platform/Errors.h"
#include "shell/U_Datamodule_Library.h"

#include <QApplication>

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void usage(FILE* out)
{
    std::fprintf(out,
        "usage: etiqueta_lookup_demo 1|2|5|5R [CONNINFO]\n"
        "  opens a lookup dialog on the demo data and prints what it returns:\n"
        "  1 products (search box and modes), 2 production lines (column, operator, value),\n"
        "  5 products (one match accepts at once), 5R production lines with ticks and the\n"
        "  active/inactive filter\n"
        "  CONNINFO   libpq connection string (default: $ETIQUETA_DB)\n");
}

template <typename T> void release(T*& global)
{
    delete global;
    global = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc < 2 || argc > 3) {
        usage(stderr);
        return 2;
    }
    const char* conninfo = argc == 3 ? argv[2] : std::getenv("ETIQUETA_DB");
    if (!conninfo || !*conninfo) {
        std::fprintf(
            stderr, "etiqueta_lookup_demo: no database: give a connection string or set ETIQUETA_DB\n");
        return 2;
    }
    QApplication application(argc, argv);
    PGconn* connection = PQconnectdb(conninfo);
    if (PQstatus(connection) != CONNECTION_OK || PQsetClientEncoding(connection, "UTF8") != 0) {
        std::fprintf(stderr, "etiqueta_lookup_demo: cannot connect: %s", PQerrorMessage(connection));
        PQfinish(connection);
        return 1;
    }

    int status = 0;
    DataModule_Library = new TDataModule_Library();
    DataModule_Library->Database1->adopt(connection);
    F_PesquisaGlobal = new TF_PesquisaGlobal();
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5();
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report();
    try {
        OpenLookupDemo(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "etiqueta_lookup_demo: %s\n", app::messageOf(e).toLocal8Bit().constData());
        status = 1;
    }
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_PesquisaGlobal5Report);
    release(DataModule_Library); // lets the connection go without closing it
    PQfinish(connection);
    return status;
}
