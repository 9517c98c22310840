#include "labels/U_ImpressaoEtiquetaInternaDetalhe.h"

#include "labels/U_ImpressaoEtiquetaInterna.h"
#include "output/PrinterTransport.h"
#include "output/U_EtiquetaZPL.h"
#include "output/U_FormatacaoLayout.h"
#include "output/U_PortaImpressao.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "shell/SharedRoutines.h"
#include "shell/Text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

#include <climits>
#include <cmath>

namespace {

const QString kAlias = QStringLiteral("Data_Base");

// Parameters the run supplies itself; every other parameter of the layout's statement is an
// additional parameter the user types.
const QStringList kKnownParameters = {
    QStringLiteral("EMPRESA"),
    QStringLiteral("REPRESENTANTE"),
    QStringLiteral("ID_IDIOMA"),
    QStringLiteral("DATA"),
    QStringLiteral("DATA_CONGELAMENTO"),
    QStringLiteral("RASTREABILIDADE"),
    QStringLiteral("ORDEM_PRODUCAO"),
    QStringLiteral("CODIGO_PRODUTO"),
    QStringLiteral("ID_TABELA_PCP"),
    QStringLiteral("ID_ITEM_TABELA_PCP"),
    QStringLiteral("CODIGO_BARRA"),
};

const QString kItemParameter = QStringLiteral("ID_ITEM_TABELA_PCP");
const QString kAttention = QStringLiteral("Atenção");

constexpr int kParameterWidth = 80; // PARAMETRO and VALOR are fixed-width texts
constexpr int kColumnParametro = 0;
constexpr int kColumnValor = 1;

// The fields of the main window's rows the run reads.
const QStringList kScheduleFields = {
    QStringLiteral("ID_ITEM_TABELA_PCP"),
    QStringLiteral("ID_TABELA_PCP"),
    QStringLiteral("CODIGO_PRODUTO"),
    QStringLiteral("DATA"),
    QStringLiteral("DATA_CONGELAMENTO"),
    QStringLiteral("RASTREABILIDADE"),
    QStringLiteral("ID_IDIOMA"),
    QStringLiteral("ID_LAYOUT_EXP"),
    QStringLiteral("LAYOUT_INTERNA"),
    QStringLiteral("ID_LAYOUT_ETQ_INTERNA"),
    QStringLiteral("EXIGE_ETIQUETA_INTERNA"),
    QStringLiteral("ARQUIVO_IMAGEM"),
    QStringLiteral("DESCRICAO_ARQUIVO_IMAGEM"),
    QStringLiteral("QTDE_ETIQUETA_IMPRESSAS"),
    QStringLiteral("QTDE_ETIQUETA_PREVISTA"),
};
const QStringList kLineFields = {
    QStringLiteral("CODIGO_EMPRESA"),
    QStringLiteral("PERMITE_INF_PAR_AD_IMP_EQ_INT"),
    QStringLiteral("ATIVAR_CONTROLE_QTD_ETQ_INT"),
};

bool isEmptyValue(const QVariant& v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

// A numeric flag or id that is 0 or empty.
bool isZeroOrEmpty(const QVariant& v) { return isEmptyValue(v) || v.toDouble() == 0; }

bool isOne(const QVariant& v) { return !isEmptyValue(v) && v.toDouble() == 1; }

int wholeNumber(const QVariant& v)
{
    if (isEmptyValue(v))
        return 0;
    return int(std::llround(v.toDouble()));
}

// Fixed-width texts lose their trailing blanks when read.
QString fieldText(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.left(e);
}

// The VALOR editor: a line edit of the column's width.
class ValueDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(kParameterWidth);
        return editor;
    }
};

// The parameter grid; it can hand over the value still in its editor.
class ParameterGrid : public QTableView {
public:
    using QTableView::QTableView;
    void commitEditor()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

// The gauge of a run of individually identified labels: shown for the run, hidden again on
// every way out of it.
class RunGauge {
public:
    RunGauge(QProgressBar* bar, QLabel* caption, int quantity)
        : bar_(bar)
        , caption_(caption)
    {
        bar_->setMaximum(quantity);
        bar_->setValue(0);
        bar_->show();
        caption_->show();
    }
    ~RunGauge()
    {
        bar_->hide();
        caption_->hide();
    }
    RunGauge(const RunGauge&) = delete;
    RunGauge& operator=(const RunGauge&) = delete;

    void labelDone(int n)
    {
        bar_->setValue(n);
        bar_->repaint();
    }

private:
    QProgressBar* bar_;
    QLabel* caption_;
};

} // namespace

