/* A small host program: it connects to the database, leaves the session parameters for the
 * module, loads the module and calls its three exports, as the plant's application does.
 *
 *   etiqueta_host [--plugin PATH] [--language N] [--company N] [--modeless] [--inconsistencia]
 *                 [--preview LAYOUT_ID ITEM_ID FILE.png] [CONNINFO]
 *
 * CONNINFO is a libpq connection string (default: $ETIQUETA_DB, else libpq's own environment:
 * PGSERVICE, PGHOST, PGDATABASE, with the password from PGPASSFILE or ~/.pgpass); an argument is
 * visible to every local user in the process list, so a password never belongs in it. The plug-in defaults to
 * libetiqueta_interna.so in the folder of this program. A modeless window cannot outlive this
 * program (it has no event loop of its own): the call returns and the module is released.
 * --preview runs etiqueta_preview (beside this program) to render a layout for a schedule item to
 * a PNG file with the module's own start-up, and exits with its status. */
#include <dlfcn.h>
#include <libpq-fe.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef void (*DBSyncFn)(void*, void*, void*);
typedef void (*OpenWindowFn)(void*, unsigned char);
typedef void (*LibExitFn)(void);

static void usage(FILE* out)
{
    fprintf(out,
        "usage: etiqueta_host [--plugin PATH] [--language N] [--company N] [--modeless] [--inconsistencia]\n"
        "                     [--preview LAYOUT_ID ITEM_ID FILE.png] [CONNINFO]\n"
        "  CONNINFO   libpq connection string (default: $ETIQUETA_DB, else PGSERVICE/PGHOST/PGDATABASE\n"
        "             as libpq reads them); a password here is visible in the process list\n"
        "  --plugin   the module (default: libetiqueta_interna.so beside this program)\n"
        "  --language user-interface language handed to the module: 1 Portuguese, 2 Spanish, 3 English "
        "(default 1)\n"
        "  --company  current company handed to the module (default 1)\n"
        "  --modeless open the window modelessly (the call returns at once)\n"
        "  --inconsistencia  record demo accounting inconsistencies in the session, so that\n"
        "             the next label reversal fails its accounting check and opens the report\n"
        "  --preview  render the layout for the schedule item to a PNG file (nothing is recorded or\n"
        "             printed) and list the commands the picture leaves out\n");
}

/* libetiqueta_interna.so in the folder of this program. */
static int default_plugin(char* out, size_t size)
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return -1;
    exe[n] = '\0';
    char* slash = strrchr(exe, '/');
    if (!slash)
        return -1;
    *slash = '\0';
    if ((size_t)snprintf(out, size, "%s/libetiqueta_interna.so", exe) >= size)
        return -1;
    return 0;
}

/* etiqueta_preview beside this program, with the same language, company and database. */
static int run_preview(char** args, const char* language, const char* company, const char* conninfo)
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    char* slash = n > 0 ? (exe[n] = '\0', strrchr(exe, '/')) : NULL;
    if (slash == NULL || (size_t)(slash - exe) + sizeof "/etiqueta_preview" > sizeof exe) {
        fprintf(stderr, "etiqueta_host: cannot find etiqueta_preview\n");
        return 1;
    }
    strcpy(slash, "/etiqueta_preview");
    /* The connection string travels in the environment, never in the process list. */
    if (conninfo[0] != '\0' && setenv("ETIQUETA_DB", conninfo, 1) != 0) {
        fprintf(stderr, "etiqueta_host: cannot pass the connection to etiqueta_preview\n");
        return 1;
    }
    char* argv[] = {exe, "--language", (char*)language, "--company", (char*)company,
                    args[0], args[1], args[2], NULL};
    execv(exe, argv);
    fprintf(stderr, "etiqueta_host: cannot run %s\n", exe);
    return 1;
}

/* Leaves one session parameter for the module: a row named "*BDE*" + name. */
static int put_parameter(PGconn* conn, const char* name, const char* value, int order)
{
    char row_name[128], order_text[16];
    snprintf(row_name, sizeof row_name, "*BDE*%s", name);
    snprintf(order_text, sizeof order_text, "%d", order);
    const char* values[3] = { row_name, value, order_text };
    PGresult* res = PQexecParams(conn,
        "INSERT INTO velox.velox_session (name, c_value, n_value) "
        "VALUES ($1, $2, CAST($3 AS numeric))",
        3, NULL, values, NULL, NULL, 0);
    int ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok)
        fprintf(stderr, "etiqueta_host: cannot write the session parameter %s: %s", name,
            PQresultErrorMessage(res));
    PQclear(res);
    return ok ? 0 : -1;
}

/* Demo: pending accounting inconsistencies of this session (the module shares it). */
static int put_inconsistencies(PGconn* conn)
{
    static const char* const rows[][3] = {
        { "1001", "NF-000123", "Conta contábil de estoque não informada para o produto" },
        { "1002", "NF-000124", "Centro de custo inativo na data do movimento" },
        { "1003", "EST-000045", "Histórico padrão não cadastrado para o estorno de etiqueta" },
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const char* values[3] = { rows[i][0], rows[i][1], rows[i][2] };
        PGresult* res = PQexecParams(conn,
            "SELECT velox_fis.pkg_inconsistencia_contabil_registrar("
            "1, CAST($1 AS numeric), 'ETQ', $2, $3)",
            3, NULL, values, NULL, NULL, 0);
        int ok = PQresultStatus(res) == PGRES_TUPLES_OK;
        if (!ok)
            fprintf(stderr, "etiqueta_host: cannot record the demo inconsistencies: %s",
                PQresultErrorMessage(res));
        PQclear(res);
        if (!ok)
            return -1;
    }
    return 0;
}

