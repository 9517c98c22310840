/*
 * Keeps the chosen printer port in PORT.INI in the current directory, as a single line "[PORTA] "
 * followed by the name in the ANSI encoding. ReadPortName and PortNameFromIni read that line back,
 * and RequirePortName stops the caller when the file is missing. The dialog fills its editable
 * combo from the file each time it is shown programmatically. On OK it writes the typed or picked
 * name back with WritePortName.
 */
#include "output/U_PortaImpressao.h"

#include "shell/Text.h"

#include "output/PrinterTransport.h"
#include "platform/Errors.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString notSelected()
{
    return QCoreApplication::translate("PortaImpressao", "A porta de impressão não foi selecionada!");
}

// message: one of the texts below, with the file's name and the error.
[[noreturn]] void ioError(const char* message, const QFile& file)
{
    throw app::Error(QCoreApplication::translate("PortaImpressao", message).arg(file.fileName(), file.errorString()));
}
// QT_TRANSLATE_NOOP only marks these texts for translation; ioError translates them when it
// throws.
const char* const kReadError = QT_TRANSLATE_NOOP("PortaImpressao", "Erro de entrada/saída ao ler o arquivo %1: %2");
const char* const kRemoveError = QT_TRANSLATE_NOOP("PortaImpressao", "Erro de entrada/saída ao apagar o arquivo %1: %2");
const char* const kCreateError = QT_TRANSLATE_NOOP("PortaImpressao", "Erro de entrada/saída ao criar o arquivo %1: %2");

} // namespace

QString PortIniPath() { return QDir::current().filePath(QStringLiteral("PORT.INI")); }

// Only the bytes up to the first CR or LF count, and mid(7) drops the 7-byte "[PORTA]" prefix. For
// example, "[PORTA] COM1\r\n" gives " COM1", which trims to "COM1". A line shorter than 7 bytes
// gives an empty name.
QString PortNameFromIni(const QByteArray& content)
{
    qsizetype end = 0;
    while (end < content.size() && content.at(end) != '\r' && content.at(end) != '\n')
        ++end;
    return text::trimBlanks(output::fromAnsi(content.left(end).mid(7)));
}

// The result is nullopt only when the file does not exist; an existing empty file gives an empty
// string.
std::optional<QString> ReadPortName()
{
    QFile file(PortIniPath());
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        ioError(kReadError, file);
    QByteArray line;
    char c;
    // Reading stops at the first line end, so later lines of the file are never read.
    while (file.getChar(&c) && c != '\r' && c != '\n')
        line.append(c);
    // getChar also returns false at end of file, so error() is what tells a read failure apart
    // from a short file.
    if (file.error() != QFileDevice::NoError)
        ioError(kReadError, file);
    return PortNameFromIni(line);
}

// An empty name read from an existing file passes through unchanged; only a missing file shows the
// box.
QString RequirePortName()
{
    auto port = ReadPortName();
    if (!port) {
        ui::message(ui::Kind::Error, notSelected(), ui::Buttons::Ok);
        ui::abortSilently();
    }
    return *port;
}

void WritePortName(const QString& port)
{
    QFile file(PortIniPath());
    if (file.exists() && !file.remove())
        ioError(kRemoveError, file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ioError(kCreateError, file);
    const QByteArray content = "[PORTA] " + output::toAnsi(port);
    const bool written = file.write(content) == content.size() && file.flush();
    // The error text is taken before close(), so the message describes the failed write or flush.
    const QString writeError = file.errorString();
    file.close();
    if (!written)
        throw app::Error(QCoreApplication::translate("PortaImpressao", "Erro de entrada/saída ao gravar o arquivo %1: %2")
                             .arg(file.fileName(), writeError));
}

TF_PortaImpressao::TF_PortaImpressao(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_PortaImpressao"));
    setWindowTitle(tr("Porta Impressão"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);

    b_OK = addToolButton(
        QStringLiteral("b_OK"), tr("&OK"), tr("Confirma a Porta de Impressão"));
    QFont bold = b_OK->font();
    bold.setBold(true);
    b_OK->setFont(bold);
    QPalette navy = b_OK->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    b_OK->setPalette(navy);
    connect(b_OK, &QToolButton::clicked, this, [this] { ui::guard([this] { b_OKClick(); }); });

    GroupBox1 = new QGroupBox(tr("Porta"), contentArea());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Typed names are used as the current text but are never added to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({ QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
        QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("COM1"),
        QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4") });
    // The combo starts with no selection and no text, so with no PORT.INI an OK without typing
    // shows the not-selected box.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());

    auto* group = new QHBoxLayout(GroupBox1);
    group->addWidget(ComboBox1);
    // If the content area already has a layout, the group box is added to it; otherwise a vertical
    // layout with a trailing stretch is created.
    auto* area = contentArea()->layout() ? nullptr : new QVBoxLayout(contentArea());
    if (area) {
        area->addWidget(GroupBox1);
        area->addStretch();
    } else {
        contentArea()->layout()->addWidget(GroupBox1);
    }
    resize(402, 196);
}

void TF_PortaImpressao::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    // Spontaneous show events, which come from the window system, skip FormShow, so the file is
    // reread only on programmatic shows.
    if (!event->spontaneous())
        ui::guard([this] { FormShow(); });
}

void TF_PortaImpressao::FormShow()
{
    if (auto port = ReadPortName())
        ComboBox1->setEditText(*port);
}

void TF_PortaImpressao::b_OKClick()
{
    if (ComboBox1->currentText().isEmpty()) {
        ui::message(ui::Kind::Error, notSelected(), ui::Buttons::Ok);
        ui::abortSilently();
    }
    WritePortName(ComboBox1->currentText());
    accept();
}
