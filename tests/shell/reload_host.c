/* A host that loads the module, opens its window modelessly twice, unloads it, and does all that again
 * on the same connection, as a host that reloads the module does. After each step it prints the
 * module's statements prepared on the session:
 *
 *   reload_host PLUGIN CONNINFO ROUNDS   ->   "round N open P" and "round N exit P" lines
 */
#include <dlfcn.h>
#include <libpq-fe.h>
#include <stdio.h>
#include <stdlib.h>

typedef void (*DBSyncFn)(void*, void*, void*);
typedef void (*OpenWindowFn)(void*, unsigned char);
typedef void (*LibExitFn)(void);

static int prepared(PGconn* conn)
{
    PGresult* res
        = PQexec(conn, "SELECT count(*) FROM pg_prepared_statements WHERE name LIKE 'etiqueta\\_stmt\\_%'");
    int n = PQresultStatus(res) == PGRES_TUPLES_OK ? atoi(PQgetvalue(res, 0, 0)) : -1;
    PQclear(res);
    return n;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: reload_host PLUGIN CONNINFO ROUNDS\n");
        return 2;
    }
    PGconn* conn = PQconnectdb(argv[2]);
    if (PQstatus(conn) != CONNECTION_OK) {
        fprintf(stderr, "reload_host: cannot connect: %s", PQerrorMessage(conn));
        return 1;
    }
    const int rounds = atoi(argv[3]);
    for (int round = 1; round <= rounds; ++round) {
        void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            fprintf(stderr, "reload_host: cannot load the module: %s\n", dlerror());
            return 1;
        }
        DBSyncFn dbsync;
        OpenWindowFn open_window;
        LibExitFn lib_exit;
        *(void**)&dbsync = dlsym(lib, "DBSync");
        *(void**)&open_window = dlsym(lib, "Ex_F_ImpressaoEtiquetaInterna");
        *(void**)&lib_exit = dlsym(lib, "LibExit");
        if (!dbsync || !open_window || !lib_exit) {
            fprintf(stderr, "reload_host: the exports are missing\n");
            return 1;
        }
        dbsync(NULL, conn, NULL);
        /* The window's statements run a second time: the module prepares them. */
        open_window(NULL, 0);
        open_window(NULL, 0);
        printf("round %d open %d\n", round, prepared(conn));
        lib_exit();
        printf("round %d exit %d\n", round, prepared(conn));
        fflush(stdout);
        dlclose(lib);
    }
    int status = PQstatus(conn) == CONNECTION_OK ? 0 : 1;
    PQfinish(conn);
    return status;
}
