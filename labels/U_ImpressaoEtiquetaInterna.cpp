/*
 * Runs the internal-label print window: the user picks a production line and a schedule date, and
 * the window loads that day's schedule (one row per item and layout) and its print history. It
 * shows both in a tree whose expanded rows hold per-item history tables, and it starts the print,
 * reversal, pending-reprint, GRF upload and label-art actions on the current row. The lines go
 * from kLinesSql into lines_ and the combo box, whose index is the row into lines_. RefreshLists
 * reads schedule_ and history_ and then reloads ScheduleModel, which reads both by pointer. Child
 * windows read the current row through currentSchedule and currentLine, and read or set history
 * marks through markedHistory and setHistoryMark.
 */
#include "labels/U_ImpressaoEtiquetaInterna.h"
#include "labels/InternalLabelPrintRun.h"
#include "output/U_PortaImpressao.h"

#include "labels/U_ImpressaoEtiquetaInternaDetalhe.h"
#include "labels/U_ImpressaoEtiquetaInternaGRF.h"
#include "labels/U_ImpressaoEtiquetaInternaJustificativa.h"

#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "shell/SharedRoutines.h"
#include "shell/Text.h"
#include "shell/U_Datamodule_Library.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QUrl>

// The window that is open; the destructor resets it only while it still points to that same
// window.
TF_ImpressaoEtiquetaInterna* F_ImpressaoEtiquetaInterna = nullptr;

