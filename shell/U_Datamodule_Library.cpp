#include "shell/U_Datamodule_Library.h"

#include "platform/Settings.h"
#include "shell/Globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTranslator>

#include <libpq-fe.h>

#include <cstdio>
#include <mutex>

TDataModule_Library* DataModule_Library = nullptr;

// The translations are a resource of this (static) library: nothing references the resource's
// own object file, so it is registered explicitly, once, outside any namespace.
static void registerTranslationResource()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(etiqueta_translations);
        return true;
    }();
    (void)registered;
}

// ---- language dispatcher --------------------------------------------------------------------

namespace {

// Suffix of the translation files of languages 2 and 3.
QString languageCode(int language)
{
    switch (language) {
    case 2:
        return QStringLiteral("es");
    case 3:
        return QStringLiteral("en");
    default:
        return {};
    }
}

} // namespace

TsiLangDispatcher::TsiLangDispatcher(QObject* parent)
    : QObject(parent)
    , languages_ { QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English") }
{
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
}

TsiLangDispatcher::~TsiLangDispatcher() { removeTranslators(); }

QString TsiLangDispatcher::translationFile(int language)
{
    const QString code = languageCode(language);
    if (code.isEmpty())
        return {};
    registerTranslationResource();
    return QStringLiteral(":/etiqueta_interna/translations/etiqueta_interna_%1.qm").arg(code);
}

void TsiLangDispatcher::setActiveLanguage(int language)
{
    if (language < 1 || language > languages_.size())
        language = 1;
    if (language == active_)
        return;
    active_ = language;
    installTranslators(language);
    Q_EMIT activeLanguageChanged(language);
}

void TsiLangDispatcher::removeTranslators()
{
    for (std::unique_ptr<QTranslator>* t : { &module_, &qt_ }) {
        if (*t && QCoreApplication::instance())
            QCoreApplication::removeTranslator(t->get());
        t->reset();
    }
}

void TsiLangDispatcher::installTranslators(int language)
{
    removeTranslators();
    const QString file = translationFile(language);
    if (!file.isEmpty() && QCoreApplication::instance()) {
        auto module = std::make_unique<QTranslator>();
        if (module->load(file)) {
            // Qt's own texts first, so that the module's win where both have a text.
            auto qt = std::make_unique<QTranslator>();
            if (qt->load(QStringLiteral("qtbase_") + languageCode(language),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                QCoreApplication::installTranslator(qt.get());
                qt_ = std::move(qt);
            }
            QCoreApplication::installTranslator(module.get());
            module_ = std::move(module);
        } else {
            std::fprintf(stderr, "etiqueta_interna: translation %s not found; texts stay in Portuguese\n",
                qPrintable(file));
        }
    }
    // Installing and removing translators posts LanguageChange to the open windows; they
    // retranslate now, not at the next turn of an event loop the host may not run.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// ---- localizer ------------------------------------------------------------------------------

TcxLocalizer::TcxLocalizer(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("cxLocalizer"));
}

TcxLocalizer::~TcxLocalizer() { deactivate(); }

void TcxLocalizer::deactivate()
{
    if (translator_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
    active_ = false;
    languageName_.clear();
}

bool TcxLocalizer::loadFromFile(const QString& path)
{
    deactivate();
    const QFileInfo info(path);
    if (!info.isFile())
        return false;

    // Only the entry used is read (the second, or the last of a shorter list), whatever size the
    // file declares.
    QSettings ini(path, QSettings::IniFormat);
    const int size = ini.beginReadArray(QStringLiteral("languages"));
    if (size <= 0) {
        ini.endArray();
        return false;
    }
    ini.setArrayIndex(std::min(1, size - 1));
    struct {
        QString name, translation;
    } chosen { ini.value(QStringLiteral("name")).toString(),
        ini.value(QStringLiteral("translation")).toString().trimmed() };
    ini.endArray();

    auto translator = std::make_unique<QTranslator>();
    bool loaded = false;
    if (chosen.translation.endsWith(QLatin1String(".qm"), Qt::CaseInsensitive)) {
        const QString file = QDir::isAbsolutePath(chosen.translation)
            ? chosen.translation
            : info.absoluteDir().filePath(chosen.translation);
        loaded = translator->load(file);
    } else if (!chosen.translation.isEmpty()) {
        loaded = translator->load(chosen.translation, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    if (!loaded)
        return false;
    if (QCoreApplication::instance())
        QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    active_ = true;
    languageName_ = chosen.name;
    return true;
}

// ---- data module ----------------------------------------------------------------------------

TDataModule_Library::TDataModule_Library(QObject* parent)
    : QObject(parent)
    , Database1(std::make_unique<db::Database>(QStringLiteral("Data_Base")))
{
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main = new TsiLangDispatcher(this);
    cxLocalizer = new TcxLocalizer(this);
    Database1->setParams(defaultParams());
    Database1->afterConnect = [this](db::Database& sender) { Database1AfterConnect(sender); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // Queries of windows still open must not outlive the connection they point at.
    Q_EMIT datasetsClosing();
    // The host keeps its session after unloading us: our prepared statements leave it.
    if (Database1)
        Database1->deallocatePrepared();
}

QString TDataModule_Library::hostFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QStringList TDataModule_Library::defaultParams()
{
    // The server address, user name and password of a connection of the module's own are
    // deployment settings (settings file, database/conninfo), never written here.
    return { QStringLiteral("OPEN MODE=READ/WRITE"), QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("DEFAULT COMPANY=1") };
}

void TDataModule_Library::DataModuleCreate()
{
    // A missing file is normal: Qt's built-in texts then stay as they are.
    cxLocalizer->loadFromFile(QDir(hostFolder()).filePath(translationFileName()));
}

void TDataModule_Library::Database1AfterConnect(db::Database& sender)
{
    // 1. The role. Unquoted names fold to lower case as the server does (VELOX_USER is the
    // role velox_user); the name is then quoted, so the setting cannot change the statement.
    // PostgreSQL's SET ROLE takes no password: the connection's login must be a member of the
    // role.
    QString role
        = app::setting(QStringLiteral("database/role"), QStringLiteral("VELOX_USER")).toString().trimmed();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (plain.match(role).hasMatch())
        role = role.toLower();
    QString quoted;
    {
        std::lock_guard<std::recursive_mutex> lock(sender.mutex());
        const QByteArray utf8 = role.toUtf8();
        char* escaped = PQescapeIdentifier(sender.handle(), utf8.constData(), size_t(utf8.size()));
        if (!escaped)
            throw db::DbError(QString::fromUtf8(PQerrorMessage(sender.handle())).trimmed(), QString(),
                QStringLiteral("SET ROLE"));
        quoted = QString::fromUtf8(escaped);
        PQfreemem(escaped);
    }
    db::Query q(sender);
    q.setSql(QStringLiteral("SET ROLE ") + quoted);
    q.exec();

    // 2. The session's language and format settings.
    q.setSql(QStringLiteral("SELECT velox.set_nls_parameters()"));
    q.exec();

    // 3. The current company: "DEFAULT COMPANY" of this component's parameters, 1 when missing
    // or not a number.
    const double company = shell::textToFloat(sender.param(QStringLiteral("DEFAULT COMPANY")), 1.0);
    q.setSql(QStringLiteral("SELECT velox.pkg_velox_set_empresa(:empresa)"));
    q.bindFloat(QStringLiteral("empresa"), company);
    q.exec();
}

void TDataModule_Library::CloseDatasets()
{
    Q_EMIT datasetsClosing();
    Database1->close();
}