static db::Database& dataBase() { return db::Database::require(kAlias); }

// ---- recording a label ------------------------------------------------------------------------

InternalLabelCode RecordInternalLabel(db::Database& database, const QVariant& idItemTabelaPcp,
    const QString& codigoProduto, double idImpressaoEtiquetaInterna, const QString& estacaoTrabalho,
    const std::function<void(const InternalLabelCode&)>& produce)
{
    const double item = idItemTabelaPcp.toDouble();
    InternalLabelCode code;
    database.atomically([&] {
        // The item's schedule row is the lock: a second run for the same item waits here until
        // this label's row is committed, and then sees it.
        db::Query lock(database,
            QStringLiteral(
                "SELECT /*PRG# 7970*/ 1 FROM velox_pcp.item_tabela_pcp "
                "WHERE id_item_tabela_pcp = CAST(:ID_ITEM_TABELA_PCP AS numeric) FOR NO KEY UPDATE"));
        lock.bindFloat(QStringLiteral("ID_ITEM_TABELA_PCP"), item);
        lock.open();

        // Q_CodBarra: lpad pads on the left and cuts longer values to their leftmost characters.
        db::Query q(database,
            QStringLiteral(
                "SELECT /*PRG# 7970*/ s.sequencial, "
                "       lpad(CAST(trim_scale(CAST(:ID_ITEM_TABELA_PCP AS numeric)) AS text), 10, '0') "
                "       || lpad(CAST(:CODIGO_PRODUTO AS text), 8, '0') "
                "       || lpad(CAST(trim_scale(s.sequencial) AS text), 4, '0') AS codigo_barra "
                "  FROM (SELECT coalesce(max(e.sequencial), 0) + 1 AS sequencial "
                "          FROM velox_pcp.etiqueta_interna e "
                "         WHERE e.id_item_tabela_pcp = CAST(:ID_ITEM_TABELA_PCP AS numeric)) s"));
        q.bindFloat(QStringLiteral("ID_ITEM_TABELA_PCP"), item);
        q.bindText(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
        q.open();
        code.sequencial = q.field(QStringLiteral("SEQUENCIAL")).toLongLong();
        code.codigoBarra = q.field(QStringLiteral("CODIGO_BARRA")).toString();

        if (produce)
            produce(code);

        db::Query insert(database,
            QStringLiteral(
                "INSERT /*PRG# 7970*/ INTO velox_pcp.etiqueta_interna "
                "  (id_etiqueta_interna, id_item_tabela_pcp, codigo_barra, data_impressao, user_impressao, "
                "   estacao_trabalho, id_impressao_etiqueta_interna, sequencial) "
                "VALUES (nextval('velox_pcp.sq_etiqueta_interna'), CAST(:ID_ITEM_TABELA_PCP AS numeric), "
                "        :CODIGO_BARRA, localtimestamp(0), trim(upper(session_user)), :ESTACAO_TRABALHO, "
                "        CAST(:ID_IMPRESSAO_ETIQUETA_INTERNA AS numeric), CAST(:SEQUENCIAL AS numeric))"));
        insert.bindFloat(QStringLiteral("ID_ITEM_TABELA_PCP"), item);
        insert.bindText(QStringLiteral("CODIGO_BARRA"), code.codigoBarra);
        insert.bindText(QStringLiteral("ESTACAO_TRABALHO"), estacaoTrabalho);
        insert.bindFloat(QStringLiteral("ID_IMPRESSAO_ETIQUETA_INTERNA"), idImpressaoEtiquetaInterna);
        insert.bindInt(QStringLiteral("SEQUENCIAL"), code.sequencial);
        insert.exec();
    });
    return code;
}

// ---- the window -------------------------------------------------------------------------------

TF_ImpressaoEtiquetaInternaDetalhe::TF_ImpressaoEtiquetaInternaDetalhe(
    TF_ImpressaoEtiquetaInterna* mainWindow, QWidget* parent)
    : TF_Single_Form5(parent)
    , main_(mainWindow ? mainWindow : F_ImpressaoEtiquetaInterna)
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaDetalhe"));
    setWindowTitle(QStringLiteral("Impressão Etiqueta Interna Detalhe"));
    buildControls();
    resize(709, 443);
    F_PortaImpressao = new TF_PortaImpressao(this);
}

