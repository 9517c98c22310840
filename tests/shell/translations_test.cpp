// The translation sources: every text the code marks for translation has a finished Spanish and
// English translation that keeps the source's placeholders and its mnemonic. The check runs
// lupdate over the code into copies of translations/*.ts, so a text added to the code without a
// translation shows up here as an unfinished entry.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One message of a .ts file; type holds the translation element's type attribute, such as
// lupdate's "unfinished", and is empty for a finished translation.
struct Entry {
    QString context, source, translation, type;
};

// The messages of a .ts file; an entry with plural forms keeps its first form.
QList<Entry> readTs(const QString& path, QString* language)
{
    // Returns an empty list when the file cannot be opened; language must point to a string, and
    // is set from the TS element's language attribute.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Entry> out;
    QXmlStreamReader xml(&file);
    QString context;
    Entry current;
    // Only start elements are looked at: a name element sets the context for the messages after
    // it, a message starts a new entry under that context, and the entry is appended when its
    // translation is read, so a message without a translation element is dropped.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("TS"))
            *language = xml.attributes().value(QLatin1String("language")).toString();
        else if (name == QLatin1String("name"))
            context = xml.readElementText();
        else if (name == QLatin1String("message"))
            current = Entry{ context, {}, {}, {} };
        else if (name == QLatin1String("source"))
            current.source = xml.readElementText();
        else if (name == QLatin1String("translation")) {
            current.type = xml.attributes().value(QLatin1String("type")).toString();
            // IncludeChildElements takes in the text of nested elements, so a translation made of
            // child forms is read as one text instead of stopping the reader with an error.
            current.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            out << current;
        }
    }
    // A parse error ends the loop early; the entries read until then are still returned, with a
    // warning naming the file.
    if (xml.hasError())
        qWarning("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return out;
}

// Returns the distinct placeholders of a text, sorted, so order and repetition do not count: "a %2
// %1 %L3 %1" gives 1, 2, L3.
QStringList placeholders(const QString& text)
{
    // The optional L keeps %L1 apart from %1, and all digits after % are taken, so %10 is 10, not
    // 1 followed by 0.
    static const QRegularExpression re(QStringLiteral("%(L?\\d+)"));
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured(1);
    out.sort();
    out.removeDuplicates();
    return out;
}

// A mnemonic is "&" before a character other than "&" ("&&" is a literal ampersand).
bool hasMnemonic(const QString& text)
{
    // Stops one short of the end, so a final lone & is no mnemonic. On "&&", or "&" before a
    // space, i also steps past the second character, so in "Tom && Jerry" the second & never
    // starts a mnemonic.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&') && !text[i + 1].isSpace())
            return true;
        ++i;
    }
    return false;
}

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT
    QTemporaryDir refreshed_;

