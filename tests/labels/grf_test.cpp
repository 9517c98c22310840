// The image upload windows against a database cloned from the template, with packages of
// their own, a PORT.INI in a temporary working folder, and ports that capture what is sent.
#include "labels/LabelPreviewPane.h"
#include "labels/U_ImpressaoEtiquetaInternaGRF.h"
#include "labels/U_ImpressaoEtiquetaInternaGRF_Enviar.h"

#include "output/PdfPrinter.h"
#include "output/U_PortaImpressao.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "shell/SharedRoutines.h"
#include "support/TestDb.h"
#include "ui/ModalWatcher.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

// Layouts 9201 and 9202 share package 9901; 9202 also needs 9902; 9203 needs 9903; 9204 needs
// none. Package 9904 belongs to no layout, 9905 has no files.
const char* const kFixture = R"SQL(
DELETE FROM velox_pcp.pacote_grf;
DELETE FROM velox_pcp.arquivos_grf_impressao;
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao)
VALUES (9201, 'Interna A'), (9202, 'Interna B'), (9203, 'Interna C'), (9204, 'Sem imagem');
INSERT INTO velox_pcp.pacote_grf (id_pacote_grf, descricao)
VALUES (9901, 'Logotipos'), (9902, 'Selos'), (9903, 'Outro cliente'), (9904, 'Avulso'), (9905, 'Vazio');
INSERT INTO velox_ven.layout_exp_grf (id_layout_exp, id_pacote_grf)
VALUES (9201, 9901), (9202, 9901), (9202, 9902), (9203, 9903);
INSERT INTO velox_pcp.arquivos_grf (id_arquivos_grf, id_pacote_grf, nome_arquivo, arquivo)
VALUES (99011, 9901, 'LOGO.GRF', E'~DGR:LOGO.GRF,4,2,FF00\r\n00FF\r\n'),
       (99012, 9901, 'MARCA.GRF', '~DGR:MARCA.GRF,2,1,A5A5'),
       (99021, 9902, 'SIF.GRF', '~DGR:SIF.GRF,2,1,0F0F'),
       (99031, 9903, 'CLIENTE.GRF', '~DGR:CLIENTE.GRF,2,1,F0F0'),
       (99041, 9904, 'AVULSO.GRF', '~DGR:AVULSO.GRF,2,1,3C3C');
)SQL";

// The stored bytes of file 99011, line breaks included, compared byte for byte with what reaches
// the port.
const QByteArray kLogo("~DGR:LOGO.GRF,4,2,FF00\r\n00FF\r\n");
// Stored without a final line break, so kLogo + kMarca shows that nothing is added between two
// files sent in a row.
const QByteArray kMarca("~DGR:MARCA.GRF,2,1,A5A5");

// The exact texts the window shows; the tests compare the captured message boxes with them string
// for string.
const QString kNoPackage = QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!");
const QString kNoFile = QStringLiteral("É Necessário selecionar ao menos um arquivo!");
const QString kNoPort = QStringLiteral("A porta de impressão não foi selecionada!");
const QString kDone = QStringLiteral("Procedimento de Envio concluído!");
const QString kDoneWithFailures
    = QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!");

// One message box as captured by the presenter installed in init: its kind and its text. Nothing
// is ever shown on screen.
struct Shown {
    ui::Kind kind;
    QString text;
};

// A named pipe kept open for reading, so a port opened on it never blocks; takes everything
// written to it, in order.
class CapturePipe {
public:
    // Creates the named pipe (owner read and write only) and opens it read-write and non-blocking.
    // Holding both ends means a port that later opens the pipe for writing finds a reader and does
    // not wait, and a read with nothing buffered returns at once instead of waiting for a writer.
    explicit CapturePipe(const QString& path)
        : path_(path)
    {
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    }
    // Closes only a descriptor that was opened; a failed open leaves fd_ at -1, which isOpen
    // reports.
    ~CapturePipe()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }
    // Reads until read returns nothing more; on this non-blocking descriptor an empty pipe ends
    // the loop, so take returns what was written so far without waiting.
    QByteArray take()
    {
        QByteArray out;
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            out.append(buffer, int(n));
        return out;
    }