namespace {

// Database alias every query in this file opens on.
const QString kAlias = QStringLiteral("Data_Base");

// Key list the image upload reads its layouts from.
constexpr int kLayoutKeyList = 99;

// Production lines the session user may work on, of the companies the user may see; the lines
// of the session's current company first.
const QString kLinesSql = QStringLiteral(R"SQL(
SELECT /*PRG# 7970*/
       l.id_linha_producao,
       l.codigo_empresa,
       l.descricao,
       CASE WHEN l.codigo_empresa = velox.pkg_velox_get_empresa() THEN 1 ELSE 2 END AS campo_ordem,
       e.uf,
       e.sif,
       coalesce(p.permite_inf_par_ad_imp_eq_int, 1) AS permite_inf_par_ad_imp_eq_int,
       coalesce(l.ativar_controle_qtd_etq_int, 0) AS ativar_controle_qtd_etq_int
  FROM velox_pcp.linha_producao l
  JOIN velox_fis.empresa e ON e.codigo_empresa = l.codigo_empresa
  JOIN velox_pcp.usuario_linha_producao u ON u.id_linha_producao = l.id_linha_producao
  LEFT JOIN velox_pcp.parametros p ON p.codigo_empresa = e.codigo_empresa
 WHERE e.codigo_empresa IN (SELECT ep.codigo_empresa FROM velox.empresas_permitidas ep)
   AND l.ativa = 1
   AND u.usuario = trim(upper(session_user))
 ORDER BY campo_ordem, l.descricao
)SQL");

// The schedule of a line and date: one row per item and internal-label layout, in one pass over
// the line's items. Each item gives a row with its primary layout (a sales order's own layout
// first) and one with its secondary layout:
//   - items without a sales order show their primary row also without a layout;
//   - items of a sales order need a matching order line (one row per line), and every other row
//     needs its layout;
//   - a secondary row that would repeat the primary one column for column (same layout, no
//     internal label demanded) is left out, so identical rows appear once.
// The planned count rounds up any fraction of at least 0.001 (+0.499, then halves away from
// zero, which numeric round() does). Rows come unordered: the window sorts them (sortSchedule).
const QString kScheduleSql = QStringLiteral(R"SQL(
WITH /*PRG# 7970*/ tp AS ( -- the line's production orders of the date
  SELECT t.* FROM velox_pcp.tabela_pcp t
   WHERE t.id_linha_producao = CAST(:ID_LINHA_PRODUCAO AS numeric)
     AND t.data_programacao = CAST(:DATA_PRODUCAO AS timestamp)),
pendentes AS ( -- labels recorded and never sent, per print record (a partial index holds them)
  SELECT e.id_impressao_etiqueta_interna, count(*) AS quantidade
    FROM velox_pcp.etiqueta_interna e WHERE e.situacao_envio = 'R'
   GROUP BY e.id_impressao_etiqueta_interna),
impressas AS ( -- labels printed per item and layout, and the pending ones among them
  SELECT iei.id_item_tabela_pcp, iei.id_layout_exp, sum(iei.quantidade_emitida) AS quantidade,
         sum(CASE WHEN iei.situacao_envio = 'R' THEN iei.quantidade_emitida ELSE coalesce(pe.quantidade, 0) END)
           AS pendentes
    FROM tp
    JOIN velox_pcp.item_tabela_pcp i ON i.id_tabela_pcp = tp.id_tabela_pcp
    JOIN velox_pcp.impressao_etiqueta_interna iei ON iei.id_item_tabela_pcp = i.id_item_tabela_pcp
    LEFT JOIN pendentes pe ON pe.id_impressao_etiqueta_interna = iei.id_impressao_etiqueta_interna
   GROUP BY iei.id_item_tabela_pcp, iei.id_layout_exp),
planejadas AS ( -- planned quantity per production order
  SELECT op.id_tabela_pcp, sum(op.quantidade) AS quantidade
    FROM tp JOIN velox_pcp.ordem_producao op ON op.id_tabela_pcp = tp.id_tabela_pcp
   GROUP BY op.id_tabela_pcp)
SELECT pr.sequencial_produto, pr.codigo_produto, pr.descricao AS desc_produto,
       ov.numero_referencia_frigorifico AS contrato, ov.shipping_marks,
       pais.descricao AS desc_pais,
       CASE WHEN itp.id_ordem_venda IS NULL THEN substr(coalesce(l.descricao, itp.observacao), 1, 40)
            ELSE substr(ovi.etiqueta_interna, 1, 40) END AS observacao,
       ovi.id_ordem_venda_item,
       coalesce(ovi.layout_interna, itp.id_layout_etq_interna) AS layout_interna,
       coalesce(itp.data_etiqueta, itp.data_producao, tp.data_programacao) AS data,
       itp.id_layout_exp, itp.id_item_tabela_pcp, itp.id_idioma,
       img.descricao AS desc_imagem, substr(img.arquivo_imagem, 1, 4000) AS arquivo_imagem,
       img.descricao_arquivo_imagem,
       tp.id_tabela_pcp,
       k.id_layout AS id_layout_etq_interna,
       l.descricao AS descricao_etiqueta, itp.rastreabilidade,
       CAST(coalesce(itp.data_etiqueta, date_trunc('day', itp.data_producao))
            + coalesce(itp.dias_congelamento, 0) * interval '1 day' AS timestamp(0)) AS data_congelamento,
       tp.data_encerramento, itp.data_producao, itp.data_etiqueta, itp.data_abate,
       CASE WHEN k.primaria AND (da.exige_etiqueta_interna = 1 OR pr.exige_etiqueta_interna = 1)
             AND tp.operacao = 'P' THEN 1 ELSE 0 END AS exige_etiqueta_interna,
       imp.quantidade AS qtde_etiqueta_impressas,
       nullif(imp.pendentes, 0) AS qtde_etiqueta_pendentes,
       round(CAST(coalesce(pl.quantidade, 0)
                  * coalesce(pr.fator_rastreabilidade_desossa, 1) + 0.499 AS numeric)) AS qtde_etiqueta_prevista,
       tp.liberado,
       concat(itp.id_item_tabela_pcp, k.id_layout) AS chave
  FROM tp
  JOIN velox_pcp.item_tabela_pcp itp ON itp.id_tabela_pcp = tp.id_tabela_pcp
  LEFT JOIN velox_ven.ordem_venda ov ON ov.id_ordem_venda = itp.id_ordem_venda
  LEFT JOIN velox_ven.ordem_venda_item ovi ON ovi.id_ordem_venda = ov.id_ordem_venda
                                          AND ovi.sequencial_produto = itp.sequencial_produto
  LEFT JOIN velox_fis.pais pais ON pais.id_pais = ov.pais_destino
  LEFT JOIN velox_ven.imagem_etiqueta img ON img.id_imagem_etiqueta = ovi.id_imagem_etiqueta
  LEFT JOIN velox_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate
  LEFT JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
  CROSS JOIN LATERAL (VALUES (true, coalesce(ovi.layout_interna, itp.id_layout_etq_interna)),
                             (false, itp.id_layout_etq_interna_sec)) k (primaria, id_layout)
  LEFT JOIN velox_ven.layout_exp l ON l.id_layout_exp = k.id_layout
  LEFT JOIN impressas imp ON imp.id_item_tabela_pcp = itp.id_item_tabela_pcp
                         AND imp.id_layout_exp = k.id_layout
  LEFT JOIN planejadas pl ON pl.id_tabela_pcp = tp.id_tabela_pcp
 WHERE (itp.id_ordem_venda IS NULL AND pr.sequencial_produto IS NOT NULL
        OR ovi.id_ordem_venda_item IS NOT NULL)
   AND (l.id_layout_exp IS NOT NULL OR k.primaria AND itp.id_ordem_venda IS NULL)
   AND NOT (NOT k.primaria
            AND CAST(k.id_layout AS text)
                IS NOT DISTINCT FROM CAST(coalesce(ovi.layout_interna, itp.id_layout_etq_interna) AS text)
            AND coalesce((da.exige_etiqueta_interna = 1 OR pr.exige_etiqueta_interna = 1)
                         AND tp.operacao = 'P', false) = false)
)SQL");

// The print history of a line and date: a print run without individual labels gives one row
// with the emitted quantity, an individual label one row of its own (the outer join to the
// labels tells the two apart). The stored schedule date is compared by its date part. Rows come
// unordered: the window sorts them (sortHistory).
const QString kHistorySql = QStringLiteral(R"SQL(
SELECT /*PRG# 7970*/
       concat(CASE WHEN i.id_etiqueta_interna IS NULL THEN ie.id_item_tabela_pcp ELSE i.id_item_tabela_pcp END,
              ie.id_layout_exp) AS chave,
       CASE WHEN i.id_etiqueta_interna IS NULL THEN ie.data ELSE i.data_impressao END AS data,
       CASE WHEN i.id_etiqueta_interna IS NULL THEN ie.usuario_impressao ELSE i.user_impressao END
           AS usuario_impressao,
       CASE WHEN i.id_etiqueta_interna IS NULL THEN ie.quantidade_emitida ELSE 1 END AS quantidade_emitida,
       ie.id_item_tabela_pcp, ie.id_impressao_etiqueta_interna, ie.id_layout_exp, t.id_tabela_pcp,
       CASE WHEN i.id_etiqueta_interna IS NULL THEN ie.estacao_trabalho ELSE i.estacao_trabalho END
           AS estacao_trabalho,
       i.codigo_barra, le.numero_caixa,
       coalesce(i.id_etiqueta_interna, ie.id_impressao_etiqueta_interna) AS id_etiqueta_interna,
       CASE WHEN coalesce(i.situacao_envio, ie.situacao_envio) = 'R' THEN 1 ELSE 0 END AS pendente,
       0 AS selecionado
  FROM velox_pcp.tabela_pcp t
  JOIN velox_pcp.item_tabela_pcp itp ON itp.id_tabela_pcp = t.id_tabela_pcp
  JOIN velox_pcp.impressao_etiqueta_interna ie ON ie.id_item_tabela_pcp = itp.id_item_tabela_pcp
  LEFT JOIN velox_pcp.etiqueta_interna i ON i.id_impressao_etiqueta_interna = ie.id_impressao_etiqueta_interna
  LEFT JOIN velox_pcp.lote_entrada le ON le.id_lote_entrada = i.id_lote_entrada
 WHERE t.id_linha_producao = CAST(:id_linha_producao AS numeric)
   AND t.data_programacao >= CAST(:data_producao AS timestamp)
   AND t.data_programacao < CAST(:data_producao AS timestamp) + interval '1 day'
)SQL");

// Label art of one sales-order line, its stored file name and its content, read by
// b_ConsultaEtiquetaClick.
const QString kLabelArtSql = QStringLiteral(R"SQL(
SELECT /*PRG# 7970*/ nome_arquivo_etiqueta, arquivo_etiqueta
  FROM velox_ven.ordem_venda_item
 WHERE id_ordem_venda_item = CAST(:ID_ORDEM_VENDA_ITEM AS numeric)
)SQL");

// Key comparison as a locate does it: numbers by value, anything else by text.
bool sameKey(const QVariant& a, const QVariant& b)
{
    // A null never matches, not even another null, so locateItem with a null item id finds no row.
    if (a.isNull() || b.isNull())
        return false;
    // Example: 42 stored as an integer and 42.0 stored as a float match here, though their text
    // forms could differ.
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return formatCell(a, CellFormat::Text) == formatCell(b, CellFormat::Text);
}

} // namespace