TF_ImpressaoEtiquetaInternaDetalhe::~TF_ImpressaoEtiquetaInternaDetalhe()
{
    delete F_PortaImpressao;
    F_PortaImpressao = nullptr;
}

void TF_ImpressaoEtiquetaInternaDetalhe::buildControls()
{
    b_executa = addToolButton(
        QStringLiteral("b_executa"), QStringLiteral("&Etiquetas"), QStringLiteral("Imprime a Etiqueta"));
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("&Porta"),
        QStringLiteral("Seleciona a porta de impressão"));
    connect(b_executa, &QToolButton::clicked, this, [this] { ui::guard([this] { b_executaClick(); }); });
    connect(
        SpeedButton1, &QToolButton::clicked, this, [this] { ui::guard([this] { SpeedButton1Click(); }); });

    auto* page = contentArea();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);

    auto* quantityRow = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("Quantidade Etiquetas"), page);
    Label2->setObjectName(QStringLiteral("Label2"));
    ed_quantidade = new QSpinBox(page);
    ed_quantidade->setObjectName(QStringLiteral("ed_quantidade"));
    ed_quantidade->setRange(INT_MIN, INT_MAX);
    ed_quantidade->setValue(0);
    Label2->setBuddy(ed_quantidade);
    quantityRow->addWidget(Label2);
    quantityRow->addWidget(ed_quantidade);
    quantityRow->addStretch();
    layout->addLayout(quantityRow);

    lblEtiquetas = new QLabel(QStringLiteral("Gerando Etiquetas"), page);
    lblEtiquetas->setObjectName(QStringLiteral("lblEtiquetas"));
    lblEtiquetas->hide();
    layout->addWidget(lblEtiquetas);
    pgEtiqueta = new QProgressBar(page);
    pgEtiqueta->setObjectName(QStringLiteral("pgEtiqueta"));
    pgEtiqueta->setMinimum(0);
    pgEtiqueta->setValue(0);
    pgEtiqueta->hide();
    layout->addWidget(pgEtiqueta);
    layout->addStretch();

    grbParametros = new QGroupBox(QStringLiteral("Parâmetros Adicionais"), page);
    grbParametros->setObjectName(QStringLiteral("grbParametros"));
    auto* group = new QVBoxLayout(grbParametros);
    Q_ParametrosAdicionais = new QStandardItemModel(0, 2, this);
    Q_ParametrosAdicionais->setObjectName(QStringLiteral("Q_ParametrosAdicionais"));
    Q_ParametrosAdicionais->setHorizontalHeaderLabels(
        { QStringLiteral("Parâmetro"), QStringLiteral("Valor") });
    auto* grid = new ParameterGrid(grbParametros);
    grdParametros = grid;
    grdParametros->setObjectName(QStringLiteral("grdParametros"));
    grdParametros->setModel(Q_ParametrosAdicionais);
    grdParametros->setItemDelegateForColumn(kColumnValor, new ValueDelegate(grdParametros));
    grdParametros->setSelectionMode(QAbstractItemView::SingleSelection);
    grdParametros->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdParametros->verticalHeader()->hide();
    grdParametros->horizontalHeader()->setStretchLastSection(true);
    grdParametros->setColumnWidth(kColumnParametro, 250);
    group->addWidget(grdParametros);
    layout->addWidget(grbParametros);
}

void TF_ImpressaoEtiquetaInternaDetalhe::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    if (!event->spontaneous())
        ui::guard([this] { FormShow(); });
}

void TF_ImpressaoEtiquetaInternaDetalhe::readItem()
{
    row_.clear();
    line_.clear();
    if (!main_)
        return;
    if (main_->hasCurrentSchedule())
        for (const QString& f : kScheduleFields)
            row_.insert(f, main_->currentSchedule(f));
    for (const QString& f : kLineFields)
        line_.insert(f, main_->currentLine(f));
}