private Q_SLOTS:
    // Runs the update script once for all tests, writing refreshed .ts copies into refreshed_;
    // output and errors are merged, so a failing run shows both in the message, and the run may
    // take up to 120 s.
    void initTestCase()
    {
        QVERIFY(refreshed_.isValid());
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        lupdate.start(QStringLiteral("bash"),
            { QStringLiteral(ETIQUETA_SOURCE_DIR "/scripts/update_translations.sh"), refreshed_.path() });
        QVERIFY(lupdate.waitForFinished(120000));
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
            lupdate.readAll().constData());
    }

    void everyTextHasAFinishedTranslation_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("language");
        QTest::newRow("Spanish") << "etiqueta_interna_es.ts" << "es";
        QTest::newRow("English") << "etiqueta_interna_en.ts" << "en";
    }
    void everyTextHasAFinishedTranslation()
    {
        QFETCH(QString, file);
        QFETCH(QString, language);
        QString declared;
        const QList<Entry> entries = readTs(QDir(refreshed_.path()).filePath(file), &declared);
        QCOMPARE(declared, language);
        // The code marks far more than a handful of texts; an empty list means lupdate found none.
        QVERIFY2(entries.size() > 100, qPrintable(QString::number(entries.size())));

        QStringList faults;
        // Each entry yields at most one fault, the first that applies in this order: a type such
        // as unfinished, a blank translation, different placeholder sets, then a mnemonic on one
        // side only.
        for (const Entry& e : entries) {
            const QString where = e.context + QStringLiteral(": \"") + e.source + QLatin1Char('"');
            if (!e.type.isEmpty())
                faults << where + QStringLiteral(" is ") + e.type;
            else if (e.translation.trimmed().isEmpty())
                faults << where + QStringLiteral(" has an empty translation");
            else if (placeholders(e.source) != placeholders(e.translation))
                faults << where + QStringLiteral(" -> \"") + e.translation + QStringLiteral("\" changes the placeholders");
            else if (hasMnemonic(e.source) != hasMnemonic(e.translation))
                faults << where + QStringLiteral(" -> \"") + e.translation + QStringLiteral("\" drops or adds the mnemonic");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Both languages translate the same texts, and the committed files hold no text the code no
    // longer has (scripts/update_translations.sh drops them).
    void languagesCoverTheSameTexts()
    {
        // Lists what is in a but not in b, sorted and joined; the \x1f of the keys is shown as ':'
        // so an entry reads as context:source.
        const auto differences = [](const QSet<QString>& a, const QSet<QString>& b) {
            QStringList out = QSet<QString>(a).subtract(b).values();
            out.sort();
            return out.join(QStringLiteral(" | ")).replace(QLatin1Char('\x1f'), QLatin1Char(':'));
        };
        QString language;
        // Keys are context and source joined by the control character \x1f, so one source text
        // under two contexts gives two keys.
        QSet<QString> keys[2];
        const char* const files[] = { "etiqueta_interna_es.ts", "etiqueta_interna_en.ts" };
        for (int i = 0; i < 2; ++i) {
            for (const Entry& e : readTs(QDir(refreshed_.path()).filePath(QLatin1String(files[i])), &language))
                keys[i].insert(e.context + QLatin1Char('\x1f') + e.source);
            QString committedLanguage;
            QSet<QString> committed;
            for (const Entry& e : readTs(QStringLiteral(ETIQUETA_SOURCE_DIR "/translations/") + QLatin1String(files[i]),
                     &committedLanguage))
                committed.insert(e.context + QLatin1Char('\x1f') + e.source);
            // The committed file must match lupdate's refreshed copy both ways; the message lists
            // entries to drop, then entries to add.
            QVERIFY2(committed == keys[i],
                qPrintable(QStringLiteral("%1: not in the code any more: %2; missing: %3")
                               .arg(QLatin1String(files[i]), differences(committed, keys[i]), differences(keys[i], committed))));
        }
        // The two refreshed languages must hold the same keys; the message shows Spanish-only
        // keys, then English-only ones.
        QVERIFY2(keys[0] == keys[1], qPrintable(differences(keys[0], keys[1]) + QStringLiteral(" / ") + differences(keys[1], keys[0])));
    }

    // The check itself: lupdate's unfinished entries and broken translations are caught.
    void theChecksSeeFaults()
    {
        // The helpers are checked on known texts: a lost %2 changes the placeholder list, a
        // mnemonic counts in the middle of a word, and a doubled ampersand is not one.
        QVERIFY(placeholders(QStringLiteral("a %1 b %2")) != placeholders(QStringLiteral("a %1 b")));
        QVERIFY(hasMnemonic(QStringLiteral("&Sair")));
        QVERIFY(hasMnemonic(QStringLiteral("Mi&núsculas")));
        QVERIFY(!hasMnemonic(QStringLiteral("Tom && Jerry")));
        QVERIFY(!hasMnemonic(QStringLiteral("Sair")));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.ts"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A minimal .ts file with one unfinished entry and one finished one; &amp; in the XML is
        // read back as a single &.
        f.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE TS><TS version=\"2.1\" language=\"es\">"
                "<context><name>C</name>"
                "<message><source>A %1</source><translation type=\"unfinished\"></translation></message>"
                "<message><source>&amp;Sair</source><translation>&amp;Salir</translation></message>"
                "</context></TS>");
        f.close();
        QString language;
        const QList<Entry> entries = readTs(path, &language);
        // Both entries come back, the unfinished one too, since readTs keeps every message with a
        // translation element and leaves the judging to the caller.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].type, QStringLiteral("unfinished"));
        QCOMPARE(entries[1].translation, QStringLiteral("&Salir"));
        QCOMPARE(entries[1].context, QStringLiteral("C"));
    }
};

// No widgets are used, so the test runs under a core application without a display.
QTEST_GUILESS_MAIN(TranslationsTest)
#include "translations_test.moc"