TF_ImpressaoEtiquetaInterna::TF_ImpressaoEtiquetaInterna(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaInterna"));
    setWindowTitle(tr("Impressão Etiqueta Interna"));
    // Creates every widget and the schedule model; closeLists, connected below, uses both the
    // model and b_Imprimir, so this must come first.
    buildControls();
    // Without a window manager the maximised state alone does nothing: take the screen's area.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // The child windows are reached only through these callables; the print, reversal and GRF
    // handlers return without doing anything when one is empty.
    showPrintRun = [this] { ShowPrintRunWindow(*this); };
    showReversal = [this] { ShowReversalWindow(*this); };
    showImageUpload = [] { ShowImageUploadWindow(); };
    // A new connection (DBSync) empties the lists until the next refresh.
    if (DataModule_Library)
        connect(DataModule_Library, &TDataModule_Library::datasetsClosing, this,
            &TF_ImpressaoEtiquetaInterna::closeLists);
}

TF_ImpressaoEtiquetaInterna::~TF_ImpressaoEtiquetaInterna()
{
    // The grid and its history tables read the lists, which go before the base window does.
    delete cxGrid1;
    cxGrid1 = nullptr;
    // Another window may have taken the global since, and it is left untouched.
    if (F_ImpressaoEtiquetaInterna == this)
        F_ImpressaoEtiquetaInterna = nullptr;
}

