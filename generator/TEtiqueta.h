#pragma once
// The label job record: what one job of the label generator makes for one product (what to
// check, record and print, and which of the caller's controls and lists to keep up to date), and
// the types it carries. A caller fills a TEtiqueta and hands it to
// TGeraEtiquetaTesteira::CriarEtq (generator/U_GeraEtiquetaProducao.h); the generator's steps
// (box number, validation, lot) read and update their copy of it.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class QProgressBar;
class QStatusBar;
class QTimer;
class QWidget;

// A caller's list that a job keeps up to date or reads (traceability, summary, pallets,
// production balance, internal-label rows). Implemented by the caller over its own model; every
// call happens on the UI thread, except for lists the job reads itself (Q_EtiquetaInterna).
class TCallerDataSet : public QObject {
public:
    using QObject::QObject;
    virtual void Close() = 0;
    virtual void Open() = 0; // throws on failure
    virtual bool IsEmpty() const = 0;
    virtual QVariant FieldValue(const QString& field) const = 0; // current row
    virtual bool Locate(const QString& field, const QVariant& value) = 0; // exact match
    // Walking the rows, for lists the job reads (Q_EtiquetaInterna). The defaults describe an
    // open list without rows.
    virtual bool IsOpen() const { return true; }
    virtual void First() { }
    virtual bool Eof() const { return true; }
    virtual void Next() { }
};

// One slaughter-lot entry of a job: the slaughter lot and the pieces of the box that come from it.
struct TLoteAbate {
    QVariant idLoteAbate;
    QVariant quantidadePeca;
};
// The job's slaughter-lot entries: a name and its TLoteAbate. The entries travel by value with
// the job; the generator consumes its copy with the first label that links them.
using TListaLoteAbate = QList<QPair<QString, TLoteAbate>>;

// One additional layout parameter typed in the print run: a name and its value as text.
struct TParametroAdicional {
    QString parametro;
    QString valor;
};

// "Day zero" of the date-time fields: 30/12/1899 00:00, the value of a date-time never set.
QDateTime DataHoraZero();