TF_ImpressaoEtiquetaInternaDetalhe::LayoutRow TF_ImpressaoEtiquetaInternaDetalhe::openLayout() const
{
    LayoutRow layout;
    db::Query q(kAlias,
        QStringLiteral(
            "SELECT /*PRG# 7970*/ ID_LAYOUT_EXP, DESCRICAO, PREFIXO, EXTENSAO, TIPO, ATIVO, SQL AS "
            "COMANDO_SQL, "
            "NOVO_LAYOUT FROM VELOX_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = CAST(:id_layout AS numeric)"));
    const QVariant id = scheduleValue(QStringLiteral("ID_LAYOUT_ETQ_INTERNA"));
    if (isEmptyValue(id))
        q.bindNull(QStringLiteral("id_layout"), db::Type::Float);
    else
        q.bindFloat(QStringLiteral("id_layout"), id.toDouble());
    q.open();
    if (q.rowCount() == 0)
        return layout;
    layout.found = true;
    layout.idLayoutExp = q.field(QStringLiteral("ID_LAYOUT_EXP")).toDouble();
    layout.descricao = q.field(QStringLiteral("DESCRICAO")).toString();
    layout.ativo = q.field(QStringLiteral("ATIVO")).value();
    layout.comandoSql = q.field(QStringLiteral("COMANDO_SQL")).toString();
    layout.novoLayout = q.field(QStringLiteral("NOVO_LAYOUT")).toInt();
    return layout;
}

// ---- handlers -----------------------------------------------------------------------------

void TF_ImpressaoEtiquetaInternaDetalhe::FormShow()
{
    readItem();
    // The list starts again from one blank row at every showing; values typed stay for the runs
    // of this showing.
    Q_ParametrosAdicionais->removeRows(0, Q_ParametrosAdicionais->rowCount());
    auto* blankName = new QStandardItem(QString(kParameterWidth, QLatin1Char(' ')));
    blankName->setFlags(Qt::ItemIsEnabled);
    Q_ParametrosAdicionais->appendRow(
        { blankName, new QStandardItem(QString(kParameterWidth, QLatin1Char(' '))) });
    PrepareAdditionalParameters();

    QComboBox* combo = F_PortaImpressao->ComboBox1;
    combo->setCurrentIndex(0);
    if (auto port = ReadPortName())
        combo->setEditText(*port);

    ativaValidacaoQtdeEtiqueta = wholeNumber(lineValue(QStringLiteral("ATIVAR_CONTROLE_QTD_ETQ_INT")));
    qtdeImpressa = wholeNumber(scheduleValue(QStringLiteral("QTDE_ETIQUETA_IMPRESSAS")));
    qtdePrevista = wholeNumber(scheduleValue(QStringLiteral("QTDE_ETIQUETA_PREVISTA")));
    if (ativaValidacaoQtdeEtiqueta == 1)
        ed_quantidade->setValue(qtdePrevista - qtdeImpressa);
}

