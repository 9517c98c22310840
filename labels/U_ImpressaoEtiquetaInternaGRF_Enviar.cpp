/*
 * Lists the files of the marked packages, draws the current one, and sends the marked files to the
 * port the package window chose. The rows are the package window's Q_GrfItem, which must already
 * be open, so the marks and statuses changed here stay in that model. Each send reads the stored
 * file and writes it whole under the port lock. It then clears the row's mark, sets the row's
 * status and records the send in arquivos_grf_impressao. Failures go to Memo1 and are counted in
 * failures_, which picks the closing message.
 */
#include "labels/U_ImpressaoEtiquetaInternaGRF_Enviar.h"

#include "labels/LabelPreviewPane.h"
#include "output/ZplRenderer.h"

#include "generator/GeneratorPool.h"

#include "labels/U_ImpressaoEtiquetaInternaGRF.h"
#include "output/PrinterTransport.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "shell/SharedRoutines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kAlias = QStringLiteral("Data_Base");
const QString kMark = QStringLiteral("SELECIONADO");

const QString kArqGrf = QStringLiteral("SELECT /*PRG# 7970*/ a.arquivo\n"
                                       "  FROM velox_pcp.arquivos_grf a\n"
                                       " WHERE a.id_arquivos_grf = :ID_ARQUIVOS_GRF");

// The server supplies the id from the sequence, the time to whole seconds, and the session user
// trimmed and upper-cased. sendFile binds the other values.
const QString kLogBlock = QStringLiteral(
    "INSERT /*PRG# 7970*/ INTO velox_pcp.arquivos_grf_impressao\n"
    "  (id_arquivos_grf_impressao, id_arquivos_grf, descricao_pacote, nome_arquivo,\n"
    "   data_impressao, usuario_impressao, estacao_trabalho, porta_impressao)\n"
    "VALUES (nextval('velox_pcp.sq_arquivos_grf_impressao'), :id_arquivos_grf, :descricao_pacote,\n"
    "        :nome_arquivo, localtimestamp(0), trim(upper(session_user)), :estacao_trabalho,\n"
    "        :porta_impressao)");

// The text a silent abort leaves in the log, as the platform's abort names itself.
QString abortText() { return TF_ImpressaoEtiquetaInternaGRF_Enviar::tr("Operation aborted"); }

// The stored image exactly as kept: text as UTF-8, a byte column as its bytes.
QByteArray imageBytes(const db::Field& field)
{
    // A byte column is returned as its bytes; a value of any other type is taken as text and
    // encoded as UTF-8.
    if (field.value().typeId() == QMetaType::QByteArray)
        return field.toByteArray();
    return field.toString().toUtf8();
}

} // namespace

// Q_GrfItem is borrowed from the owner, which is also the parent, so the model lives at least as
// long as this window.
TF_ImpressaoEtiquetaInternaGRF_Enviar::TF_ImpressaoEtiquetaInternaGRF_Enviar(
    TF_ImpressaoEtiquetaInternaGRF* owner)
    : TF_Single_Form5(owner)
    , Q_GrfItem(owner->Q_GrfItem)
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaGRF_Enviar"));
    setWindowTitle(tr("Selecionar Arquivos"));
    resize(720, 480);

    btnConfirmar
        = addToolButton(QStringLiteral("btnConfirmar"), tr("&Enviar"), tr("Envia .GRF para a Impressora"));
    placeBeforeSair({ btnConfirmar });
    connect(
        btnConfirmar, &QToolButton::clicked, this, [this] { ui::guard([this] { btnConfirmarClick(); }); });

    grdArquivos = new QTableView(contentArea());
    grdArquivos->setObjectName(QStringLiteral("grdArquivos"));
    grdArquivos->setModel(Q_GrfItem);
    grdArquivos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdArquivos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdArquivos->verticalHeader()->hide();
    grdArquivos->horizontalHeader()->setStretchLastSection(true);

    Memo1 = new QPlainTextEdit(contentArea());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(140);

    auto* layout = qobject_cast<QVBoxLayout*>(contentArea()->layout());
    if (!layout) {
        layout = new QVBoxLayout(contentArea());
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The current file beside the list, as the printer will draw it.
    auto* row = new QHBoxLayout;
    // The list takes three parts of the width and the image column two.
    row->addWidget(grdArquivos, 3);
    auto* imageColumn = new QVBoxLayout;
    imgArquivo = new LabelPicture(contentArea());
    imgArquivo->setObjectName(QStringLiteral("imgArquivo"));
    lblArquivo = new QLabel(contentArea());
    lblArquivo->setObjectName(QStringLiteral("lblArquivo"));
    lblArquivo->setWordWrap(true);
    imageColumn->addWidget(imgArquivo, 1);
    imageColumn->addWidget(lblArquivo);
    row->addLayout(imageColumn, 2);
    layout->addLayout(row, 1);
    layout->addWidget(Memo1);
    // The picture is redrawn only when the current row changes, and each redraw reads the file
    // again from the database.
    connect(grdArquivos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { ui::guard([this] { ShowCurrentImage(); }); });
}

