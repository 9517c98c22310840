// PORT.INI: the reading rule every reader shares, the file the window writes, and the port
// selection window itself.
#include "output/U_PortaImpressao.h"
#include "platform/Errors.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Checks PORT.INI handling: ReadPortName's rule for the file's first line, WritePortName,
// RequirePortName's error box, and the TF_PortaImpressao window that reads the file when shown and
// writes it on OK. initTestCase moves the working directory into a temporary directory, since the
// file is looked up there, and installs a presenter that records boxes and answers Ok. init
// removes any PORT.INI file or directory, so each test starts without one. portIni and setPortIni
// read and write the raw bytes the tests compare.
struct Box {
    ui::Kind kind;
    QString text;
    ui::Buttons buttons;
};

QByteArray portIni()
{
    QFile f(QDir::current().filePath("PORT.INI"));
    // Returns "<missing>" when the file can't be opened, so a missing file is told apart from an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void setPortIni(const QByteArray& bytes)
{
    QFile f(QDir::current().filePath("PORT.INI"));
    // Truncate makes the new bytes replace any longer content already there.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

const QString notSelected = QStringLiteral("A porta de impressão não foi selecionada!");

} // namespace

class PortIniTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QList<Box> boxes;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Every path here is relative to the current directory, which is where the code under test
        // reads and writes.
        QDir::setCurrent(dir.path());
        ui::setPresenter([this](ui::Kind k, const QString&, const QString& text, ui::Buttons b) {
            boxes.append({ k, text, b });
            return ui::Answer::Ok;
        });
    }

    void init()
    {
        boxes.clear();
        QFile::remove(QDir::current().filePath("PORT.INI"));
        // unreadableFileIsAnError leaves a directory under this name, so both the file and the
        // directory removal are needed.
        QDir().rmdir(QDir::current().filePath("PORT.INI"));
    }

    void cleanupTestCase() { ui::setPresenter(nullptr); }

    void readingRule_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("port");
        // The rule these rows show: drop the first seven characters, cut at the first CR or LF,
        // trim blanks. "PORTA LPT1" loses "PORTA L" and gives "PT1", and a first line of seven
        // characters or fewer gives "".
        QTest::newRow("as written") << QByteArray("[PORTA] LPT1") << "LPT1";
        QTest::newRow("blanks trimmed") << QByteArray("[PORTA]   COM2 \t ") << "COM2";
        QTest::newRow("no blank after the marker") << QByteArray("[PORTA]LPT1") << "LPT1";
        QTest::newRow("marker without brackets loses a letter") << QByteArray("PORTA LPT1") << "PT1";
        QTest::newRow("second line ignored") << QByteArray("[PORTA] COM1\r\n[PORTA] LPT2\r\n") << "COM1";
        QTest::newRow("LF ends the line") << QByteArray("[PORTA] TSPRN\nrest") << "TSPRN";
        QTest::newRow("CR ends the line") << QByteArray("[PORTA] PRN\rrest") << "PRN";
        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("seven characters") << QByteArray("[PORTA]") << "";
        QTest::newRow("marker and blank only") << QByteArray("[PORTA] ") << "";
        QTest::newRow("short first line") << QByteArray("[P]\r\n[PORTA] LPT1") << "";
        // Bytes are read with a single-byte code page: \xe7 and \xe3 come out as ç and ã.
        QTest::newRow("code page") << QByteArray("[PORTA] /srv/etiquetas/cora\xe7\xe3o.prn")
                                   << "/srv/etiquetas/coração.prn";
        QTest::newRow("network printer")
            << QByteArray("[PORTA] tcp://10.0.0.7:9100") << "tcp://10.0.0.7:9100";
    }

    void readingRule()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, port);
        setPortIni(file);
        const auto read = ReadPortName();
        // A file that exists always yields a value, possibly an empty one.
        QVERIFY(read.has_value());
        QCOMPARE(*read, port);
    }

    void noFile()
    {
        QVERIFY(!ReadPortName().has_value());
        // RequirePortName shows its error box itself, then throws SilentAbort.
        QVERIFY_THROWS_EXCEPTION(app::SilentAbort, RequirePortName());
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, ui::Kind::Error);
        QCOMPARE(boxes[0].text, notSelected);
        QCOMPARE(boxes[0].buttons, ui::Buttons::Ok);
    }

    void unreadableFileIsAnError()
    {
        // A directory named PORT.INI can't be opened as a file, so reading and writing both throw
        // app::Error instead of acting as if there were no file.
        QVERIFY(QDir().mkdir(QDir::current().filePath("PORT.INI")));
        QVERIFY_THROWS_EXCEPTION(app::Error, ReadPortName());
        QVERIFY_THROWS_EXCEPTION(app::Error, WritePortName("LPT1"));
    }

    void writeAndReadBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("read");
        // The file holds "[PORTA] " plus the text as typed, with no line end: "[PORTA] LPT1" is 12
        // bytes, and the longer old content and its second line are gone.
        QTest::newRow("LPT1: 12 characters") << "LPT1" << QByteArray("[PORTA] LPT1") << "LPT1";
        // Trailing blanks are written but trimmed again when read.
        QTest::newRow("trailing blanks stored") << "COM1  " << QByteArray("[PORTA] COM1  ") << "COM1";
        QTest::newRow("accents in the code page")
            << "/srv/ação.prn" << QByteArray("[PORTA] /srv/a\xe7\xe3o.prn") << "/srv/ação.prn";
        QTest::newRow("network printer")
            << "tcp://127.0.0.1:9100" << QByteArray("[PORTA] tcp://127.0.0.1:9100") << "tcp://127.0.0.1:9100";
    }

    void writeAndReadBack()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, file);
        QFETCH(QString, read);
        setPortIni("[PORTA] SOMETHING LONGER THAT MUST GO\r\nsecond line");
        WritePortName(typed);
        QCOMPARE(portIni(), file);
        QCOMPARE(ReadPortName().value_or("<none>"), read);
    }

    // ---- the window ---------------------------------------------------------------------

    void windowLayout()
    {
        TF_PortaImpressao w;
        QCOMPARE(w.windowTitle(), "Porta Impressão");
        auto* ok = w.findChild<QToolButton*>("b_OK");
        QVERIFY(ok);
        QCOMPARE(ok->text(), "&OK");
        QCOMPARE(ok->toolTip(), "Confirma a Porta de Impressão");
        auto* group = w.findChild<QGroupBox*>("GroupBox1");
        QVERIFY(group);
        QCOMPARE(group->title(), "Porta");
        auto* combo = group->findChild<QComboBox*>("ComboBox1");
        QVERIFY(combo);
        QVERIFY(combo->isEditable());
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        // The offered items, in this order; index 1 is TSPRN.
        QCOMPARE(items,
            (QStringList { "PRN", "TSPRN", "LPT1", "LPT2", "LPT3", "LPT4", "COM1", "COM2", "COM3", "COM4" }));
        // Nothing is selected until a file is read or text is typed.
        QCOMPARE(combo->currentText(), QString());
    }

    void showingReadsTheFile()
    {
        TF_PortaImpressao w;
        auto* combo = w.findChild<QComboBox*>("ComboBox1");
        combo->setEditText("COM3");
        w.show();
        // Showing with no file leaves the edited text as it was.
        QCOMPARE(combo->currentText(), "COM3"); // no file: the text stays
        w.hide();
        setPortIni("[PORTA] tcp://printer:9100  ");
        w.show();
        // Showing again reads the file written meanwhile, with its blanks trimmed.
        QCOMPARE(combo->currentText(), "tcp://printer:9100");
        QVERIFY(boxes.isEmpty());
    }

    void okSavesWhatIsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("offered item") << "LPT1" << QByteArray("[PORTA] LPT1");
        QTest::newRow("typed path") << "/dev/usb/lp0" << QByteArray("[PORTA] /dev/usb/lp0");
        QTest::newRow("network printer") << "tcp://192.168.0.40" << QByteArray("[PORTA] tcp://192.168.0.40");
        QTest::newRow("blanks kept") << " COM1 " << QByteArray("[PORTA]  COM1 ");
    }

    void okSavesWhatIsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, file);
        setPortIni("[PORTA] PRN");
        TF_PortaImpressao w;
        w.show();
        auto* combo = w.findChild<QComboBox*>("ComboBox1");
        QCOMPARE(combo->currentText(), "PRN");
        // Selecting all first makes the typed text replace "PRN".
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), typed);
        QCOMPARE(combo->currentText(), typed);
        w.findChild<QToolButton*>("b_OK")->click();
        QVERIFY(boxes.isEmpty());
        QCOMPARE(portIni(), file);
        QVERIFY(!w.isVisible());
        // OK writes the file, hides the window and ends it as Accepted.
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void okChoosingAnItem()
    {
        TF_PortaImpressao w;
        w.show();
        auto* combo = w.findChild<QComboBox*>("ComboBox1");
        // Choosing an item without typing saves that item's text.
        combo->setCurrentIndex(1);
        w.findChild<QToolButton*>("b_OK")->click();
        QCOMPARE(portIni(), QByteArray("[PORTA] TSPRN"));
    }

    void okWithNothingSelected()
    {
        TF_PortaImpressao w;
        w.show();
        // With empty text, OK shows the not-selected box, writes nothing and leaves the window
        // open.
        w.findChild<QToolButton*>("b_OK")->click();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].kind, ui::Kind::Error);
        QCOMPARE(boxes[0].text, notSelected);
        QCOMPARE(boxes[0].buttons, ui::Buttons::Ok);
        QCOMPARE(portIni(), QByteArray("<missing>"));
        QVERIFY(w.isVisible());
    }
};

// QTEST_MAIN provides the widget application the window needs.
QTEST_MAIN(PortIniTest)
#include "port_ini_test.moc"