void TF_ImpressaoEtiquetaInterna::buildControls()
{
    // Turns a member handler into a slot that runs it inside ui::guard; the slot takes no
    // arguments, so Qt drops the bool of clicked and the int of activated.
    auto guarded = [this](auto handler) {
        return [this, handler] { ui::guard([this, handler] { (this->*handler)(); }); };
    };

    addToolSeparator();
    b_Localiza = addToolButton(QStringLiteral("b_Localiza"), tr("&Localiza"), tr("Localiza"));
    b_Imprimir = addToolButton(QStringLiteral("b_Imprimir"), tr("&Imprimir"), tr("Imprimir"));
    btnEstornar
        = addToolButton(QStringLiteral("btnEstornar"), tr("&Estornar Impressão"), tr("Estornar Etiquetas"));
    btnCarregarGRF = addToolButton(
        QStringLiteral("btnCarregarGRF"), tr("&Carregar GRF"), tr("Carregar GRF para Impressora"));
    b_ImprimirPendentes = addToolButton(QStringLiteral("b_ImprimirPendentes"), tr("Imprimir &Pendentes"),
        tr("Imprimir de novo as etiquetas registradas e não impressas do item"));
    // Captions longer than the tool bar's standard button get the room they need.
    for (QToolButton* b : { b_Localiza, b_Imprimir, btnEstornar, btnCarregarGRF, b_ImprimirPendentes })
        b->setFixedWidth(std::max(
            b->width(), b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) + 16));
    connect(b_Localiza, &QToolButton::clicked, this, guarded(&TF_ImpressaoEtiquetaInterna::b_LocalizaClick));
    connect(b_Imprimir, &QToolButton::clicked, this, guarded(&TF_ImpressaoEtiquetaInterna::b_ImprimirClick));
    connect(
        btnEstornar, &QToolButton::clicked, this, guarded(&TF_ImpressaoEtiquetaInterna::btnEstornarClick));
    connect(btnCarregarGRF, &QToolButton::clicked, this,
        guarded(&TF_ImpressaoEtiquetaInterna::btnCarregarGRFClick));
    connect(b_ImprimirPendentes, &QToolButton::clicked, this,
        guarded(&TF_ImpressaoEtiquetaInterna::b_ImprimirPendentesClick));

    auto* page = new QWidget(contentArea());
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(4, 4, 4, 4);

    // line and date
    Panel1 = new QWidget(page);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(0, 0, 0, 0);
    auto* lineLabel = new QLabel(tr("Linha Produção"), Panel1);
    Combo_Empresa = new QComboBox(Panel1);
    Combo_Empresa->setObjectName(QStringLiteral("Combo_Empresa"));
    Combo_Empresa->setMinimumContentsLength(30);
    lineLabel->setBuddy(Combo_Empresa);
    auto* dateLabel = new QLabel(tr("Data Programação"), Panel1);
    cxDateEdit1 = new QDateEdit(Panel1);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxDateEdit1->setCalendarPopup(true);
    dateLabel->setBuddy(cxDateEdit1);
    top->addWidget(lineLabel);
    top->addWidget(Combo_Empresa);
    top->addSpacing(16);
    top->addWidget(dateLabel);
    top->addWidget(cxDateEdit1);
    top->addStretch(1);
    pageLayout->addWidget(Panel1);

    // activated comes only from a user choice, so only that reloads the lists.
    connect(Combo_Empresa, &QComboBox::activated, this,
        guarded(&TF_ImpressaoEtiquetaInterna::Combo_EmpresaClick));
    // currentIndexChanged also comes from changes made in code, so it only shows or hides the
    // planned column and never queries the database.
    connect(Combo_Empresa, &QComboBox::currentIndexChanged, this,
        guarded(&TF_ImpressaoEtiquetaInterna::Q_EmpresaAfterScroll));
    // Leaving the field: the edit has taken the typed date by the time editingFinished comes.
    // A calendar pop-up or another window taking the focus is not leaving it.
    cxDateEdit1->installEventFilter(this);
    connect(cxDateEdit1, &QDateEdit::editingFinished, this, [this] {
        // Enter pressed while the field keeps the focus also ends editing, and hasFocus stops the
        // reload then; only moving to another control of this window refreshes the lists.
        if (cxDateEdit1->hasFocus() || dateExitReason_ == Qt::PopupFocusReason
            || dateExitReason_ == Qt::ActiveWindowFocusReason)
            return;
        ui::guard([this] { cxDateEdit1Exit(); });
    });

    // grid and label-art button
    auto* middle = new QHBoxLayout;
    cxGrid1 = new ScheduleTreeView(page);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    // The model holds pointers to schedule_ and history_, so each replacement of those lists must
    // be followed by reload().
    scheduleModel_ = new ScheduleModel(&schedule_, &history_, this);
    scheduleModel_->setObjectName(QStringLiteral("Q_EtiquetaInterna"));
    cxGrid1->setModel(scheduleModel_);
    cxGrid1->setUniformRowHeights(false);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setAllColumnsShowFocus(true);
    cxGrid1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cxGrid1->header()->setStretchLastSection(false);
    cxGrid1->header()->setSectionsMovable(false);
    const int line = fontMetrics().height() + 8;
    scheduleModel_->setDetailMetrics(fontMetrics().height() + 4, line + 2, line, 6);
    // The history table of a schedule row is built when the row is first expanded, not when the
    // lists load.
    connect(cxGrid1, &QTreeView::expanded, this, [this](const QModelIndex& index) { showDetail(index); });
    middle->addWidget(cxGrid1, 1);

    Panel2 = new QWidget(page);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* side = new QVBoxLayout(Panel2);
    side->setContentsMargins(0, 0, 0, 0);
    b_ConsultaEtiqueta = new QToolButton(Panel2);
    b_ConsultaEtiqueta->setObjectName(QStringLiteral("b_ConsultaEtiqueta"));
    b_ConsultaEtiqueta->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b_ConsultaEtiqueta->setIconSize(QSize(24, 24));
    b_ConsultaEtiqueta->setToolTip(tr("Consulta Layout Etiqueta"));
    b_ConsultaEtiqueta->setAutoRaise(true);
    side->addWidget(b_ConsultaEtiqueta);
    side->addStretch(1);
    middle->addWidget(Panel2);
    pageLayout->addLayout(middle, 1);
    connect(b_ConsultaEtiqueta, &QToolButton::clicked, this,
        guarded(&TF_ImpressaoEtiquetaInterna::b_ConsultaEtiquetaClick));

    // selection buttons
    pnlSelecaoGrid = new QWidget(page);
    pnlSelecaoGrid->setObjectName(QStringLiteral("pnlSelecaoGrid"));
    auto* bottom = new QHBoxLayout(pnlSelecaoGrid);
    bottom->setContentsMargins(0, 0, 0, 0);
    auto pictureButton = [this](const QString& name, QStyle::StandardPixmap icon, const QString& hint) {
        auto* b = new QToolButton(pnlSelecaoGrid);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        return b;
    };
    b_SelecionarTodos = pictureButton(
        QStringLiteral("b_SelecionarTodos"), QStyle::SP_DialogApplyButton, tr("Selecionar Todos"));
    b_DesmarcarTodos = pictureButton(
        QStringLiteral("b_DesmarcarTodos"), QStyle::SP_DialogCancelButton, tr("Desmarcar Todos"));
    b_InverterSelecao = pictureButton(
        QStringLiteral("b_InverterSelecao"), QStyle::SP_BrowserReload, tr("Inverter Seleção"));
    bottom->addWidget(b_SelecionarTodos);
    bottom->addWidget(b_DesmarcarTodos);
    bottom->addWidget(b_InverterSelecao);
    bottom->addStretch(1);
    pageLayout->addWidget(pnlSelecaoGrid);
    connect(b_SelecionarTodos, &QToolButton::clicked, this,
        guarded(&TF_ImpressaoEtiquetaInterna::b_SelecionarTodosClick));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this,
        guarded(&TF_ImpressaoEtiquetaInterna::b_DesmarcarTodosClick));
    connect(b_InverterSelecao, &QToolButton::clicked, this,
        guarded(&TF_ImpressaoEtiquetaInterna::b_InverterSelecaoClick));

    // The base window's content area may already have a layout; only when it has none is one
    // created here.
    if (QLayout* area = contentArea()->layout())
        area->addWidget(page);
    else {
        auto* l = new QVBoxLayout(contentArea());
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(page);
    }

    // Print stays off until a refresh loads at least one schedule row. No line is chosen yet, so
    // currentLine gives null and updatePlannedColumn hides the planned column.
    b_Imprimir->setEnabled(false);
    updatePlannedColumn();
}

bool TF_ImpressaoEtiquetaInterna::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus-out events of the date field are recorded; every event still goes on to the base
    // filter.
    if (watched == cxDateEdit1 && event->type() == QEvent::FocusOut)
        dateExitReason_ = static_cast<QFocusEvent*>(event)->reason();
    return TF_Single_Form5::eventFilter(watched, event);
}

void TF_ImpressaoEtiquetaInterna::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring from minimised; only
    // a show made by the program runs FormShow again.
    if (!event->spontaneous())
        ui::guard([this] { FormShow(); });
}

// ---- handlers -----------------------------------------------------------------------------

