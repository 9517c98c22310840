// Renders a label layout for a schedule item to a PNG file, for the people who write layouts:
//
//   etiqueta_preview [--language N] [--company N] [--quantity N] [--param NAME=VALUE ...]
//                    LAYOUT_ID ITEM_ID FILE.png [CONNINFO]
//
// It starts as the module starts in the host (the same start-up objects, the host's session
// parameters LANGUAGE and DEFAULT COMPANY, DBSync on its own connection), fills the layout as a
// print run of the item would (new-kind layouts from their statement, classic layouts formatted
// record by record) and draws it at this workstation's printer resolution. Nothing is recorded or
// sent. It prints the picture's size and the commands it did not draw; the exit status is 0 when
// the picture was written, 1 when there is none (the reason is printed), 2 for a wrong call.
// `etiqueta_host --preview` runs it.
#include "labels/LabelPreview.h"
#include "platform/Errors.h"
#include "plugin/Library.h"

#include <QApplication>
#include <QByteArray>

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void usage(FILE* out)
{
    std::fprintf(out,
        "usage: etiqueta_preview [--language N] [--company N] [--quantity N] [--param NAME=VALUE ...]\n"
        "                        LAYOUT_ID ITEM_ID FILE.png [CONNINFO]\n"
        "  CONNINFO   libpq connection string (default: $ETIQUETA_DB)\n"
        "  --quantity labels of the run (default 1)\n"
        "  --param    an additional parameter of the layout's statement\n");
}

// The host's hand-over row for one session parameter.
bool putParameter(PGconn* conn, const char* name, const char* value, int order)
{
    const QByteArray rowName = QByteArray("*BDE*") + name;
    const QByteArray orderText = QByteArray::number(order);
    const char* values[3] = { rowName.constData(), value, orderText.constData() };
    PGresult* res = PQexecParams(conn,
        "INSERT INTO velox.velox_session (name, c_value, n_value) VALUES ($1, $2, CAST($3 AS numeric))", 3,
        nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok)
        std::fprintf(stderr, "etiqueta_preview: cannot write the session parameter %s: %s", name,
            PQresultErrorMessage(res));
    PQclear(res);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const char* language = "1";
    const char* company = "1";
    int quantity = 1;
    QList<TParametroAdicional> parametros;
    QStringList positional;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            usage(stdout);
            return 0;
        }
        if (!std::strcmp(a, "--language") || !std::strcmp(a, "--company") || !std::strcmp(a, "--quantity")
            || !std::strcmp(a, "--param")) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "etiqueta_preview: %s needs a value\n", a);
                return 2;
            }
            const char* v = argv[++i];
            if (!std::strcmp(a, "--language"))
                language = v;
            else if (!std::strcmp(a, "--company"))
                company = v;
            else if (!std::strcmp(a, "--quantity"))
                quantity = std::atoi(v);
            else {
                const QString p = QString::fromLocal8Bit(v);
                const qsizetype eq = p.indexOf(QLatin1Char('='));
                if (eq <= 0) {
                    std::fprintf(stderr, "etiqueta_preview: --param takes NAME=VALUE\n");
                    return 2;
                }
                parametros.append({ p.left(eq), p.mid(eq + 1) });
            }
        } else if (!std::strncmp(a, "--", 2)) {
            std::fprintf(stderr, "etiqueta_preview: unknown option %s\n", a);
            usage(stderr);
            return 2;
        } else {
            positional << QString::fromLocal8Bit(a);
        }
    }
    if (positional.size() < 3 || positional.size() > 4) {
        usage(stderr);
        return 2;
    }
    bool okLayout = false, okItem = false;
    const double layoutId = positional.at(0).toDouble(&okLayout);
    const double itemId = positional.at(1).toDouble(&okItem);
    if (!okLayout || !okItem) {
        std::fprintf(stderr, "etiqueta_preview: LAYOUT_ID and ITEM_ID are numbers\n");
        return 2;
    }
    const QString file = positional.at(2);
    const QByteArray conninfo
        = positional.size() == 4 ? positional.at(3).toLocal8Bit() : qgetenv("ETIQUETA_DB");
    // Empty: libpq's own environment (PGSERVICE, PGHOST, PGDATABASE) names the database.
    if (conninfo.isEmpty() && qEnvironmentVariableIsEmpty("PGSERVICE")
        && qEnvironmentVariableIsEmpty("PGHOST") && qEnvironmentVariableIsEmpty("PGDATABASE")) {
        std::fprintf(stderr,
            "etiqueta_preview: no database: set ETIQUETA_DB or PGSERVICE (or give a connection string)\n");
        return 2;
    }
    // No window opens: without a display the application draws offscreen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    PGconn* conn = PQconnectdb(conninfo.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "etiqueta_preview: cannot connect: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return 1;
    }
    if (PQsetClientEncoding(conn, "UTF8") != 0 || !putParameter(conn, "LANGUAGE", language, 1)
        || !putParameter(conn, "DEFAULT COMPANY", company, 2)) {
        PQfinish(conn);
        return 1;
    }

    int status = 1;
    {
        QApplication app(argc, argv);
        InitializeLibrary();
        DBSync(nullptr, conn, nullptr);
        try {
            const std::optional<printrun::InternalLabelPrintRun> run = preview::ReadItemRun(itemId, layoutId);
            if (!run) {
                std::fprintf(
                    stderr, "etiqueta_preview: schedule item %s not found\n", qPrintable(positional.at(1)));
            } else {
                const preview::LabelPreview p = preview::BuildLabelPreview(*run, quantity, parametros);
                for (const QString& note : preview::PreviewNotes(p))
                    std::printf("%s\n", qPrintable(note));
                if (p.classic)
                    for (const QString& line : p.lines)
                        std::printf("| %s\n", qPrintable(line));
                if (!p.picture.image.isNull()) {
                    if (p.picture.image.save(file, "PNG")) {
                        std::printf("%s: %d x %d dots, %d dpi\n", qPrintable(file),
                            p.picture.sizeDots.width(), p.picture.sizeDots.height(), p.picture.dpi);
                        status = 0;
                    } else {
                        std::fprintf(stderr, "etiqueta_preview: cannot write %s\n", qPrintable(file));
                    }
                }
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "etiqueta_preview: %s\n", qPrintable(app::messageOf(e)));
        }
        LibExit();
    }
    PQfinish(conn);
    return status;
}