void TF_ImpressaoEtiquetaInternaGRF_Enviar::ShowCurrentImage()
{
    // A row outside the model, such as -1 when there is no current row, leaves the picture empty
    // and the text blank.
    const int row = grdArquivos->currentIndex().row();
    QImage picture;
    QStringList text;
    if (row >= 0 && row < Q_GrfItem->count()) {
        db::Query arqGrf(kAlias, kArqGrf);
        arqGrf.bindInt(QStringLiteral("ID_ARQUIVOS_GRF"),
            Q_GrfItem->value(row, QStringLiteral("ID_ARQUIVOS_GRF")).toLongLong());
        arqGrf.open();
        zpl::ZplImageStore store;
        // A file id that returns no row leaves the store empty, which ends in the "no image" text.
        if (arqGrf.rowCount() > 0)
            store.load(imageBytes(arqGrf.field(0)));
        // Each stored image side by side, black dots on white.
        int width = 0, height = 0;
        for (const QString& name : store.names()) {
            const QImage* img = store.find(name);
            // Images sit side by side with 8 pixels between them, and the tallest sets the height.
            // Example: 100×50 and 60×80 give a picture of 100+8+60 = 168 by 80.
            width += img->width() + (width ? 8 : 0);
            height = std::max(height, img->height());
            text << tr("%1: %2 × %3 pontos").arg(name).arg(img->width()).arg(img->height());
        }
        if (width > 0) {
            picture = QImage(width, height, QImage::Format_RGB32);
            picture.fill(Qt::white);
            QPainter p(&picture);
            int x = 0;
            for (const QString& name : store.names()) {
                const QImage img = store.find(name)->convertToFormat(QImage::Format_RGB32);
                p.drawImage(x, 0, img);
                x += img.width() + 8;
            }
        } else {
            text << tr("O arquivo não tem imagem que a impressora desenhe.");
        }
    }
    imgArquivo->setImage(picture);
    lblArquivo->setText(text.join(QLatin1Char('\n')));
}

void TF_ImpressaoEtiquetaInternaGRF_Enviar::btnConfirmarClick()
{
    Memo1->clear();

    // The loop stops at the first marked row. With none marked, the warning and abortSilently end
    // the click before anything is sent.
    bool anyMarked = false;
    for (int r = 0; r < Q_GrfItem->count() && !anyMarked; ++r)
        anyMarked = Q_GrfItem->value(r, kMark).toInt() == 1;
    if (!anyMarked) {
        ui::message(
            ui::Kind::Warning, tr("É Necessário selecionar ao menos um arquivo!"), ui::Buttons::Ok, {}, this);
        ui::abortSilently();
    }

    const QString terminal = GetTerminalName();
    // Counted afresh on each click, so only this click's failures choose the final message.
    failures_ = 0;
    for (int r = 0; r < Q_GrfItem->count(); ++r) {
        if (Q_GrfItem->value(r, kMark).toInt() != 1)
            continue;
        const QString name = Q_GrfItem->value(r, QStringLiteral("NOME_ARQUIVO")).toString();
        // Each file runs in its own try, so one failure is logged and the loop goes on with the
        // next marked row.
        try {
            sendFile(r, terminal);
        } catch (const app::SilentAbort&) {
            // A silent abort carries no message of its own, so the log line uses abortText
            // instead.
            fail(r, tr("FALHA: %1. Arquivo %2").arg(abortText(), name));
        } catch (const std::exception& e) {
            // One log line per event: a server message may run over several lines.
            fail(r, tr("FALHA: %1. Arquivo %2").arg(app::messageOf(e).simplified(), name));
        }
    }

    if (Q_GrfItem->count() > 0)
        grdArquivos->setCurrentIndex(Q_GrfItem->index(0, 0));
    if (failures_ == 0)
        ui::message(ui::Kind::Information, tr("Procedimento de Envio concluído!"), ui::Buttons::Ok, {}, this);
    else
        ui::message(ui::Kind::Warning,
            tr("Procedimento de Envio concluído com falhas, verifique e tente novamente!"), ui::Buttons::Ok,
            {}, this);
}