void TF_ImpressaoEtiquetaInterna::FormShow()
{
    // openLines fills the combo box and selects row 0 with its signals blocked, so nothing has
    // been refreshed yet.
    openLines();
    // The line of the session's current company comes first in the list; without one the
    // first line of the list is taken.
    int row = lines_.size() > 0 ? 0 : -1;
    if (row == 0) {
        const QVariant company = GetCurrentCompany();
        for (int r = 0; r < lines_.size(); ++r)
            if (sameKey(lines_.value(r, QStringLiteral("CODIGO_EMPRESA")), company)) {
                row = r;
                break;
            }
    }
    {
        // The blocker keeps this index change from calling Q_EmpresaAfterScroll; that is called
        // explicitly right after, once.
        const QSignalBlocker block(Combo_Empresa);
        Combo_Empresa->setCurrentIndex(row);
    }
    Q_EmpresaAfterScroll();
    // The date comes from the server, so the default schedule day follows the database's clock
    // rather than the workstation's.
    cxDateEdit1->setDate(GetServerDateTime().date());
    // The lists are read for the line and date just set, before the pending warning is shown.
    RefreshLists();
    TellStationPending();
}

void TF_ImpressaoEtiquetaInterna::TellStationPending()
{
    // The warning is given once per window, even when FormShow runs again on a later show.
    if (pendingTold_)
        return;
    pendingTold_ = true;
    const QList<printrun::PendingItem> items = printrun::StationPendingLabels(GetTerminalName());
    if (items.isEmpty())
        return;
    int total = 0;
    QStringList lines;
    for (const printrun::PendingItem& item : items) {
        // Example: items with 2 and 3 pending labels give total 5 and two lines in the message.
        total += item.pendentes;
        lines << tr("Item %1 (produto %2): %3")
                     .arg(text::plainNumber(item.idItemTabelaPcp), item.codigoProduto)
                     .arg(item.pendentes);
    }
    ui::message(ui::Kind::Warning,
        tr("Esta estação tem %1 etiqueta(s) registrada(s) e não impressa(s). Imprima-as de novo "
           "(\"Imprimir Pendentes\") ou estorne-as.\n%2")
            .arg(total)
            .arg(lines.join(QLatin1Char('\n'))));
}

void TF_ImpressaoEtiquetaInterna::b_ImprimirPendentesClick()
{
    // Without a current schedule row there is nothing to reprint.
    if (!hasCurrentSchedule())
        return;
    const QVariant item = currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP"));
    const QVariant idLayout = currentSchedule(QStringLiteral("ID_LAYOUT_ETQ_INTERNA"));
    // The pending labels of this item and layout, as codes for PrintPending; an empty list only
    // informs.
    const QStringList codes = printrun::PendingLabels(item, idLayout);
    if (codes.isEmpty()) {
        ui::message(ui::Kind::Information, tr("Não há etiquetas pendentes neste item."));
        return;
    }
    const printrun::Layout layout = printrun::ReadLayout(idLayout);
    // Only a layout found with novoLayout 1 can reprint; any other pending label can only be
    // reversed.
    if (!layout.found || layout.novoLayout != 1) {
        ui::message(ui::Kind::Warning,
            tr("As etiquetas pendentes deste item só podem ser estornadas: o layout não é do novo tipo."));
        return;
    }
    const QString port = RequirePortName();
    // The run gets the current row's item and layout fields and the chosen line's company.
    printrun::Item it;
    it.idItemTabelaPcp = item;
    it.idTabelaPcp = currentSchedule(QStringLiteral("ID_TABELA_PCP"));
    it.codigoProduto = currentSchedule(QStringLiteral("CODIGO_PRODUTO")).toString();
    it.data = currentSchedule(QStringLiteral("DATA"));
    it.dataCongelamento = currentSchedule(QStringLiteral("DATA_CONGELAMENTO"));
    it.rastreabilidade = currentSchedule(QStringLiteral("RASTREABILIDADE")).toString();
    it.idIdioma = currentSchedule(QStringLiteral("ID_IDIOMA"));
    it.idLayoutExp = currentSchedule(QStringLiteral("ID_LAYOUT_EXP"));
    it.layoutInterna = currentSchedule(QStringLiteral("LAYOUT_INTERNA"));
    it.idLayoutEtqInterna = idLayout;
    it.exigeEtiquetaInterna = currentSchedule(QStringLiteral("EXIGE_ETIQUETA_INTERNA"));
    printrun::Line line;
    line.codigoEmpresa = currentLine(QStringLiteral("CODIGO_EMPRESA"));
    printrun::InternalLabelPrintRun run(std::move(it), std::move(line));
    int printed = 0;
    // Whether the reprint succeeds or throws, the lists are read again and the item is located
    // again. The grid then shows what was recorded before the error reaches ui::guard.
    try {
        printed = run.PrintPending(layout, port, codes);
    } catch (...) {
        refreshAndLocate(item);
        throw;
    }
    refreshAndLocate(item);
    ui::message(ui::Kind::Information, tr("%1 etiqueta(s) pendente(s) impressa(s) de novo.").arg(printed));
}

void TF_ImpressaoEtiquetaInterna::Combo_EmpresaClick() { RefreshLists(); }

void TF_ImpressaoEtiquetaInterna::cxDateEdit1Exit() { RefreshLists(); }

void TF_ImpressaoEtiquetaInterna::b_LocalizaClick() { RefreshLists(); }