void TF_ImpressaoEtiquetaInternaDetalhe::PrepareAdditionalParameters()
{
    const LayoutRow layout = openLayout();
    layoutSql_ = layout.comandoSql;
    const QStringList params = db::parseBinds(layoutSql_).names;
    const auto isParam = [&params](const QString& name) {
        for (const QString& p : params)
            if (p.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };

    // Rows of names the statement no longer has go (the blank row among them).
    for (int r = Q_ParametrosAdicionais->rowCount() - 1; r >= 0; --r)
        if (!isParam(fieldText(Q_ParametrosAdicionais->item(r, kColumnParametro)->text())))
            Q_ParametrosAdicionais->removeRow(r);

    for (const QString& p : params) {
        if (kKnownParameters.contains(p.toUpper()))
            continue;
        bool present = false;
        for (int r = 0; r < Q_ParametrosAdicionais->rowCount() && !present; ++r)
            present = fieldText(Q_ParametrosAdicionais->item(r, kColumnParametro)->text()) == p;
        if (present)
            continue;
        auto* name = new QStandardItem(p.left(kParameterWidth));
        name->setFlags(Qt::ItemIsEnabled);
        auto* value = new QStandardItem(QString());
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        Q_ParametrosAdicionais->appendRow({ name, value });
    }

    if (Q_ParametrosAdicionais->rowCount() >= 1
        && isOne(lineValue(QStringLiteral("PERMITE_INF_PAR_AD_IMP_EQ_INT")))) {
        grbParametros->show();
        resize(width(), 336);
    } else {
        grbParametros->hide();
        resize(width(), 206);
    }
}

void TF_ImpressaoEtiquetaInternaDetalhe::SpeedButton1Click() { F_PortaImpressao->exec(); }

QList<TParametroAdicional> TF_ImpressaoEtiquetaInternaDetalhe::additionalParameters() const
{
    QList<TParametroAdicional> out;
    for (int r = 0; r < Q_ParametrosAdicionais->rowCount(); ++r)
        out.append({ fieldText(Q_ParametrosAdicionais->item(r, kColumnParametro)->text()),
            fieldText(Q_ParametrosAdicionais->item(r, kColumnValor)->text()) });
    return out;
}

void TF_ImpressaoEtiquetaInternaDetalhe::commitGridEdit()
{
    static_cast<ParameterGrid*>(grdParametros)->commitEditor();
}

void TF_ImpressaoEtiquetaInternaDetalhe::b_executaClick()
{
    ed_quantidade->interpretText();
    const int quantity = ed_quantidade->value();
    if (quantity < 1) {
        ui::message(ui::Kind::Error, QStringLiteral("A quantidade tem que ser maior que zero!"));
        ui::abortSilently();
    }
    vCodigoBarras.clear();
    ValidateQuantityAgainstPlan();
    ValidateAdditionalParameters();
    const QString port = RequirePortName();

    // The mode follows the layout this run prints.
    Impressaodll = LayoutHasUnicodeFields(scheduleValue(QStringLiteral("ID_LAYOUT_ETQ_INTERNA")).toDouble());

    if (isZeroOrEmpty(scheduleValue(QStringLiteral("LAYOUT_INTERNA")))) {
        ui::message(ui::Kind::Error,
            QStringLiteral("É Necessário Informar um Layout de Etiqueta Interna, "
                           "Verifique o cadastro da O.P.!"));
        ui::abortSilently();
    }
    const LayoutRow layout = openLayout();
    if (isZeroOrEmpty(layout.ativo)) {
        const QString id = layout.found ? LayoutIdText(layout.idLayoutExp)
                                        : text::plainNumber(scheduleValue(QStringLiteral("ID_LAYOUT_ETQ_INTERNA")));
        ui::message(ui::Kind::Warning,
            QStringLiteral("Layout (") + id + QStringLiteral(") está Inativo! Verifique!"));
        ui::abortSilently();
    }

    if (layout.novoLayout != 0)
        printThroughGenerator(layout, quantity, port);
    else
        printClassic(layout, quantity, port);
    finish();
}

void TF_ImpressaoEtiquetaInternaDetalhe::ValidateQuantityAgainstPlan()
{
    if (ativaValidacaoQtdeEtiqueta != 1)
        return;
    qtdeInformada = ed_quantidade->value();
    if (qtdePrevista < qtdeInformada + qtdeImpressa) {
        ui::message(ui::Kind::Error,
            QStringLiteral("A quantidade de Etiquetas informada (%1) somada a Quantidade já impressa (%2), "
                           "ultrapassou a Quantidade Prevista(%3)! Por favor, verifique!")
                .arg(qtdeInformada)
                .arg(qtdeImpressa)
                .arg(qtdePrevista));
        ui::abortSilently();
    }
}

void TF_ImpressaoEtiquetaInternaDetalhe::ValidateAdditionalParameters()
{
    commitGridEdit();
    if (!isOne(lineValue(QStringLiteral("PERMITE_INF_PAR_AD_IMP_EQ_INT")))) {
        const QStringList params = db::parseBinds(layoutSql_).names;
        bool hasItem = false;
        bool onlyItem = true;
        for (const QString& p : params) {
            if (p.toUpper() == kItemParameter)
                hasItem = true;
            else
                onlyItem = false;
        }
        if (!hasItem) {
            ui::message(ui::Kind::Warning,
                QStringLiteral("Não foi possível realizar a impressão da etiqueta! Verifique o SQL do "
                               "Layout, pois o mesmo não possui o \"ID_ITEM_TABELA_PCP\" como parâmetro."),
                ui::Buttons::Ok, kAttention);
            ui::abortSilently();
        }
        if (!onlyItem) {
            ui::message(ui::Kind::Warning,
                QStringLiteral("Não foi possível realizar a impressão da etiqueta! Verifique o SQL do "
                               "Layout, pois o mesmo possui mais parâmetros do que o permitido. O Layout "
                               "deverá possuir apenas o \"ID_ITEM_TABELA_PCP\" como parâmetro."),
                ui::Buttons::Ok, kAttention);
            ui::abortSilently();
        }
        return;
    }
    for (int r = 0; r < Q_ParametrosAdicionais->rowCount(); ++r) {
        if (!fieldText(Q_ParametrosAdicionais->item(r, kColumnValor)->text()).isEmpty())
            continue;
        ui::message(ui::Kind::Warning,
            QStringLiteral("Informe o Parâmetro ")
                + fieldText(Q_ParametrosAdicionais->item(r, kColumnParametro)->text())
                + QStringLiteral(" no Grupo Parâmetros Adicionais."),
            ui::Buttons::Ok, kAttention);
        grdParametros->setFocus();
        grdParametros->setCurrentIndex(Q_ParametrosAdicionais->index(r, kColumnValor));
        ui::abortSilently();
    }
}

// ---- printing through the generator ---------------------------------------------------------

double TF_ImpressaoEtiquetaInternaDetalhe::insertPrintRecord(int quantity, const QString& estacao) const
{
    const double id = NextSequenceValue(QStringLiteral("VELOX_PCP.SQ_IMPRESSAO_ETIQUETA_INTERNA"));
    const QDateTime when = GetServerDateTime();
    const QString user = GetCurrentUser();
    db::Query q(kAlias,
        QStringLiteral("INSERT /*PRG# 7970*/ INTO VELOX_PCP.IMPRESSAO_ETIQUETA_INTERNA "
                       "  (ID_IMPRESSAO_ETIQUETA_INTERNA, DATA, ID_ITEM_TABELA_PCP, QUANTIDADE_EMITIDA, "
                       "USUARIO_IMPRESSAO, "
                       "   ID_LAYOUT_EXP, ESTACAO_TRABALHO) "
                       "VALUES (CAST(:ID_IMPRESSAO_ETIQUETA_INTERNA AS numeric), :DATA, "
                       "CAST(:ID_ITEM_TABELA_PCP AS numeric), "
                       "        CAST(:QUANTIDADE_EMITIDA AS numeric), :USUARIO_IMPRESSAO, :ID_LAYOUT_EXP, "
                       ":ESTACAO_TRABALHO)"));
    q.bindFloat(QStringLiteral("ID_IMPRESSAO_ETIQUETA_INTERNA"), id);
    q.bindDateTime(QStringLiteral("DATA"), when);
    q.bindFloat(
        QStringLiteral("ID_ITEM_TABELA_PCP"), scheduleValue(QStringLiteral("ID_ITEM_TABELA_PCP")).toDouble());
    q.bindInt(QStringLiteral("QUANTIDADE_EMITIDA"), quantity);
    q.bindText(QStringLiteral("USUARIO_IMPRESSAO"), user);
    q.bindText(
        QStringLiteral("ID_LAYOUT_EXP"), text::plainNumber(scheduleValue(QStringLiteral("ID_LAYOUT_ETQ_INTERNA"))));
    q.bindText(QStringLiteral("ESTACAO_TRABALHO"), estacao);
    q.exec();
    return id;
}

TEtiqueta TF_ImpressaoEtiquetaInternaDetalhe::labelJob(
    const LayoutRow& layout, int quantity, const QString& port) const
{
    TEtiqueta job;
    job.imprimeTesteira = true;
    job.geraLoteEntrada = false;
    job.validaTesteira = false;
    job.qtdEtiquetas = quantity;
    job.sqlFixaImpressao.clear();
    job.portaImpressora = port;
    job.idLayoutImpressao = layout.idLayoutExp;
    job.codigoEmpresa = lineValue(QStringLiteral("CODIGO_EMPRESA"));
    job.numeroCaixa = QStringLiteral("ISENTO");
    job.idIdioma = scheduleValue(QStringLiteral("ID_IDIOMA"));
    const QVariant data = scheduleValue(QStringLiteral("DATA"));
    if (!data.isNull())
        job.dataProducao = data.toDateTime();
    job.dataCongelamento = scheduleValue(QStringLiteral("DATA_CONGELAMENTO"));
    job.rastreabilidade = scheduleValue(QStringLiteral("RASTREABILIDADE")).toString();
    job.codigoProduto = scheduleValue(QStringLiteral("CODIGO_PRODUTO")).toString();
    job.idTabelaPcp = text::plainNumber(scheduleValue(QStringLiteral("ID_TABELA_PCP")));
    job.idItemTabelaPcp = scheduleValue(QStringLiteral("ID_ITEM_TABELA_PCP"));
    job.atualizarQuantidadeEtiquetasInternasImpressas = true;
    // The job keeps its own copy of the names and values typed here.
    job.Q_ParametrosAdicionais = additionalParameters();
    return job;
}

void TF_ImpressaoEtiquetaInternaDetalhe::printThroughGenerator(
    const LayoutRow& layout, int quantity, const QString& port)
{
    const QString estacao = GetTerminalName();
    const double printId = insertPrintRecord(quantity, estacao);

    if (!isOne(scheduleValue(QStringLiteral("EXIGE_ETIQUETA_INTERNA")))) {
        TGeraEtiquetaTesteira::CriarEtq(labelJob(layout, quantity, port), true);
        return;
    }

    RunGauge gauge(pgEtiqueta, lblEtiquetas, quantity);
    const QVariant item = scheduleValue(QStringLiteral("ID_ITEM_TABELA_PCP"));
    const QString product = scheduleValue(QStringLiteral("CODIGO_PRODUTO")).toString();
    for (int n = 1; n <= quantity; ++n) {
        const InternalLabelCode code = RecordInternalLabel(dataBase(), item, product, printId, estacao);
        vCodigoBarras = code.codigoBarra;
        TEtiqueta job = labelJob(layout, 1, port);
        job.codigoBarrasEtiquetaInterna = vCodigoBarras;
        TGeraEtiquetaTesteira::CriarEtq(job, true);
        gauge.labelDone(n);
    }
}

// ---- classic layouts ------------------------------------------------------------------------

void TF_ImpressaoEtiquetaInternaDetalhe::printClassic(
    const LayoutRow& layout, int quantity, const QString& port)
{
    writeLabelImage(port);

    // From here on the layout's date of use is recorded once per run, also after a failure.
    std::exception_ptr failure;
    try {
        printClassicLabels(layout, quantity, port);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        try {
            MarkLayoutUsed(kAlias, layout.idLayoutExp);
        } catch (...) {
            // the failure of the run is the one worth telling
        }
        std::rethrow_exception(failure);
    }
    MarkLayoutUsed(kAlias, layout.idLayoutExp);
    ui::message(ui::Kind::Information, QStringLiteral("Etiquetas geradas !"));
}

void TF_ImpressaoEtiquetaInternaDetalhe::printClassicLabels(
    const LayoutRow& layout, int quantity, const QString& port)
{
    const bool individual = !isZeroOrEmpty(scheduleValue(QStringLiteral("EXIGE_ETIQUETA_INTERNA")));
    const QString estacao = GetTerminalName();
    quantity_ = quantity;

    if (!individual) {
        cLayout.clear();
        if (!Impressaodll)
            openLineOutput(port);
        try {
            const QList<classic::ClassicRecord> records
                = classic::LayoutRecords(dataBase(), layout.idLayoutExp);
            insertPrintRecord(quantity, estacao);
            produceRecords(layout, records);
        } catch (...) {
            endOutputAfterFailure(port);
            throw;
        }
        endOutput(port);
        return;
    }

    const QList<classic::ClassicRecord> records = classic::LayoutRecords(dataBase(), layout.idLayoutExp);
    const double printId = insertPrintRecord(quantity, estacao);
    RunGauge gauge(pgEtiqueta, lblEtiquetas, quantity);
    const QVariant item = scheduleValue(QStringLiteral("ID_ITEM_TABELA_PCP"));
    const QString product = scheduleValue(QStringLiteral("CODIGO_PRODUTO")).toString();
    for (int n = 1; n <= quantity; ++n) {
        cLayout.clear();
        if (!Impressaodll)
            openLineOutput(port);
        try {
            // The label is produced while its sequence is held; its row is inserted only once
            // the label was produced.
            RecordInternalLabel(
                dataBase(), item, product, printId, estacao, [&](const InternalLabelCode& code) {
                    vCodigoBarras = code.codigoBarra;
                    produceRecords(layout, records);
                });
            gauge.labelDone(n);
        } catch (...) {
            endOutputAfterFailure(port);
            throw;
        }
        endOutput(port);
    }
}

void TF_ImpressaoEtiquetaInternaDetalhe::writeLabelImage(const QString& port) const
{
    const QString image = scheduleValue(QStringLiteral("ARQUIVO_IMAGEM")).toString();
    if (image.isEmpty())
        return;
    // A working folder of our own stands for the root of drive C:; the stored description can
    // name only a file in it.
    const QString folder = QDir::tempPath() + QStringLiteral("/VELOX/");
    QDir().mkpath(folder);
    const QString path
        = folder + text::fileNamePart(scheduleValue(QStringLiteral("DESCRICAO_ARQUIVO_IMAGEM")).toString());
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw app::Error(
            QStringLiteral("Erro de entrada/saída ao criar o arquivo %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = output::toAnsi(image);
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const QString error = file.errorString();
    file.close();
    if (!written) {
        QFile::remove(path);
        throw app::Error(QStringLiteral("Erro de entrada/saída ao gravar o arquivo %1: %2").arg(path, error));
    }
    CopyFileToPort(path, port); // a failure of the image is not told
    QFile::remove(path);
}

void TF_ImpressaoEtiquetaInternaDetalhe::openLineOutput(const QString& port)
{
    // "PRN" prints on the system printer, as the file sender reads it; other names as the line
    // output reads them ("TSPRN" the system printer, anything else a device or file).
    const output::PortUse use
        = port == QLatin1String("PRN") ? output::PortUse::FileToPort : output::PortUse::PrintRunLines;
    auto target = output::selectPortTarget(port, use);
    if (!target)
        throw app::Error(output::selectFailedMessage(port));
    if (!target->open())
        throw app::Error(output::openFailedMessage(port));
    lineOutput_ = std::move(target);
}

void TF_ImpressaoEtiquetaInternaDetalhe::writeLine(const QString& line)
{
    if (!lineOutput_ || !lineOutput_->writeText(line + QStringLiteral("\r\n")))
        throw app::Error(output::writeFailedMessage());
}

void TF_ImpressaoEtiquetaInternaDetalhe::endOutput(const QString& port)
{
    if (Impressaodll) {
        SendTextToPort(cLayout, port);
        return;
    }
    std::unique_ptr<output::PortTarget> target = std::move(lineOutput_);
    if (target && !target->close())
        throw app::Error(output::closeFailedMessage());
}

void TF_ImpressaoEtiquetaInternaDetalhe::endOutputAfterFailure(const QString& port)
{
    try {
        endOutput(port);
    } catch (...) {
        // the failure that stopped the label is the one worth telling
    }
}

void TF_ImpressaoEtiquetaInternaDetalhe::produceRecords(
    const LayoutRow& layout, const QList<classic::ClassicRecord>& records)
{
    for (const classic::ClassicRecord& record : records) {
        BuildRecordStatement(layout, record);
        if (Impressaodll) {
            cLayout += classic::RecordUnicodeText(*Q_SQL, record.firstRowOnly());
        } else {
            for (const QString& line : classic::RecordLines(*Q_SQL, record.firstRowOnly()))
                writeLine(line);
        }
    }
}

void TF_ImpressaoEtiquetaInternaDetalhe::BuildRecordStatement(
    const LayoutRow& layout, const classic::ClassicRecord& record)
{
    classic::RecordBindings b;
    b.codigoProduto = scheduleValue(QStringLiteral("CODIGO_PRODUTO")).toString();
    b.representante = isOne(scheduleValue(QStringLiteral("EXIGE_ETIQUETA_INTERNA"))) ? 1 : quantity_;
    b.idIdioma = scheduleValue(QStringLiteral("ID_IDIOMA"));
    b.data = scheduleValue(QStringLiteral("DATA")).toDateTime().date();
    b.dataCongelamento = scheduleValue(QStringLiteral("DATA_CONGELAMENTO")).toDateTime().date();
    b.rastreabilidade = scheduleValue(QStringLiteral("RASTREABILIDADE")).toString();
    b.idTabelaPcp = text::plainNumber(scheduleValue(QStringLiteral("ID_TABELA_PCP")));
    b.idItemTabelaPcp = scheduleValue(QStringLiteral("ID_ITEM_TABELA_PCP"));
    b.codigoBarras = vCodigoBarras;
    b.idLayoutExp = text::plainNumber(scheduleValue(QStringLiteral("ID_LAYOUT_EXP")));
    for (const TParametroAdicional& p : additionalParameters())
        b.adicionais.append({ p.parametro, p.valor });
    Q_SQL = std::make_unique<db::Query>(
        classic::BuildRecordStatement(dataBase(), { layout.idLayoutExp, layout.descricao }, record, b));
}

// ---- finish -----------------------------------------------------------------------------------

void TF_ImpressaoEtiquetaInternaDetalhe::finish()
{
    if (!main_)
        return;
    const QVariant item = scheduleValue(QStringLiteral("ID_ITEM_TABELA_PCP"));
    main_->b_LocalizaClick();
    main_->locateItem(item);
}

// ---- the main window's hook -------------------------------------------------------------------

void ShowPrintRunWindow(TF_ImpressaoEtiquetaInterna& mainWindow)
{
    auto* window = new TF_ImpressaoEtiquetaInternaDetalhe(&mainWindow);
    const auto release = qScopeGuard([window] { delete window; });
    window->exec();
}

void InstallPrintRunWindow(TF_ImpressaoEtiquetaInterna& mainWindow)
{
    TF_ImpressaoEtiquetaInterna* w = &mainWindow;
    mainWindow.showPrintRun = [w] { ShowPrintRunWindow(*w); };
}
