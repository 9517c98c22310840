// Every window of the module in Spanish (language 2) and English (language 3): no Portuguese
// source text is left on it (captions, column titles, buttons, labels, hints, menu items, tabs),
// nor in its message boxes or its printed report. The Portuguese source texts and their
// translations come from translations/*.ts; a text that a language writes the same as
// Portuguese ("Código", "Status") counts as translated when the language's file says so.
// The dialogs created at start-up, before the language is known, follow a change of language
// both ways.
#include "labels/U_ImpressaoEtiquetaInternaGRF.h"
#include "labels/U_ImpressaoEtiquetaInternaGRF_Enviar.h"
#include "labels/U_ImpressaoEtiquetaInternaJustificativa.h"
#include "labels/detalhe_fixture.h"
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/C_PesquisaGlobal5Report.h"
#include "output/PdfPrinter.h"
#include "reports/U_ProcessarContabilizacaoInconsistencia.h"
#include "shell/U_Datamodule_Library.h"
#include "shell/U_Erro.h"
#include "shell/U_MensagemPadrao.h"
#include "ui/ModalWatcher.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTranslator>
#include <QXmlStreamReader>

using namespace detalhe;

namespace {

// Source texts and, per language, the texts of its translation.
struct Catalogue {
    QSet<QString> sources;
    QSet<QString> translations;
    QHash<QString, QString> bySource; // source -> translation (the last context wins)
};

Catalogue readCatalogue(const QString& code)
{
    Catalogue c;
    QFile file(QStringLiteral(ETIQUETA_SOURCE_DIR "/translations/etiqueta_interna_%1.ts").arg(code));
    if (!file.open(QIODevice::ReadOnly))
        return c;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            const QString t = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            c.sources.insert(source);
            c.translations.insert(t);
            c.bySource.insert(source, t);
        }
    }
    return c;
}

// Every text a window shows: its title, and of each widget in it its text, hint, title, tab
// and item texts and column titles, and the texts of its actions (menus).
QStringList shownTexts(QWidget* window)
{
    QStringList out;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        out << w->toolTip();
        if (w->isWindow())
            out << w->windowTitle();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            out << b->text();
        if (auto* l = qobject_cast<QLabel*>(w))
            out << l->text();
        if (auto* g = qobject_cast<QGroupBox*>(w))
            out << g->title();
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                out << t->tabText(i) << t->tabToolTip(i);
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
            for (int i = 0; i < v->model()->columnCount(); ++i)
                out << v->model()->headerData(i, Qt::Horizontal).toString();
    }
    for (QAction* a : window->findChildren<QAction*>())
        out << a->text();
    out.removeAll(QString());
    out.removeDuplicates();
    return out;
}

} // namespace

class TranslatedWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Plant> plant_;
    std::unique_ptr<TsiLangDispatcher> language_;
    Catalogue catalogue_[4]; // by language; [1] unused

    // Texts of the window that are Portuguese source texts and not texts of the language.
    QStringList untranslated(QWidget* window, int language) const
    {
        const Catalogue& c = catalogue_[language];
        QStringList left;
        for (const QString& t : shownTexts(window))
            if (c.sources.contains(t) && !c.translations.contains(t))
                left << t;
        return left;
    }

    // The window carries the language's texts: none left in Portuguese, and it has some of the
    // language's own (so a window that shows nothing at all does not pass).
    void checkWindow(QWidget* window, int language) const
    {
        const QStringList left = untranslated(window, language);
        QVERIFY2(left.isEmpty(),
            qPrintable(window->objectName() + QStringLiteral(": ") + left.join(QStringLiteral(" | "))));
        int translated = 0;
        for (const QString& t : shownTexts(window))
            translated += catalogue_[language].translations.contains(t) && !catalogue_[language].sources.contains(t);
        QVERIFY2(translated > 0, qPrintable(window->objectName()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        catalogue_[2] = readCatalogue(QStringLiteral("es"));
        catalogue_[3] = readCatalogue(QStringLiteral("en"));
        QVERIFY(catalogue_[2].sources.size() > 100);
        QCOMPARE(catalogue_[2].sources, catalogue_[3].sources);
    }
    void init()
    {
        plant_ = std::make_unique<Plant>();
        language_ = std::make_unique<TsiLangDispatcher>();
    }
    void cleanup()
    {
        language_.reset(); // back to the source texts
        const QString left = endPlant(plant_);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void windows_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("2 Spanish") << 2;
        QTest::newRow("3 English") << 3;
    }

    // The windows opened in the language: the main window with a schedule row's history, the
    // print run and its port window, the reversal, the image upload and its file list, the
    // accounting report, the standard message.
    void windows()
    {
        QFETCH(int, language);
        language_->setActiveLanguage(language);
        QCOMPARE(language_->activeLanguage(), language);

        TF_ImpressaoEtiquetaInterna& main = plant_->openMain(8602);
        main.cxGrid1->expandAll(); // the history tables under the schedule rows
        QVERIFY(main.findChild<QTableView*>(QStringLiteral("cxGrid1DBTableView3")));
        checkWindow(&main, language);

        auto run = plant_->openRun(8603); // its layout asks for an additional parameter
        QVERIFY(run->grbParametros->isVisible());
        checkWindow(run.get(), language);
        QVERIFY(run->F_PortaImpressao);
        checkWindow(run->F_PortaImpressao, language);
        // The run's refusals come out in the language too.
        Plant::run(*run, 0);
        const QStringList refused = plant_->takeShownTexts();
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first(), catalogue_[language].bySource.value(QStringLiteral("A quantidade tem que ser maior que zero!")));
        run.reset();

        TF_ImpressaoEtiquetaInternaJustificativa reversal;
        checkWindow(&reversal, language);

        TF_ImpressaoEtiquetaInternaGRF upload;
        upload.show();
        checkWindow(&upload, language);
        TF_ImpressaoEtiquetaInternaGRF_Enviar files(&upload);
        checkWindow(&files, language);

        TF_ProcessarContabilizacaoInconsistencia report;
        checkWindow(&report, language);

        TF_MensagemPadrao standard;
        checkWindow(&standard, language);
        QVERIFY(plant_->takeErrors().isEmpty());
    }

    // Message boxes: their buttons, and the module's own words in them.
    void messageBoxes_data() { windows_data(); }
    void messageBoxes()
    {
        QFETCH(int, language);
        language_->setActiveLanguage(language);
        ui::setPresenter(nullptr); // the real boxes
        QStringList buttons;
        ModalWatcher watcher([&](QWidget* w) {
            for (QPushButton* b : w->findChildren<QPushButton*>())
                buttons << b->text();
            static_cast<QDialog*>(w)->reject();
        });
        ui::message(ui::Kind::Confirmation, QStringLiteral("?"), ui::Buttons::YesNo);
        ui::message(ui::Kind::Information, QStringLiteral("!"), ui::Buttons::OkCancel);
        ui::message(ui::Kind::Error, QStringLiteral("!"), ui::Buttons::Ok);
        QCOMPARE(watcher.seen(), 3);
        const Catalogue& c = catalogue_[language];
        QStringList expected;
        for (const char* source : { "&Sim", "&Não", "OK", "Cancelar", "OK" })
            expected << c.bySource.value(QString::fromUtf8(source));
        buttons.sort();
        expected.sort();
        QCOMPARE(buttons, expected);
    }

    // The printed accounting report: header, column titles and footer.
    void report_data() { windows_data(); }
    void report()
    {
        QFETCH(int, language);
        language_->setActiveLanguage(language);
        TF_ProcessarContabilizacaoInconsistencia window;
        const QString pdf = plant_->workDir() + QStringLiteral("/relatorio.pdf");
        window.savePdf(pdf);
        const QString text = pdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext (poppler-utils) reads the report");
        const Catalogue& c = catalogue_[language];
        const QStringList shown = { QStringLiteral("Relação Inconsistências Contabilização"),
            QStringLiteral("Etiqueta Interna"), QStringLiteral("Empresa: %1"), QStringLiteral("Período: %1"),
            QStringLiteral("Emissão: %1"), QStringLiteral("Pag.: %1"), QStringLiteral("Chave"),
            QStringLiteral("Espécie") };
        for (const QString& source : shown) {
            const QString portuguese = QString(source).remove(QStringLiteral("%1")).trimmed();
            const QString translated = c.bySource.value(source).remove(QStringLiteral("%1")).trimmed();
            QVERIFY2(text.contains(translated), qPrintable(translated + QStringLiteral(" in:\n") + text));
            if (translated != portuguese)
                QVERIFY2(!text.contains(portuguese), qPrintable(portuguese + QStringLiteral(" in:\n") + text));
        }
    }

    // The lookup dialogs and the error dialog exist before the host tells the language: they
    // change with it, and back.
    void startUpDialogsFollowTheLanguage()
    {
        TF_PesquisaGlobal lookup1;
        TF_PesquisaGlobal2 lookup2;
        TF_PesquisaGlobal5 lookup5;
        TF_PesquisaGlobal5Report lookup5r;
        TF_Erro error;
        const QList<QWidget*> dialogs = { &lookup1, &lookup2, &lookup5, &lookup5r, &error };
        QHash<QWidget*, QStringList> portuguese;
        for (QWidget* d : dialogs)
            portuguese[d] = shownTexts(d);
        QCOMPARE(lookup1.windowTitle(), QStringLiteral("Pesquisa "));
        QCOMPARE(lookup5.Pesquisa1->text(), QStringLiteral("&Localizar"));
        QCOMPARE(error.Fechar1->text(), QStringLiteral("Fechar"));

        for (const int language : { 2, 3 }) {
            language_->setActiveLanguage(language);
            for (QWidget* d : dialogs)
                checkWindow(d, language);
            // A member's own text wins over its base's after the change too.
            QCOMPARE(lookup5.Pesquisa1->text(), catalogue_[language].bySource.value(QStringLiteral("&Localizar")));
            // The operators are shown translated, and searched by their own names.
            QCOMPARE(lookup5.ComboBox2->itemData(0).toString(), QStringLiteral("Iniciado"));
            QVERIFY(lookup5.ComboBox2->itemText(0) != QStringLiteral("Iniciado"));
        }
        language_->setActiveLanguage(1);
        for (QWidget* d : dialogs)
            QCOMPARE(shownTexts(d), portuguese[d]);
    }

    // The translations are embedded in the library: each language's file loads.
    void translationFilesAreEmbedded()
    {
        QVERIFY(TsiLangDispatcher::translationFile(1).isEmpty());
        for (const int language : { 2, 3 }) {
            QTranslator t;
            QVERIFY2(t.load(TsiLangDispatcher::translationFile(language)),
                qPrintable(TsiLangDispatcher::translationFile(language)));
            QVERIFY(!t.isEmpty());
        }
    }
};

QTEST_MAIN(TranslatedWindowsTest)
#include "translated_windows_test.moc"