void TF_ImpressaoEtiquetaInterna::b_ImprimirClick()
{
    if (!hasCurrentSchedule())
        return;
    // A closed production order is refused first; its release is checked only after that.
    if (!currentSchedule(QStringLiteral("DATA_ENCERRAMENTO")).isNull()) {
        ui::message(ui::Kind::Error,
            tr("A OP já está com a Produção Encerrada! Não é possível fazer "
               "impressão das etiquetas internas!"));
        ui::abortSilently();
    }
    // A null LIBERADO reads as 0 and is refused like an order that is not released.
    if (currentSchedule(QStringLiteral("LIBERADO")).toLongLong() == 0) {
        ui::message(ui::Kind::Error,
            tr("Não é possível iniciar a impressão da etiqueta interna pois a Ordem Produção (%1) "
               "ainda não foi liberada para iniciar os processos de produção!")
                .arg(formatCell(currentSchedule(QStringLiteral("ID_TABELA_PCP")), CellFormat::Text)));
        ui::abortSilently();
    }
    if (!showPrintRun)
        return;
    showPrintRun();
    // Printing can add history and change row order, so after the print window returns the lists
    // are re-read and the printed item is selected again.
    refreshAndLocate(currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP")));
}

void TF_ImpressaoEtiquetaInterna::btnEstornarClick()
{
    // The item is read before the reversal window runs; refreshAndLocate then uses it. With no
    // current row it is null and the refresh leaves row 0 current.
    const QVariant item = currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP"));
    if (!showReversal)
        return;
    try {
        showReversal();
    } catch (...) {
        // The lists are refreshed on failure too, since a reversal may have been partly recorded
        // before the error.
        refreshAndLocate(item);
        throw;
    }
    refreshAndLocate(item);
}

void TF_ImpressaoEtiquetaInterna::btnCarregarGRFClick()
{
    // The key list is emptied first, so the upload sees only this schedule's layouts.
    ClearKeyList(kLayoutKeyList);
    // When the schedule is not open it is read for the current line and date and the model is
    // reloaded; the history is left as it is.
    if (!schedule_.isOpen()) {
        schedule_ = querySchedule();
        scheduleModel_->reload();
    }
    // Every schedule row's layout, each once; rows without a layout have nothing to load.
    const int field = schedule_.fieldIndex(QStringLiteral("ID_LAYOUT_ETQ_INTERNA"));
    // Layouts are deduplicated by numeric value. Example: layouts 5, 5.0 and 7 put only 5 and 7 in
    // the key list.
    QSet<double> stored;
    for (int r = 0; field >= 0 && r < schedule_.size(); ++r) {
        const QVariant layout = schedule_.value(r, field);
        if (layout.isNull() || stored.contains(layout.toDouble()))
            continue;
        stored.insert(layout.toDouble());
        AddToKeyList(kLayoutKeyList, layout.toDouble());
    }
    if (showImageUpload)
        showImageUpload();
}

// Builds the local file name for one sales-order line's art from the line id and the stored name's
// extension. Example: 1234 with "Arte.PNG" gives "arte_etiqueta_1234.png"; "x.exe" gives
// "arte_etiqueta_1234" with no extension; a fractional id is cut to its whole part.
QString LabelArtFileName(double salesOrderItem, const QString& storedName)
{
    static const QStringList kept { QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("tif"),
        QStringLiteral("tiff") };
    QString name = QStringLiteral("arte_etiqueta_") + QString::number(qint64(salesOrderItem));
    const QString extension = QFileInfo(storedName).suffix().toLower();
    if (kept.contains(extension))
        name += QLatin1Char('.') + extension;
    return name;
}

void TF_ImpressaoEtiquetaInterna::b_ConsultaEtiquetaClick()
{
    // A null sales-order line is bound as 0.
    const QVariant item = currentSchedule(QStringLiteral("ID_ORDEM_VENDA_ITEM"));
    db::Query q(kAlias, kLabelArtSql);
    q.bindFloat(QStringLiteral("ID_ORDEM_VENDA_ITEM"), item.isNull() ? 0.0 : item.toDouble());
    q.open();
    // A line without stored art, or no such line, does nothing.
    if (q.eof())
        return;
    // The stored name is sales data: it only says that there is art and what type it is. The
    // file gets a name of our own in the user's private folder, so it can never replace a file
    // the module reads (PORT.INI, the log) nor pick the program that opens it.
    const QString name = text::fileNamePart(q.field(QStringLiteral("NOME_ARQUIVO_ETIQUETA")).toString());
    // Only the file-name part is kept; an empty name, "." or ".." is refused with a message.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        ui::message(ui::Kind::Error, tr("Nome do arquivo da etiqueta não informado!"));
        ui::abortSilently();
    }
    const QString ownName = LabelArtFileName(item.isNull() ? 0.0 : item.toDouble(), name);
    const QString path = app::privateFolder() + QLatin1Char('/') + ownName;
    // The previous copy of this art is removed first; a directory of that name is left alone.
    if (!QFileInfo(path).isDir())
        QFile::remove(path); // the art shown before, ours to replace
    app::PrivateFile file;
    // If the file cannot be created or written, the error names the full path and the file's
    // error.
    if (!file.create(ownName) || !file.write(q.field(QStringLiteral("ARQUIVO_ETIQUETA")).toByteArray()))
        throw app::Error(tr("Não foi possível gravar o arquivo %1: %2").arg(path, file.errorString()));
    file.keep();
    // The art opens in whatever program the system gives that extension, only after the file has
    // been written.
    ui::openUrl(QUrl::fromLocalFile(path));
}

void TF_ImpressaoEtiquetaInterna::b_SelecionarTodosClick() { SetSelection(1); }

void TF_ImpressaoEtiquetaInterna::b_DesmarcarTodosClick() { SetSelection(0); }

void TF_ImpressaoEtiquetaInterna::b_InverterSelecaoClick() { InvertSelection(); }

void TF_ImpressaoEtiquetaInterna::Q_EmpresaAfterScroll() { updatePlannedColumn(); }

// ---- lists --------------------------------------------------------------------------------

namespace {

// Binds the line and the date to the named parameters; the two queries use parameter names in
// different case. A null line is bound as a typed null, so the line comparison is never true and
// the query returns no rows.
void bindLineAndDate(
    db::Query& q, const QString& lineName, const QVariant& line, const QString& dateName, const QDate& date)
{
    if (line.isNull())
        q.bindNull(lineName, db::Type::Float);
    else
        q.bindFloat(lineName, line.toDouble());
    q.bindDate(dateName, date);
}

} // namespace

