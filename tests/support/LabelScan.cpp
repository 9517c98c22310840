/*
 * Writes the ZPL to impressora.zpl in the folder, has the Node renderer turn it into
 * png/label-1.png, label-2.png and so on and print how many it made, then runs zbarimg on each
 * image in order and collects the decoded texts. Both tools are started through run();
 * missingTools checks the three things scan depends on.
 */
#include "LabelScan.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace labelscan {

namespace {

const QString kRenderDir = QStringLiteral(ETIQUETA_SOURCE_DIR "/tests/zpl_render");

struct Tool {
    int exitCode = -1;
    QString out, err;
};

// Waits 10 s for the start and 120 s for the end; exitCode stays -1 when the program cannot start
// or does not exit normally.
Tool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Tool t;
    if (!p.waitForStarted(10000)) {
        t.err = program + QStringLiteral(": ") + p.errorString();
        return t;
    }
    p.waitForFinished(120000);
    t.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    t.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    t.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return t;
}

} // namespace

QString missingTools()
{
    // Reports only the first missing tool, in this order: node, zbarimg, the renderer package.
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return QStringLiteral("node not found: run ./test.sh, which installs it");
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        return QStringLiteral("zbarimg not found: run ./test.sh, which installs zbar-tools");
    if (!QFile::exists(kRenderDir + QStringLiteral("/node_modules/zpl-renderer-js/package.json")))
        return QStringLiteral("zpl-renderer-js not installed: run ./test.sh (scripts/render_tools.sh)");
    return {};
}

QStringList scan(const QByteArray& zpl, const QString& folder, int widthMm, int heightMm, int dpmm,
    QString* error)
{
    QDir().mkpath(folder);
    const QString labels = folder + QStringLiteral("/impressora.zpl");
    {
        QFile out(labels);
        if (!out.open(QIODevice::WriteOnly) || out.write(zpl) != zpl.size()) {
            *error = QStringLiteral("cannot write ") + labels;
            return {};
        }
    }
    const QString png = folder + QStringLiteral("/png");
    const Tool render = run(QStringLiteral("node"),
        { kRenderDir + QStringLiteral("/render.mjs"), labels, png, QString::number(widthMm),
            QString::number(heightMm), QString::number(dpmm) });
    if (render.exitCode != 0) {
        *error = QStringLiteral("render: ") + render.err;
        return {};
    }
    QStringList codes;
    // The renderer's standard output is the label count; output that is not a number gives 0, and
    // then the list comes back empty with no error.
    const int count = render.out.toInt();
    for (int i = 1; i <= count; ++i) {
        // --raw prints just the decoded data; -Sdisable followed by -Scode128.enable limits the
        // reading to Code 128.
        const Tool read = run(QStringLiteral("zbarimg"),
            { QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sdisable"),
                QStringLiteral("-Scode128.enable"), png + QStringLiteral("/label-%1.png").arg(i) });
        // The codes read so far are returned, so a partial list comes with the error.
        if (read.exitCode != 0) {
            *error = QStringLiteral("label %1: no bar code read (%2)").arg(i).arg(read.err);
            return codes;
        }
        codes << read.out;
    }
    return codes;
}

} // namespace labelscan
