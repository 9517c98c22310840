// The reader of the translation file of Qt's built-in texts (traducaodevexpress.ini, INI format,
// from the host's folder) over any file content: it must end promptly whatever the file
// declares (no entry loop driven by a declared size) and either load a translation or stay
// inactive.
#include "shell/U_Datamodule_Library.h"
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    // A new name per input: QSettings keeps parsed files in a cache of its own.
    static unsigned long counter = 0;
    const QString path = dir.filePath(QStringLiteral("traducao%1.ini").arg(++counter % 64));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    TcxLocalizer localizer;
    const bool loaded = localizer.loadFromFile(path);
    FUZZ_CHECK(loaded == localizer.active());
    if (!loaded)
        FUZZ_CHECK(localizer.languageName().isEmpty());
    localizer.deactivate();
    FUZZ_CHECK(!localizer.active());
    return 0;
}