void TF_ImpressaoEtiquetaInternaGRF_Enviar::sendFile(int row, const QString& terminal)
{
    const QString name = Q_GrfItem->value(row, QStringLiteral("NOME_ARQUIVO")).toString();

    // Checked once per marked row. With a GENERIC port, each marked file shows this message and is
    // logged as failed through the caller's catch.
    if (sPorta == QLatin1String("GENERIC")) {
        ui::message(ui::Kind::Error, tr("Porta inválida! (%1)").arg(sPorta), ui::Buttons::Ok, {}, this);
        ui::abortSilently();
    }

    db::Query arqGrf(kAlias, kArqGrf);
    arqGrf.bindInt(QStringLiteral("ID_ARQUIVOS_GRF"),
        Q_GrfItem->value(row, QStringLiteral("ID_ARQUIVOS_GRF")).toLongLong());
    arqGrf.open();
    // A file id with no row sends empty content.
    const QByteArray content = arqGrf.rowCount() > 0 ? imageBytes(arqGrf.field(0)) : QByteArray();
    {
        // The image goes whole between the labels of other writers to the same printer.
        const PortLockHolder portLock;
        // Closed when this block leaves, also after a failed write.
        std::unique_ptr<output::PortTarget> target
            = output::selectPortTarget(sPorta, output::PortUse::ImageUpload);
        // A target that cannot be selected or opened fails the row without an exception, and the
        // caller's loop continues.
        if (!target || !target->open()) {
            fail(row, tr("FALHA: Acesso Negado. Arquivo %1").arg(name));
            return;
        }
        // A failed write or close throws to the caller's catch, which logs the row as failed.
        if (!target->writeBytes(content))
            throw app::Error(output::writeFailedMessage());
        if (!target->close())
            throw app::Error(output::closeFailedMessage());
    }

    Memo1->appendPlainText(tr("SUCESSO: Arquivo %1 OK!").arg(name));
    // Clearing the mark makes another "&Enviar" skip a file already sent, while failed rows keep
    // their mark for a retry.
    Q_GrfItem->setValue(row, kMark, 0);
    Q_GrfItem->setValue(row, QStringLiteral("STATUS"), tr("Enviado com sucesso!"));

    db::Database* database = &db::Database::require(kAlias);
    // The log row is written only after the printer has taken the whole file.
    database->atomically([&] {
        db::Query log(*database, kLogBlock);
        log.bindInt(QStringLiteral("id_arquivos_grf"),
            Q_GrfItem->value(row, QStringLiteral("ID_ARQUIVOS_GRF")).toLongLong());
        log.bindText(QStringLiteral("descricao_pacote"),
            Q_GrfItem->value(row, QStringLiteral("DESCRICAO_PACOTE")).toString());
        log.bindText(QStringLiteral("nome_arquivo"), name);
        log.bindText(QStringLiteral("estacao_trabalho"), terminal);
        log.bindText(QStringLiteral("porta_impressao"), sPorta);
        log.exec();
    });
}

void TF_ImpressaoEtiquetaInternaGRF_Enviar::fail(int row, const QString& logLine)
{
    // The row's mark is left as it is, so the file is sent again on the next "&Enviar".
    Memo1->appendPlainText(logLine);
    Q_GrfItem->setValue(row, QStringLiteral("STATUS"), tr("Falhou"));
    ++failures_;
}