// By production order, then CHAVE; rows of one CHAVE (lines of one sales order, or a primary
// row that demands labels and its secondary twin) by order line, the demanding row first.
void sortSchedule(RecordList& schedule)
{
    // The true flag on EXIGE_ETIQUETA_INTERNA puts the demanding row (1) before its twin (0)
    // within one CHAVE.
    schedule.sort({ { QStringLiteral("ID_TABELA_PCP") }, { QStringLiteral("CHAVE") },
        { QStringLiteral("ID_ORDEM_VENDA_ITEM") }, { QStringLiteral("EXIGE_ETIQUETA_INTERNA"), true } });
}

// By production order, then CHAVE, the newest first (labels of one moment: the last recorded first).
void sortHistory(RecordList& history)
{
    // Within one CHAVE the newest DATA comes first, and ties are broken by the highest
    // ID_ETIQUETA_INTERNA.
    history.sort({ { QStringLiteral("ID_TABELA_PCP") }, { QStringLiteral("CHAVE") },
        { QStringLiteral("DATA"), true }, { QStringLiteral("ID_ETIQUETA_INTERNA"), true } });
}

void TF_ImpressaoEtiquetaInterna::openLines()
{
    // The query is read in full before anything changes, so a failing query leaves the old lines
    // and combo box as they were.
    db::Query q(kAlias, kLinesSql);
    q.open();
    RecordList lines;
    lines.load(q);
    // With signals blocked, clearing and refilling the combo box does not reach
    // Q_EmpresaAfterScroll; the combo box's entries keep the same order as lines_ rows, which
    // currentLine relies on.
    const QSignalBlocker block(Combo_Empresa);
    lines_ = std::move(lines);
    Combo_Empresa->clear();
    for (int r = 0; r < lines_.size(); ++r)
        Combo_Empresa->addItem(lines_.value(r, QStringLiteral("DESCRICAO")).toString());
    Combo_Empresa->setCurrentIndex(lines_.size() > 0 ? 0 : -1);
}

RecordList TF_ImpressaoEtiquetaInterna::querySchedule() const
{
    db::Query q(kAlias, kScheduleSql);
    q.setPlannedEachRun(true); // a day of a few orders and a day of many want other plans
    // With no line chosen the line binds as null and the schedule comes back empty.
    bindLineAndDate(q, QStringLiteral("ID_LINHA_PRODUCAO"), currentLine(QStringLiteral("ID_LINHA_PRODUCAO")),
        QStringLiteral("DATA_PRODUCAO"), cxDateEdit1->date());
    q.open();
    RecordList schedule;
    schedule.load(q);
    sortSchedule(schedule);
    return schedule;
}

RecordList TF_ImpressaoEtiquetaInterna::queryHistory() const
{
    db::Query q(kAlias, kHistorySql);
    q.setPlannedEachRun(true); // a day of a few orders and a day of many want other plans
    bindLineAndDate(q, QStringLiteral("id_linha_producao"), currentLine(QStringLiteral("ID_LINHA_PRODUCAO")),
        QStringLiteral("data_producao"), cxDateEdit1->date());
    q.open();
    RecordList history;
    history.load(q);
    sortHistory(history);
    return history;
}

void TF_ImpressaoEtiquetaInterna::RefreshLists()
{
    // Both lists are read before either is replaced, so the grid never pairs a new schedule
    // with an old history.
    RecordList schedule = querySchedule();
    RecordList history = queryHistory();
    schedule_ = std::move(schedule);
    history_ = std::move(history);
    // The model is reloaded only after both lists have been replaced.
    scheduleModel_->reload();
    b_Imprimir->setEnabled(schedule_.size() > 0);
    cxGrid1->setFocus();
    // Row 0 becomes current after each refresh; refreshAndLocate may then move it to an item.
    if (schedule_.size() > 0)
        setCurrentScheduleRow(0);
}

// Runs when the data module closes its datasets. lines_ and the combo box are kept; only the
// schedule and history are emptied until the next refresh.
void TF_ImpressaoEtiquetaInterna::closeLists()
{
    schedule_.clear();
    history_.clear();
    scheduleModel_->reload();
    b_Imprimir->setEnabled(false);
}

// The refresh makes row 0 current. If the item is still on the schedule, its first row becomes
// current; otherwise row 0 stays.
void TF_ImpressaoEtiquetaInterna::refreshAndLocate(const QVariant& idItemTabelaPcp)
{
    b_LocalizaClick();
    locateItem(idItemTabelaPcp);
}

void TF_ImpressaoEtiquetaInterna::updatePlannedColumn()
{
    // The planned column shows only for a line whose ATIVAR_CONTROLE_QTD_ETQ_INT is 1; no line or
    // a null value hides it.
    const bool on = currentLine(QStringLiteral("ATIVAR_CONTROLE_QTD_ETQ_INT")).toLongLong() == 1;
    cxGrid1->setColumnHidden(ScheduleModel::columnOf(QStringLiteral("QTDE_ETIQUETA_PREVISTA")), !on);
    // Columns are fitted again after the change, since showing or hiding one changes the room the
    // others get.
    cxGrid1->fitColumns();
}

