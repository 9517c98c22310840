#pragma once
// The module's data module: the one database component Database1 (alias "Data_Base") through
// which every query runs, the user-interface language dispatcher and the translator of Qt's own
// built-in texts. One instance, DataModule_Library, from library start-up to LibExit.
//
// Thread contract: created, changed and destroyed on the UI thread; Database1 itself may be
// used from any thread (see platform/db/Database.h).
#include "platform/db/Database.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

// Active user-interface language of the module: 1 Portuguese, 2 Spanish, 3 English.
// Portuguese is the source text of every window and message; for 2 and 3 the dispatcher
// installs the module's translation (etiqueta_interna_es/en.qm, embedded in the library) and Qt's
// own for its built-in texts, and removes them again for 1. Windows that are already open get a
// LanguageChange event before setActiveLanguage returns; texts built after it come out in the
// new language.
class TsiLangDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TsiLangDispatcher(QObject* parent = nullptr);
    ~TsiLangDispatcher() override;

    QStringList languages() const { return languages_; }
    int activeLanguage() const { return active_; }
    // Values outside 1..languages().size() select language 1.
    void setActiveLanguage(int language);

    // The module's translation file of a language ("" for Portuguese, the source language).
    static QString translationFile(int language);

Q_SIGNALS:
    void activeLanguageChanged(int language);

private:
    void installTranslators(int language);
    void removeTranslators();

    QStringList languages_;
    int active_ = 1;
    std::unique_ptr<QTranslator> module_; // the module's texts
    std::unique_ptr<QTranslator> qt_;     // Qt's built-in texts in the same language
};

// Translator of Qt's built-in texts (standard buttons, dialogs), loaded from the translation
// file beside the host's executable. Inactive until such a file is found.
//
// File format (INI), "traducaodevexpress.ini":
//   [languages]
//   size=2
//   1\name=English
//   1\translation=qtbase_en
//   2\name=Português (Brasil)
//   2\translation=qtbase_pt_BR
// The language with index 1 (the second, counted from 0) is used, or the last one when the file
// lists fewer. "translation" is a Qt translation name looked up in Qt's translations folder, or a
// .qm file (a relative path is taken from the INI file's folder).
class TcxLocalizer : public QObject {
    Q_OBJECT
public:
    explicit TcxLocalizer(QObject* parent = nullptr);
    ~TcxLocalizer() override;

    // Loads the file and activates the chosen language; false (and inactive) when the file is
    // missing, lists no language, or the language's translation cannot be loaded.
    bool loadFromFile(const QString& path);
    void deactivate();

    bool active() const { return active_; }
    QString languageName() const { return languageName_; }

private:
    std::unique_ptr<QTranslator> translator_;
    bool active_ = false;
    QString languageName_;
};

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr); // runs DataModuleCreate
    ~TDataModule_Library() override;

    std::unique_ptr<db::Database> Database1;
    TsiLangDispatcher* siLangDispatcher_Main = nullptr;
    TcxLocalizer* cxLocalizer = nullptr;

    // Name of the translation file, looked up in the host executable's folder.
    static QString translationFileName() { return QStringLiteral("traducaodevexpress.ini"); }
    // Folder of the process's main program (not of this library).
    static QString hostFolder();

    // Connection parameters the module uses before the host hands over its own.
    static QStringList defaultParams();

    // Set-up of a connection of Database1's own: role, language settings, current company.
    void Database1AfterConnect(db::Database& sender);

    // Tells every open dataset on Database1 to drop its rows (windows connect to
    // datasetsClosing), then closes Database1.
    void CloseDatasets();

Q_SIGNALS:
    void datasetsClosing();

private:
    void DataModuleCreate();
};

extern TDataModule_Library* DataModule_Library;