private:
    QString path_;
    int fd_ = -1;
};

} // namespace

// Each test gets a fresh database cloned from the template plus the fixture, a connection named
// "Data_Base", captured message boxes and errors, and its own window; the test case as a whole
// runs in a temporary working folder with its own settings file.
class GrfTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void packagesPreMarkedFromTheLayouts_data();
    void packagesPreMarkedFromTheLayouts();
    void emptyPackageTableDisablesArquivos();
    void selectionButtons();
    void arquivosRefusals_data();
    void arquivosRefusals();
    void sairEmptiesTheLayoutKeyList();
    void porta();
    void twoFilesSentUnchangedAndLogged();
    void systemPrinterPorts_data();
    void systemPrinterPorts();
    void everyFileFailsAtABadPort_data();
    void everyFileFailsAtABadPort();
    void logFailureAfterTheFileWasSent();
    void currentFileDrawnAsPrinted();

private:
    // Replaces key list 99 with the given layout ids in the order given, duplicates included; the
    // window reads that list when it opens.
    void keyList99(const QList<double>& layouts);
    void writePortIni(const QString& port);
    void openWindow();
    // The SELECIONADO value of each package row in the window, row by row; with the fixture the
    // rows are packages 9901 to 9905 in that order.
    QList<int> packageMarks() const;
    // Captured message texts, in the order they were shown.
    QStringList texts() const
    {
        QStringList out;
        for (const Shown& s : shown_)
            out << s.text;
        return out;
    }
    // Presses "&Arquivos"; work runs on the file window (then closed). False when none opened.
    bool arquivos(const std::function<void(TF_ImpressaoEtiquetaInternaGRF_Enviar&)>& work);
    // First column of the first row of the query, as text, on the test database's own connection.
    QString scalar(const QString& sql) { return testDb_->scalar(sql); }
    // The field's value in every row, trimmed and joined with commas; an empty dataset gives an
    // empty string.
    QString column(const LocalDataset& data, const QString& field) const
    {
        QStringList out;
        for (int r = 0; r < data.count(); ++r)
            out << data.value(r, field).toString().trimmed();
        return out.join(QLatin1Char(','));
    }
    // What pressing "&Enviar" left: the file window's log and the packages' status and marks.
    struct Sent {
        // The log text, then the STATUS and SELECIONADO columns of the main window's file list,
        // each comma-joined by row.
        QString memo, statuses, marks;
    };
    // Reads everything only after the click returns, so it sees the state left by the whole send.
    Sent send(TF_ImpressaoEtiquetaInternaGRF_Enviar& files) const
    {
        files.btnConfirmar->click();
        return { files.Memo1->toPlainText(), column(*window_->Q_GrfItem, QStringLiteral("STATUS")),
            column(*window_->Q_GrfItem, QStringLiteral("SELECIONADO")) };
    }

    // Working folder for the whole test case: it becomes the current directory, so the relative
    // PORT.INI lands here, beside settings.ini, the pipe and the PDFs.
    QTemporaryDir dir_;
    QString oldCwd_;
    // Restored in cleanupTestCase so other test programs see their own settings.
    QByteArray oldSettings_;
    std::unique_ptr<TestDb> testDb_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<TF_ImpressaoEtiquetaInternaGRF> window_;
    // Filled by the presenter, cleared in init and in twoFilesSentUnchangedAndLogged between two
    // presses.
    QList<Shown> shown_;
    // Messages of exceptions routed to the error handler; most tests require it to stay empty.
    QStringList errors_;
};