void TF_ImpressaoEtiquetaInterna::showDetail(const QModelIndex& index)
{
    // Only a schedule row gets a detail table; expanding the detail itself does nothing.
    if (!index.isValid() || ScheduleModel::isDetail(index))
        return;
    // A schedule row has a single child at (0, 0) that holds its history table; a row without it
    // has no detail.
    const QModelIndex detail = scheduleModel_->index(0, 0, index);
    if (!detail.isValid())
        return;
    cxGrid1->setFirstColumnSpanned(0, index, true);
    // The table is built once per detail row; expanding the row again keeps the table already
    // there.
    if (cxGrid1->indexWidget(detail))
        return;
    const int scheduleRow = index.row();
    auto* table = new QTableView;
    table->setObjectName(QStringLiteral("cxGrid1DBTableView3"));
    // The table gets the history rows of this schedule row as they are now; historyMarksChanged
    // only refreshes their marks.
    auto* model = new HistoryTableModel(&history_, historyRowsOf(scheduleRow), table);
    model->setObjectName(QStringLiteral("Q_EtiquetaInternaItem"));
    table->setModel(model);
    connect(this, &TF_ImpressaoEtiquetaInterna::historyMarksChanged, model, &HistoryTableModel::marksChanged);
    const int line = fontMetrics().height() + 8;
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(line);
    table->horizontalHeader()->setFixedHeight(line + 2);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(HistoryTableModel::SelectedColumn, QHeaderView::Fixed);
    table->setColumnWidth(HistoryTableModel::SelectedColumn, 28);
    // The last history column is hidden.
    table->setColumnHidden(int(HistoryTableModel::columns().size()) - 1, true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Working in a history table makes its schedule row the focused one.
    connect(table, &QTableView::pressed, this, [this, scheduleRow] {
        if (currentScheduleRow() != scheduleRow)
            setCurrentScheduleRow(scheduleRow);
    });
    // The tree sizes the row by the table's own size hint, bounded by its height limits.
    table->setFixedHeight(detail.data(Qt::SizeHintRole).toSize().height());
    cxGrid1->setIndexWidget(detail, table);
}

// ---- what the child windows read ----------------------------------------------------------

int TF_ImpressaoEtiquetaInterna::currentScheduleRow() const
{
    // A current index inside a history detail maps to its schedule row.
    QModelIndex i = cxGrid1->currentIndex();
    if (ScheduleModel::isDetail(i))
        i = i.parent();
    // An index beyond schedule_ gives -1 as well as no index at all.
    if (!i.isValid() || i.row() >= schedule_.size())
        return -1;
    return i.row();
}

void TF_ImpressaoEtiquetaInterna::setCurrentScheduleRow(int row)
{
    const QModelIndex index = scheduleModel_->index(row, 0);
    cxGrid1->setCurrentIndex(index);
    cxGrid1->scrollTo(index);
}

QVariant TF_ImpressaoEtiquetaInterna::currentSchedule(const QString& field) const
{
    const int row = currentScheduleRow();
    // With no current row, a field missing from an open schedule throws. A misspelt field name
    // therefore fails even when nothing is selected; a known field gives null.
    if (row < 0) {
        if (schedule_.isOpen() && schedule_.fieldIndex(field) < 0)
            throw app::Error(tr("Campo %1 não encontrado!").arg(field));
        return {};
    }
    return schedule_.value(row, field);
}

QVariant TF_ImpressaoEtiquetaInterna::currentLine(const QString& field) const
{
    // The combo box's index is the row into lines_; -1 or an index past the list gives null.
    const int row = Combo_Empresa ? Combo_Empresa->currentIndex() : -1;
    if (row < 0 || row >= lines_.size())
        return {};
    return lines_.value(row, field);
}

// Collects every history row whose SELECIONADO is 1, across all schedule rows. Each entry keeps
// its row index for setHistoryMark, and its fields are keyed by upper-case name.
std::vector<HistoryRow> TF_ImpressaoEtiquetaInterna::markedHistory() const
{
    std::vector<HistoryRow> out;
    const int mark = history_.fieldIndex(QStringLiteral("SELECIONADO"));
    if (mark < 0)
        return out;
    const QStringList& names = history_.fieldNames();
    for (int r = 0; r < history_.size(); ++r) {
        if (history_.value(r, mark).toLongLong() != 1)
            continue;
        HistoryRow row;
        row.row = r;
        for (int f = 0; f < names.size(); ++f)
            row.fields.insert(names[f].toUpper(), history_.value(r, f));
        out.push_back(std::move(row));
    }
    return out;
}

void TF_ImpressaoEtiquetaInterna::setHistoryMark(int row, int value)
{
    const int mark = history_.fieldIndex(QStringLiteral("SELECIONADO"));
    // A row out of range, or a history without SELECIONADO, changes nothing and emits nothing.
    if (mark < 0 || row < 0 || row >= history_.size())
        return;
    history_.setValue(row, mark, qlonglong(value));
    // Open history tables listen to this signal and repaint their marks.
    Q_EMIT historyMarksChanged();
}

void TF_ImpressaoEtiquetaInterna::SetSelection(int value)
{
    // Only the history rows of the current schedule row are marked; rows of other items keep their
    // marks.
    const int row = currentScheduleRow();
    const int mark = history_.fieldIndex(QStringLiteral("SELECIONADO"));
    if (row < 0 || mark < 0)
        return;
    for (int h : historyRowsOf(row))
        history_.setValue(h, mark, qlonglong(value));
    Q_EMIT historyMarksChanged();
    // The current row is set again after the marks change.
    setCurrentScheduleRow(row);
}

void TF_ImpressaoEtiquetaInterna::InvertSelection()
{
    const int row = currentScheduleRow();
    const int mark = history_.fieldIndex(QStringLiteral("SELECIONADO"));
    if (row < 0 || mark < 0)
        return;
    for (int h : historyRowsOf(row))
        history_.setValue(h, mark, qlonglong(history_.value(h, mark).toLongLong() == 0 ? 1 : 0));
    Q_EMIT historyMarksChanged();
    setCurrentScheduleRow(row);
}

bool TF_ImpressaoEtiquetaInterna::locateItem(const QVariant& idItemTabelaPcp)
{
    const int field = schedule_.fieldIndex(QStringLiteral("ID_ITEM_TABELA_PCP"));
    // The first matching row wins; an item has one row per layout, so the item's first row becomes
    // current.
    for (int r = 0; field >= 0 && r < schedule_.size(); ++r)
        if (sameKey(schedule_.value(r, field), idItemTabelaPcp)) {
            setCurrentScheduleRow(r);
            return true;
        }
    // When nothing matches, the current row stays where it was.
    return false;
}