int main(int argc, char** argv)
{
    char plugin_buf[PATH_MAX];
    const char* plugin = NULL;
    const char* language = "1";
    const char* company = "1";
    const char* conninfo = NULL;
    int modal = 1;
    int inconsistencies = 0;
    char** preview = NULL; /* LAYOUT_ID ITEM_ID FILE.png */

    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0) {
            usage(stdout);
            return 0;
        } else if (strcmp(a, "--modeless") == 0) {
            modal = 0;
        } else if (strcmp(a, "--inconsistencia") == 0) {
            inconsistencies = 1;
        } else if (strcmp(a, "--plugin") == 0 || strcmp(a, "--language") == 0 || strcmp(a, "--company") == 0) {
            if (i + 1 >= argc) {
                fprintf(stderr, "etiqueta_host: %s needs a value\n", a);
                usage(stderr);
                return 2;
            }
            const char* v = argv[++i];
            if (strcmp(a, "--plugin") == 0)
                plugin = v;
            else if (strcmp(a, "--language") == 0)
                language = v;
            else
                company = v;
        } else if (strcmp(a, "--preview") == 0) {
            if (i + 3 >= argc) {
                fprintf(stderr, "etiqueta_host: --preview needs LAYOUT_ID ITEM_ID FILE.png\n");
                return 2;
            }
            preview = &argv[i + 1];
            i += 3;
        } else if (strncmp(a, "--", 2) == 0) {
            fprintf(stderr, "etiqueta_host: unknown option %s\n", a);
            usage(stderr);
            return 2;
        } else if (conninfo == NULL && i == argc - 1) {
            conninfo = a;
        } else {
            fprintf(stderr, "etiqueta_host: unexpected argument %s\n", a);
            usage(stderr);
            return 2;
        }
    }
    if (conninfo == NULL)
        conninfo = getenv("ETIQUETA_DB");
    if ((conninfo == NULL || conninfo[0] == '\0')
        && (getenv("PGSERVICE") || getenv("PGHOST") || getenv("PGDATABASE")))
        conninfo = ""; /* libpq reads its environment */
    if (conninfo == NULL
        || (conninfo[0] == '\0' && !getenv("PGSERVICE") && !getenv("PGHOST") && !getenv("PGDATABASE"))) {
        fprintf(stderr,
            "etiqueta_host: no database: set ETIQUETA_DB or PGSERVICE (or give a connection string)\n");
        return 2;
    }
    if (preview != NULL)
        return run_preview(preview, language, company, conninfo);
    if (plugin == NULL) {
        if (default_plugin(plugin_buf, sizeof plugin_buf) != 0) {
            fprintf(stderr, "etiqueta_host: cannot find the module; use --plugin PATH\n");
            return 2;
        }
        plugin = plugin_buf;
    }

    PGconn* conn = PQconnectdb(conninfo);
    if (PQstatus(conn) != CONNECTION_OK) {
        fprintf(stderr, "etiqueta_host: cannot connect: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return 1;
    }
    if (PQsetClientEncoding(conn, "UTF8") != 0) {
        fprintf(stderr, "etiqueta_host: cannot set the client encoding: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return 1;
    }
    if (put_parameter(conn, "LANGUAGE", language, 1) != 0
        || put_parameter(conn, "DEFAULT COMPANY", company, 2) != 0
        || (inconsistencies && put_inconsistencies(conn) != 0)) {
        PQfinish(conn);
        return 1;
    }

    void* lib = dlopen(plugin, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "etiqueta_host: cannot load the module: %s\n", dlerror());
        PQfinish(conn);
        return 1;
    }
    /* POSIX's way of turning dlsym's object pointer into a function pointer. */
    DBSyncFn dbsync;
    OpenWindowFn open_window;
    LibExitFn lib_exit;
    *(void**)&dbsync = dlsym(lib, "DBSync");
    *(void**)&open_window = dlsym(lib, "Ex_F_ImpressaoEtiquetaInterna");
    *(void**)&lib_exit = dlsym(lib, "LibExit");
    if (!dbsync || !open_window || !lib_exit) {
        fprintf(stderr,
            "etiqueta_host: %s does not export DBSync, Ex_F_ImpressaoEtiquetaInterna and LibExit\n", plugin);
        dlclose(lib);
        PQfinish(conn);
        return 1;
    }

    dbsync(NULL, conn, NULL);
    open_window(NULL, (unsigned char)modal);
    lib_exit();
    dlclose(lib);

    int status = PQstatus(conn) == CONNECTION_OK ? 0 : 1;
    if (status != 0)
        fprintf(stderr, "etiqueta_host: the connection was lost: %s", PQerrorMessage(conn));
    PQfinish(conn);
    return status;
}