// The working folder must be set before any PORT.INI is written, since writePortIni uses a
// relative path.
void GrfTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    oldCwd_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_.path()));
    oldSettings_ = qgetenv("ETIQUETA_SETTINGS");
    // LPT1 leads to a pipe the tests read.
    QFile settings(dir_.filePath(QStringLiteral("settings.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // Device LPT1 is mapped to the pipe path that twoFilesSentUnchangedAndLogged opens with
    // CapturePipe.
    settings.write("[devices]\nLPT1=" + QFile::encodeName(dir_.filePath(QStringLiteral("lpt1.fifo"))) + "\n");
    settings.close();
    qputenv("ETIQUETA_SETTINGS", QFile::encodeName(settings.fileName()));
    // The log is expected to carry this as workstation WS-GRF-01, upper case.
    qputenv("ClientName", "ws-grf-01");
}

void GrfTest::cleanupTestCase()
{
    QDir::setCurrent(oldCwd_);
    qputenv("ETIQUETA_SETTINGS", oldSettings_);
}

// PORT.INI is removed first, so a test that writes none (the "no PORT.INI" refusal) finds none
// left by an earlier test.
void GrfTest::init()
{
    QFile::remove(QStringLiteral("PORT.INI"));
    testDb_ = std::make_unique<TestDb>();
    testDb_->exec(QString::fromUtf8(kFixture));
    // The name "Data_Base" is the one the tests' db::Query objects open on, so they read the same
    // database as the windows.
    database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database_->adopt(testDb_->connect());
    shown_.clear();
    errors_.clear();
    // Every message box is recorded and answered Ok, so no dialog waits for a user.
    ui::setPresenter([this](ui::Kind kind, const QString&, const QString& text, ui::Buttons) {
        shown_.append({ kind, text });
        return ui::Answer::Ok;
    });
    ui::setErrorHandler([this](const std::exception& e) { errors_ << app::messageOf(e); });
}

// The window goes first, before the connection and database it reads; the printer factory is reset
// after usePdfPrinter or useNoPrinter may have changed it.
void GrfTest::cleanup()
{
    window_.reset();
    SystemPrinter::setPrinterFactory(nullptr);
    ui::setPresenter(nullptr);
    ui::setErrorHandler(nullptr);
    database_.reset();
    testDb_.reset();
}

void GrfTest::keyList99(const QList<double>& layouts)
{
    ClearKeyList(99);
    for (double layout : layouts)
        AddToKeyList(99, layout);
}

// Writes the single line "[PORTA] <port>" in Latin-1, truncating any earlier file.
void GrfTest::writePortIni(const QString& port)
{
    QFile ini(QStringLiteral("PORT.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[PORTA] " + port.toLatin1());
}

// Replacing window_ destroys the previous window before the new one is shown.
void GrfTest::openWindow()
{
    window_ = std::make_unique<TF_ImpressaoEtiquetaInternaGRF>();
    window_->show();
}

// Read straight from the dataset, not from the grid, so marks set through the model and through
// buttons are seen alike.
QList<int> GrfTest::packageMarks() const
{
    QList<int> out;
    for (int r = 0; r < window_->Q_Grf->count(); ++r)
        out << window_->Q_Grf->value(r, QStringLiteral("SELECIONADO")).toInt();
    return out;
}

// The watcher closes every modal it sees after the work, so the modal started by the click
// returns; a file window that never opened leaves opened false.
bool GrfTest::arquivos(const std::function<void(TF_ImpressaoEtiquetaInternaGRF_Enviar&)>& work)
{
    bool opened = false;
    ModalWatcher watcher([&](QWidget* w) {
        auto* files = qobject_cast<TF_ImpressaoEtiquetaInternaGRF_Enviar*>(w);
        if (files) {
            opened = true;
            work(*files);
        }
        w->close();
    });
    window_->btnConfirmar->click();
    return opened;
}

// Example: layouts 9201 and 9202 both use 9901 and 9202 also uses 9902, so marks are 1,1,0,0,0;
// 9201 stored twice is listed once.
void GrfTest::packagesPreMarkedFromTheLayouts_data()
{
    QTest::addColumn<QList<double>>("layouts");
    QTest::addColumn<QList<int>>("marks"); // packages 9901 to 9905
    QTest::addColumn<QString>("shownLayouts");

    QTest::newRow("two layouts sharing a package, one stored twice")
        << QList<double>({ 9201, 9202, 9201 }) << QList<int>({ 1, 1, 0, 0, 0 }) << "9201,9202";
    QTest::newRow("a layout without packages")
        << QList<double>({ 9204 }) << QList<int>({ 0, 0, 0, 0, 0 }) << "9204";
    QTest::newRow("empty key list") << QList<double>() << QList<int>({ 0, 0, 0, 0, 0 }) << "";
}

// Packages are listed whatever the key list holds; only their marks follow the layouts.
void GrfTest::packagesPreMarkedFromTheLayouts()
{
    QFETCH(QList<double>, layouts);
    QFETCH(QList<int>, marks);
    QFETCH(QString, shownLayouts);
    keyList99(layouts);
    openWindow();

    QCOMPARE(window_->windowTitle(), QStringLiteral("Selecionar Pacotes GRF"));
    QCOMPARE(
        column(*window_->Q_Grf, QStringLiteral("ID_PACOTE_GRF")), QStringLiteral("9901,9902,9903,9904,9905"));
    QCOMPARE(packageMarks(), marks);
    QCOMPARE(column(*window_->Q_Layout, QStringLiteral("ID_LAYOUT_EXP")), shownLayouts);
    QCOMPARE(window_->PageControl->currentIndex(), 0);
    QCOMPARE(window_->PageControl->tabText(0), QStringLiteral("Pacotes"));
    QCOMPARE(window_->PageControl->tabText(1), QStringLiteral("Layouts Utilizados"));
    QCOMPARE(window_->grdPacotes->currentIndex().row(), 0);
    QVERIFY(window_->btnConfirmar->isEnabled());

    // "&Arquivos", "&Porta", "&Sair" from the left edge.
    QCOMPARE(window_->btnConfirmar->text(), QStringLiteral("&Arquivos"));
    QCOMPARE(window_->btnConfirmar->toolTip(), QStringLiteral("Envia .GRF para a Impressora"));
    QCOMPARE(window_->btnPorta->toolTip(), QStringLiteral("Porta Impressora"));
    QVERIFY(window_->btnConfirmar->isVisible());
    QVERIFY(window_->btnPorta->isVisible());
    QVERIFY(window_->B_Sair->isVisible());
    // Each button starts where the previous one ends, with no gap between them.
    QCOMPARE(window_->btnPorta->x(), window_->btnConfirmar->x() + window_->btnConfirmar->width());
    QCOMPARE(window_->B_Sair->x(), window_->btnPorta->x() + window_->btnPorta->width());
    // The grid shows the marks as check boxes.
    QCOMPARE(window_->Q_Grf->index(0, 0).data(Qt::CheckStateRole).toInt(),
        int(marks.value(0) ? Qt::Checked : Qt::Unchecked));
    QCOMPARE(window_->Q_Grf->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
        QStringLiteral("Código Pacote"));
    QVERIFY(errors_.isEmpty());
}

// With no package rows, Arquivos is disabled while the layouts of key list 99 are still shown.
void GrfTest::emptyPackageTableDisablesArquivos()
{
    testDb_->exec(QStringLiteral("DELETE FROM velox_pcp.pacote_grf"));
    keyList99({ 9201 });
    openWindow();
    QCOMPARE(window_->Q_Grf->count(), 0);
    QVERIFY(!window_->btnConfirmar->isEnabled());
    QCOMPARE(column(*window_->Q_Layout, QStringLiteral("DESCRICAO")), QStringLiteral("Interna A"));
    QVERIFY(errors_.isEmpty());
}

// Layout 9202 uses packages 9901 and 9902, so those two start marked; inverting flips each row.
void GrfTest::selectionButtons()
{
    keyList99({ 9202 });
    openWindow();
    QCOMPARE(packageMarks(), QList<int>({ 1, 1, 0, 0, 0 }));
    window_->b_InverterSelecao->click();
    QCOMPARE(packageMarks(), QList<int>({ 0, 0, 1, 1, 1 }));
    window_->b_SelecionarTodos->click();
    QCOMPARE(packageMarks(), QList<int>({ 1, 1, 1, 1, 1 }));
    window_->b_DesmarcarTodos->click();
    QCOMPARE(packageMarks(), QList<int>({ 0, 0, 0, 0, 0 }));
    // Ticking in the grid posts at once.
    QVERIFY(window_->Q_Grf->setData(window_->Q_Grf->index(3, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(packageMarks(), QList<int>({ 0, 0, 0, 1, 0 }));
    QCOMPARE(window_->b_SelecionarTodos->toolTip(), QStringLiteral("Selecionar Todos"));
    QCOMPARE(window_->b_DesmarcarTodos->toolTip(), QStringLiteral("Desmarcar Todos"));
    QCOMPARE(window_->b_InverterSelecao->toolTip(), QStringLiteral("Inverter Seleção"));
}

// Row 4 is package 9905, which has no files, so it counts as nothing to send; without PORT.INI the
// refusal is an error even though 9901 is ticked.
void GrfTest::arquivosRefusals_data()
{
    QTest::addColumn<bool>("portIni");
    QTest::addColumn<QList<int>>("ticked"); // rows of Q_Grf to tick, nothing else marked
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing marked") << true << QList<int>() << int(ui::Kind::Warning) << kNoPackage;
    QTest::newRow("only a package without files")
        << true << QList<int>({ 4 }) << int(ui::Kind::Warning) << kNoPackage;
    QTest::newRow("no PORT.INI") << false << QList<int>({ 0 }) << int(ui::Kind::Error) << kNoPort;
}

// Each case is refused before any file window opens, and the main window stays open.
void GrfTest::arquivosRefusals()
{
    QFETCH(bool, portIni);
    QFETCH(QList<int>, ticked);
    QFETCH(int, kind);
    QFETCH(QString, message);
    if (portIni)
        writePortIni(QStringLiteral("LPT1"));
    // A stale key (9904) is placed in key list 1 beforehand, so the count afterwards shows whether
    // the list was emptied.
    database_->execute(QStringLiteral("INSERT INTO velox.clausula_in (chave, numero) VALUES (1, 9904)"));
    keyList99({ 9204 });
    openWindow();
    for (int row : ticked)
        window_->Q_Grf->setValue(row, QStringLiteral("SELECIONADO"), 1);

    QVERIFY(!arquivos([](TF_ImpressaoEtiquetaInternaGRF_Enviar&) {}));
    QCOMPARE(texts(), QStringList({ message }));
    QCOMPARE(int(shown_.first().kind), kind);
    QVERIFY(window_->isVisible());
    QVERIFY(errors_.isEmpty());
    // Key list 1 was emptied first and holds only what is marked now.
    db::Query keys(QStringLiteral("Data_Base"),
        QStringLiteral("SELECT count(*) AS n FROM velox.clausula_in WHERE chave = 1"));
    keys.open();
    // With PORT.INI, one row per ticked package (0 or 1); without it the list is emptied and
    // nothing is added.
    QCOMPARE(keys.field(QStringLiteral("N")).toInt(), portIni ? int(ticked.size()) : 0);
}

// Closing with Sair must leave key list 99 with no rows.
void GrfTest::sairEmptiesTheLayoutKeyList()
{
    keyList99({ 9201, 9202 });
    openWindow();
    window_->B_Sair->click();
    QVERIFY(!window_->isVisible());
    db::Query keys(QStringLiteral("Data_Base"),
        QStringLiteral("SELECT count(*) AS n FROM velox.clausula_in WHERE chave = 99"));
    keys.open();
    QCOMPARE(keys.field(QStringLiteral("N")).toInt(), 0);
}

// The port window opens on the port read from PORT.INI; the edited port confirmed with OK is what
// ReadPortName returns afterwards.
void GrfTest::porta()
{
    writePortIni(QStringLiteral("LPT2"));
    openWindow();
    QString shownPort;
    ModalWatcher watcher([&](QWidget* w) {
        if (auto* port = qobject_cast<TF_PortaImpressao*>(w)) {
            shownPort = port->ComboBox1->currentText();
            port->ComboBox1->setEditText(QStringLiteral("tcp://127.0.0.1:9100"));
            port->b_OK->click();
        }
        // Any dialog still open after the handling is closed, so no modal is left waiting.
        if (w->isVisible())
            w->close();
    });
    window_->btnPorta->click();
    QCOMPARE(watcher.seen(), 1);
    QCOMPARE(shownPort, QStringLiteral("LPT2"));
    QCOMPARE(ReadPortName().value_or(QString()), QStringLiteral("tcp://127.0.0.1:9100"));
}

// Layout 9201 uses only package 9901, whose two files go to LPT1, that is, into the pipe read
// here.
void GrfTest::twoFilesSentUnchangedAndLogged()
{
    CapturePipe lpt1(dir_.filePath(QStringLiteral("lpt1.fifo")));
    QVERIFY(lpt1.isOpen());
    writePortIni(QStringLiteral("LPT1"));
    keyList99({ 9201 });
    openWindow();

    Sent sent;
    QString secondMemo;
    QStringList afterFirst, afterSecond;
    QVERIFY(arquivos([&](TF_ImpressaoEtiquetaInternaGRF_Enviar& files) {
        QCOMPARE(files.windowTitle(), QStringLiteral("Selecionar Arquivos"));
        QCOMPARE(files.sPorta, QStringLiteral("LPT1"));
        QCOMPARE(files.btnConfirmar->text(), QStringLiteral("&Enviar"));
        QVERIFY(files.btnConfirmar->x() < files.B_Sair->x());
        sent = send(files);
        afterFirst = texts();
        // Everything sent is unmarked: pressing again finds nothing to send.
        shown_.clear();
        files.btnConfirmar->click();
        afterSecond = texts();
        secondMemo = files.Memo1->toPlainText();
    }));
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(QLatin1Char('\n'))));

    // Each stored image exactly as stored, nothing added: one with its final line break, one
    // without.
    QCOMPARE(lpt1.take(), kLogo + kMarca);
    QCOMPARE(sent.memo, QStringLiteral("SUCESSO: Arquivo LOGO.GRF OK!\nSUCESSO: Arquivo MARCA.GRF OK!"));
    QCOMPARE(sent.statuses, QStringLiteral("Enviado com sucesso!,Enviado com sucesso!"));
    QCOMPARE(sent.marks, QStringLiteral("0,0"));
    QCOMPARE(afterFirst, QStringList({ kDone }));
    QCOMPARE(afterSecond, QStringList({ kNoFile }));
    QCOMPARE(secondMemo, QString());

    // Rows in insert order: user equal to the session user upper-cased, station from ClientName,
    // port as in PORT.INI, and a print time within 120 seconds of now.
    QCOMPARE(scalar("SELECT string_agg(concat_ws('|', id_arquivos_grf, descricao_pacote, nome_arquivo, "
                    "usuario_impressao = upper(session_user), estacao_trabalho, porta_impressao, "
                    "abs(extract(epoch FROM localtimestamp(0) - data_impressao)) < 120), ';' "
                    "ORDER BY id_arquivos_grf_impressao) FROM velox_pcp.arquivos_grf_impressao"),
        QStringLiteral("99011|Logotipos|LOGO.GRF|t|WS-GRF-01|LPT1|t;"
                       "99012|Logotipos|MARCA.GRF|t|WS-GRF-01|LPT1|t"));
    // Key list 1 holds the package that was marked.
    db::Query keys(QStringLiteral("Data_Base"),
        QStringLiteral("SELECT string_agg(numero::text, ',') AS k FROM velox.clausula_in WHERE chave = 1"));
    keys.open();
    QCOMPARE(keys.field(QStringLiteral("K")).toString(), QStringLiteral("9901"));
}

// These port names are sent to the system printer, which here writes a PDF that is read back.
void GrfTest::systemPrinterPorts_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("TSPRN") << QStringLiteral("TSPRN");
    QTest::newRow("PRN") << QStringLiteral("PRN");
}

void GrfTest::systemPrinterPorts()
{
    QFETCH(QString, port);
    const QString pdf = dir_.filePath(port + QStringLiteral(".pdf"));
    usePdfPrinter(pdf);
    writePortIni(port);
    keyList99({ 9201 });
    openWindow();

    QVERIFY(arquivos([&](TF_ImpressaoEtiquetaInternaGRF_Enviar& files) {
        // Row 1 of the file list is MARCA.GRF; unmarking it leaves only LOGO.GRF to print.
        window_->Q_GrfItem->setValue(1, QStringLiteral("SELECIONADO"), 0); // LOGO.GRF only
        files.btnConfirmar->click();
        QCOMPARE(files.Memo1->toPlainText(), QStringLiteral("SUCESSO: Arquivo LOGO.GRF OK!"));
    }));
    QVERIFY(errors_.isEmpty());
    QCOMPARE(texts(), QStringList({ kDone }));
    // The stored text printed line by line on the current printer.
    const QStringList printed = pdfText(pdf).split(QLatin1Char('\n'));
    QVERIFY2(printed.value(0).trimmed() == QStringLiteral("~DGR:LOGO.GRF,4,2,FF00")
            && printed.value(1).trimmed() == QStringLiteral("00FF"),
        qPrintable(printed.join(QLatin1Char('|'))));
    QCOMPARE(scalar("SELECT string_agg(nome_arquivo || '|' || porta_impressao, ';') FROM "
                    "velox_pcp.arquivos_grf_impressao"),
        QStringLiteral("LOGO.GRF|") + port);
}

// Three ways every file fails: a path that cannot be opened, a system printer port with no
// printer, and the GENERIC port, which shows one "Porta inválida!" box per file before the closing
// warning.
void GrfTest::everyFileFailsAtABadPort_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("printer"); // whether the system has a printer
    QTest::addColumn<QStringList>("boxes"); // message boxes, in order
    QTest::addColumn<QString>("failure"); // the log line's text before ". Arquivo "

    const QString missing = QStringLiteral("/nonexistent-share/printer/port");
    QTest::newRow("cannot be opened")
        << missing << true << QStringList({ kDoneWithFailures }) << QStringLiteral("FALHA: Acesso Negado");
    QTest::newRow("system printer missing")
        << QStringLiteral("TSPRN") << false << QStringList({ kDoneWithFailures })
        << QStringLiteral("FALHA: Acesso Negado");
    QTest::newRow("GENERIC") << QStringLiteral("GENERIC") << true
                             << QStringList({ "Porta inválida! (GENERIC)", "Porta inválida! (GENERIC)",
                                    kDoneWithFailures })
                             << QStringLiteral("FALHA: Operation aborted");
}

// Both files fail, nothing is logged and both stay marked, so a retry would send both again.
void GrfTest::everyFileFailsAtABadPort()
{
    QFETCH(QString, port);
    QFETCH(bool, printer);
    QFETCH(QStringList, boxes);
    QFETCH(QString, failure);
    if (printer)
        usePdfPrinter(dir_.filePath(QStringLiteral("unused.pdf")));
    else
        useNoPrinter();
    writePortIni(port);
    keyList99({ 9201 });
    openWindow();

    Sent sent;
    QVERIFY(arquivos([&](TF_ImpressaoEtiquetaInternaGRF_Enviar& files) { sent = send(files); }));
    QVERIFY(errors_.isEmpty());
    QCOMPARE(texts(), boxes);
    QCOMPARE(shown_.last().kind, ui::Kind::Warning);
    QCOMPARE(sent.memo,
        failure + QStringLiteral(". Arquivo LOGO.GRF\n") + failure + QStringLiteral(". Arquivo MARCA.GRF"));
    QCOMPARE(sent.statuses, QStringLiteral("Falhou,Falhou"));
    QCOMPARE(sent.marks, QStringLiteral("1,1"));
    QCOMPARE(scalar("SELECT count(*) FROM velox_pcp.arquivos_grf_impressao"), QStringLiteral("0"));
}

// The log insert is refused only for LOGO.GRF, after its bytes have already gone to the plain file
// port.
void GrfTest::logFailureAfterTheFileWasSent()
{
    testDb_->refuseInserts(QStringLiteral("velox_pcp.arquivos_grf_impressao"),
        QStringLiteral("NEW.nome_arquivo = 'LOGO.GRF'"), QStringLiteral("log refused for the test"));
    const QString out = dir_.filePath(QStringLiteral("out.prn"));
    writePortIni(out);
    keyList99({ 9201 });
    openWindow();

    Sent sent;
    QVERIFY(arquivos([&](TF_ImpressaoEtiquetaInternaGRF_Enviar& files) { sent = send(files); }));
    QVERIFY(errors_.isEmpty());
    // The file went out, its log did not: both lines, failed, unmarked. The next file goes on.
    const QStringList lines = sent.memo.split(QLatin1Char('\n'));
    QVERIFY2(lines.size() == 3, qPrintable(sent.memo));
    QCOMPARE(lines[0], QStringLiteral("SUCESSO: Arquivo LOGO.GRF OK!"));
    QVERIFY2(lines[1].startsWith(QStringLiteral("FALHA: "))
            && lines[1].contains(QStringLiteral("log refused for the test"))
            && lines[1].endsWith(QStringLiteral(". Arquivo LOGO.GRF")),
        qPrintable(lines[1]));
    QCOMPARE(lines[2], QStringLiteral("SUCESSO: Arquivo MARCA.GRF OK!"));
    QCOMPARE(sent.statuses, QStringLiteral("Falhou,Enviado com sucesso!"));
    QCOMPARE(sent.marks, QStringLiteral("0,0"));
    QCOMPARE(texts(), QStringList({ kDoneWithFailures }));
    QCOMPARE(scalar("SELECT string_agg(nome_arquivo || '|' || porta_impressao, ';') FROM "
                    "velox_pcp.arquivos_grf_impressao"),
        QStringLiteral("MARCA.GRF|") + out);
    // A plain file port holds the last file sent, unchanged.
    QFile port(out);
    QVERIFY(port.open(QIODevice::ReadOnly));
    QCOMPARE(port.readAll(), kMarca);
}

// The file window draws the current file's image as the printer will: LOGO.GRF is two rows of
// 16 dots, the first eight dots of the first row and the last eight of the second black.
void GrfTest::currentFileDrawnAsPrinted()
{
    // A port must be set for the file window to open at all; nothing is sent in this test.
    writePortIni(QStringLiteral("LPT1"));
    keyList99({ 9201 });
    openWindow();
    QImage logo, marca;
    QString logoText;
    QVERIFY(arquivos([&](TF_ImpressaoEtiquetaInternaGRF_Enviar& files) {
        files.grdArquivos->setCurrentIndex(files.grdArquivos->model()->index(0, 0));
        logo = files.imgArquivo->image();
        logoText = files.lblArquivo->text();
        files.grdArquivos->setCurrentIndex(files.grdArquivos->model()->index(1, 0));
        marca = files.imgArquivo->image();
    }));
    // Size and the dark halves below match the two rows of 16 dots described above.
    QCOMPARE(logo.size(), QSize(16, 2));
    for (int x = 0; x < 16; ++x) {
        // A pixel counts as black when its grey level is below 128.
        QCOMPARE(qGray(logo.pixel(x, 0)) < 128, x < 8);
        QCOMPARE(qGray(logo.pixel(x, 1)) < 128, x >= 8);
    }
    QCOMPARE(logoText, QString::fromUtf8("R:LOGO.GRF: 16 × 2 pontos"));
    // MARCA.GRF: A5 on both rows.
    QCOMPARE(marca.size(), QSize(8, 2));
    // Bit 7 - x of 0xA5 gives dot x: for 0xA5 (10100101) dots 0, 2, 5 and 7 are black, the others
    // white.
    for (int x = 0; x < 8; ++x)
        QCOMPARE(qGray(marca.pixel(x, 1)) < 128, ((0xA5 >> (7 - x)) & 1) == 1);
    // Drawing sends and logs nothing.
    QCOMPARE(
        scalar(QStringLiteral("SELECT count(*) FROM velox_pcp.arquivos_grf_impressao")), QStringLiteral("0"));
}

// Runs every private slot of GrfTest, each between init and cleanup.
QTEST_MAIN(GrfTest)
#include "grf_test.moc"