// The label job: 111 fields. The numbers in the comments are the fields' places in the record,
// 1 to 111 in the order they are declared here, for referring to a field by number; nothing
// depends on the order. Values are copied into the generator; control and list references are
// shared with the caller, who owns them (none = skipped).
struct TEtiqueta {
    QPointer<QProgressBar> BarraProgressao; // 1  progress gauge
    QPointer<QStatusBar> BarraStatus; // 2  label counter texts
    QPointer<TCallerDataSet> Q_Rastreabilidade; // 3  reopened after every label
    QPointer<TCallerDataSet> Q_Resumo; // 4
    QPointer<TCallerDataSet> Q_BuscaPallet; // 5
    QPointer<TCallerDataSet> Q_SaldoProducao; // 6  reopened, back on the same product
    qint32 iteracaoEtiquetas = 0; // 7  label being processed (out)
    bool geraLoteEntrada = false; // 8
    bool geraProducaoAutomatica = false; // 9
    bool validaTesteira = false; // 10
    bool seta2ViaImpressa = false; // 11
    QVariant idMotivoSegundaVia; // 12
    bool validaPcPrdRastreabilidade = false; // 13
    bool atualizaPrateleira = false; // 14
    bool usaSpoolImpressora = false; // 15 false: port, under the port lock
    bool imprimeTesteira = false; // 16
    bool utilizaRendimento = false; // 17
    bool OrdemProducaoGenerica = false; // 18
    bool retornoValidacaoTesteira = false; // 19 outcome of the latest label (out)
    qint32 qtdEtiquetas = 0; // 20 0 or less is made 1
    bool validaQtdMinima = false; // 21
    qint32 qtdPcMinima = 0; // 22
    bool validaQtdMaxima = false; // 23
    qint32 qtdPcMaxima = 0; // 24
    bool validaPesoMinimoMaximo = false; // 25
    double pesoMinimo = 0; // 26 kg
    double pesoMaximo = 0; // 27 kg
    bool ImprimePallet = false; // 28
    double PreEtiquetaID = 0; // 29
    double PreEtiquetaQtdePecas = 0; // 30
    QString PreEtiquetasLeitura; // 31
    QVariant idLoteEntradaGerado; // 32 (out)
    QString origemProcessoLinha; // 33
    QString operacaoProcessoTela; // 34
    double sequencialProduto = 0; // 35
    QString codigoProduto; // 36
    QString unidadeMedidaProduto; // 37
    QString tipoPrateleira; // 38
    QString portaImpressora; // 39
    qint32 qtdPC = 0; // 40
    bool validaTara = false; // 41
    double tara = 0; // 42
    double taraEmbalagem = 0; // 43
    double taraCaixa = 0; // 44
    bool validaPeso = false; // 45
    double pesoLiquido = 0; // 46
    double pesoBruto = 0; // 47
    QDateTime dataProducao = DataHoraZero(); // 48
    QDateTime dataImpressa = DataHoraZero(); // 49
    bool validarDataValidade = false; // 50
    QDateTime dataValidade = DataHoraZero(); // 51
    QVariant dataAbate; // 52
    QVariant dataCongelamento; // 53
    QVariant sexo; // 54
    qint32 producao = 0; // 55
    qint32 reimpressao = 0; // 56
    qint32 reprocessamento = 0; // 57
    qint32 reclassificacao = 0; // 58
    double tipoMovimento = 0; // 59
    QString especieMovimento; // 60
    QString numeroCaixa; // 61 "ISENTO" (any case): no box number
    QString codigoSif; // 62
    double numeroLote = 0; // 63
    double idParametroLote = 0; // 64
    QVariant idLocalProducao; // 65
    QVariant tipoEmbalagem; // 66
    QVariant idOrdemVenda; // 67
    QVariant idTabelaPcp; // 68
    QVariant idItemTabelaPcp; // 69
    QVariant idLoteAnteriorRep; // 70
    QString cracha; // 71
    QVariant idCarcacaPesagem; // 72
    QVariant idLoteEntrada; // 73
    qint32 banda = 0; // 74
    double idLinhaProducao = 0; // 75
    QVariant codigoEmpresa; // 76
    bool validaIdiomaProduto = false; // 77
    QVariant idIdioma; // 78
    double idLayoutImpressao = 0; // 79
    double idLayoutImpressaoSecundaria = 0; // 80 0 = none
    bool imprimeCodigoFabricaCodBar = false; // 81
    QString codigoFabricaCodBar; // 82
    QString sqlFixaImpressao; // 83 replaces the layout's statement
    QVariant codigoCliente; // 84
    QVariant codigoProdutoSimilar; // 85
    QVariant sequencialProdutoSimilar; // 86
    QVariant idPallet; // 87
    QVariant idGancheira; // 88
    qint16 atualizaLoteAbate = 0; // 89
    QString nomeTerminal; // 90
    std::optional<TListaLoteAbate> listaLoteAbate; // 91 none: nothing to link
    double pesoPadraoReal = 0; // 92
    bool utilizaProcessoProducao = false; // 93
    double idProcesso = 0; // 94
    QString agruparProcesso; // 95
    QPointer<QWidget> pnlConfirmaPesagem; // 96 shown 800 ms after a good label
    QPointer<QTimer> TimerConfirmaPesagem; // 97
    double qtdeVara = 0; // 98
    double idRecipienteIndustrial = 0; // 99
    double taraTotalVara = 0; // 100
    double pesoRecipiente = 0; // 101
    QPointer<TCallerDataSet> Q_EtiquetaInterna; // 102
    QString rastreabilidade; // 103
    // 104: the additional parameters, copied into the job so that it keeps them after the
    // print-run window has closed.
    QList<TParametroAdicional> Q_ParametrosAdicionais;
    bool etiquetaInterna = false; // 105 set by CriarEtq
    bool atualizarQuantidadeEtiquetasInternasImpressas = false; // 106
    QString dataBaseName; // 107 blank = "data_base"
    bool setaImpressaoClassificacaoFinalRastreabilidade = false; // 108
    QString codigoBarrasEtiquetaInterna; // 109
    QVariant idRecepcaoOrigem; // 110
    QVariant idRastreioOrigem; // 111
};
