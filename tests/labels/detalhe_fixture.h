#pragma once
// A small plant for the print-run tests, on a database cloned from the template: company 801,
// line 8001 (quantity control off unless a test switches it on), one released production order
// 8501 on kDay with 10 planned labels, and one item per case:
//   8601 product P8101 (individual labels)  layout 8201 (bar code, label count, product code)
//   8602 product P8102                      layout 8201; 8 labels already printed
//   8603 product P8102                      layout 8202 (additional parameter LOTE)
//   8604 product P8102                      layout 8203 (only ID_ITEM_TABELA_PCP, twice)
//   8605 product P8102                      layout 8204 (ID_ITEM_TABELA_PCP and DATA)
//   8606 product P8102                      layout 8205 (no ID_ITEM_TABELA_PCP)
//   8607 product P8102                      layout 8206 (inactive)
//   8608 product P8102                      no primary layout, secondary 8201
//   8609 product ABCDEFGHIJ (individual)    layout 8201
// The window and the label jobs run on the Data_Base alias over a connection to that database;
// the working directory is a temporary folder (PORT.INI lives there).
#include "generator/GeneratorPool.h"
#include "generator/U_GeraEtiquetaProducao.h"
#include "labels/U_ImpressaoEtiquetaInterna.h"
#include "labels/U_ImpressaoEtiquetaInternaDetalhe.h"
#include "output/U_PortaImpressao.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMutex>
#include <QProgressBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace detalhe {

inline const QDate kDay(2031, 6, 10);

inline const char* const kPlant = R"SQL(
INSERT INTO velox_fis.empresa (codigo_empresa, razao_social, nome_fantasia, uf, sif)
VALUES (801, 'Frigorífico Detalhe', 'FRIGO 801', 'SP', '801');
INSERT INTO velox.usuario_empresa (usuario, codigo_empresa) VALUES (upper(session_user), 801)
  ON CONFLICT DO NOTHING;
INSERT INTO velox_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, ativar_controle_qtd_etq_int)
VALUES (8001, 801, 'AAA Linha Detalhe', 1, NULL);
INSERT INTO velox_pcp.usuario_linha_producao (usuario, id_linha_producao) VALUES (upper(session_user), 8001);

INSERT INTO velox_ven.produto (sequencial_produto, codigo_produto, descricao, exige_etiqueta_interna)
VALUES (8101, 'P8101', 'Costela individual', 1), (8102, 'P8102', 'Acém por lote', 0),
       (8103, 'ABCDEFGHIJ', 'Código comprido', 1);

INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, layout_etiqueta)
VALUES
 (8201, 'Interna com barras', 1, 1,
  $q$SELECT pr.descricao AS descricao_produto, :REPRESENTANTE AS repr,
            :EMPRESA AS emp, coalesce(:CODIGO_BARRA, 'SEM') AS codigo_barra
       FROM velox_pcp.item_tabela_pcp itp
       JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
      WHERE itp.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$q$,
  E'^XA\n^FO20,20^BCN,100,Y,N,N^FD<<CODIGO_BARRA>>^FS\n^FO20,150^A0N,30,30^FD<<DESCRICAO_PRODUTO>>|<<REPR>>|<<EMP>>^FS\n^XZ'),
 (8202, 'Interna com lote', 1, 1,
  $q$SELECT :LOTE AS lote FROM velox_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$q$,
  '^XA^FDLote <<LOTE>>^FS^XZ'),
 (8203, 'Interna simples', 1, 1,
  $q$SELECT id_tabela_pcp AS op FROM velox_pcp.item_tabela_pcp
      WHERE id_item_tabela_pcp = :ID_ITEM_TABELA_PCP OR id_item_tabela_pcp = :id_item_tabela_pcp$q$,
  '^XA^FDOP <<OP>>^FS^XZ'),
 (8204, 'Interna com data', 1, 1,
  $q$SELECT 1 AS um FROM velox_pcp.item_tabela_pcp
      WHERE id_item_tabela_pcp = :ID_ITEM_TABELA_PCP AND :DATA IS NOT NULL$q$,
  '^XA^FD<<UM>>^FS^XZ'),
 (8205, 'Interna sem item', 1, 1,
  $q$SELECT :CODIGO_PRODUTO AS produto$q$,
  '^XA^FD<<PRODUTO>>^FS^XZ'),
 (8206, 'Interna inativa', 0, 1,
  $q$SELECT 1 AS um FROM velox_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$q$,
  '^XA^FD<<UM>>^FS^XZ');

INSERT INTO velox_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, data_programacao, operacao, liberado)
VALUES (8501, 8001, 801, '2031-06-10', 'P', 1);
INSERT INTO velox_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, quantidade) VALUES (85011, 8501, 10);
INSERT INTO velox_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_layout_etq_interna,
                                       id_layout_etq_interna_sec, id_idioma, data_producao, rastreabilidade)
VALUES (8601, 8501, 8101, 8201, NULL, 1, '2031-06-10 07:00', 'R-8601'),
       (8602, 8501, 8102, 8201, NULL, 1, '2031-06-10', NULL),
       (8603, 8501, 8102, 8202, NULL, 1, '2031-06-10', NULL),
       (8604, 8501, 8102, 8203, NULL, 1, '2031-06-10', NULL),
       (8605, 8501, 8102, 8204, NULL, 1, '2031-06-10', NULL),
       (8606, 8501, 8102, 8205, NULL, 1, '2031-06-10', NULL),
       (8607, 8501, 8102, 8206, NULL, 1, '2031-06-10', NULL),
       (8608, 8501, 8102, NULL, 8201, 1, '2031-06-10', NULL),
       (8609, 8501, 8103, 8201, NULL, 1, '2031-06-10', NULL);
INSERT INTO velox_pcp.impressao_etiqueta_interna (id_impressao_etiqueta_interna, data, id_item_tabela_pcp,
                                                  quantidade_emitida, usuario_impressao, id_layout_exp, estacao_trabalho)
VALUES (8701, '2031-06-10 06:00', 8602, 8, 'ANA', 8201, 'WS1');
)SQL";

struct Shown {
    ui::Kind kind;
    QString title;
    QString text;
};

// The database, the main window on the fixture's line and day, message capture and the working
// folder. One per test function.
class Plant {
public:
    Plant()
    {
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(workDir_.path());
        db_ = std::make_unique<TestDb>();
        db_->exec(QString::fromUtf8(kPlant));
        database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database_->adopt(db_->connect());
        database_->execute(QStringLiteral("SELECT velox.pkg_velox_set_empresa(801)"));
        ui::setPresenter([this](ui::Kind kind, const QString& title, const QString& text, ui::Buttons) {
            QMutexLocker lk(&mutex_);
            shown_.append({ kind, title, text });
            return ui::Answer::Ok;
        });
        ui::setErrorHandler([this](const std::exception& e) {
            QMutexLocker lk(&mutex_);
            errors_ << QString::fromUtf8(e.what());
        });
        TGeraEtiquetaTesteira::setMessagePresenter([this](const QString& text, int, bool) {
            QMutexLocker lk(&mutex_);
            generatorMessages_ << text;
        });
    }
    ~Plant()
    {
        WaitForGenerators(30000);
        // Hidden first: a shown main window's grid reads its lists while the window goes away.
        if (main_)
            main_->hide();
        main_.reset();
        TGeraEtiquetaTesteira::setMessagePresenter(nullptr);
        ui::setPresenter(nullptr);
        ui::setErrorHandler(nullptr);
        database_.reset();
        db_.reset();
        QDir::setCurrent(previousDir_);
    }

    TestDb& db() { return *db_; }
    db::Database& database() { return *database_; }
    QString workDir() const { return workDir_.path(); }

    // Opens the main window on the fixture's day, focused on the item's first row.
    TF_ImpressaoEtiquetaInterna& openMain(int item)
    {
        if (!main_) {
            main_ = std::make_unique<TF_ImpressaoEtiquetaInterna>();
            F_ImpressaoEtiquetaInterna = main_.get();
            main_->show();
            main_->cxDateEdit1->setDate(kDay);
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(main_->cxDateEdit1, &out);
        }
        if (!main_->locateItem(double(item)))
            throw std::runtime_error("item not in the schedule");
        return *main_;
    }
    TF_ImpressaoEtiquetaInterna* mainWindow() { return main_.get(); }

    // A print-run window for the item, shown (so its preparation ran).
    std::unique_ptr<TF_ImpressaoEtiquetaInternaDetalhe> openRun(int item)
    {
        auto w = std::make_unique<TF_ImpressaoEtiquetaInternaDetalhe>(&openMain(item));
        w->show();
        return w;
    }

    // Runs "&Etiquetas" with a quantity through the button, as the user does.
    static void run(TF_ImpressaoEtiquetaInternaDetalhe& w, int quantity)
    {
        w.ed_quantidade->setValue(quantity);
        QTest::mouseClick(w.b_executa, Qt::LeftButton);
    }

    void setPort(const QString& port) { WritePortName(port); }

    QList<Shown> takeShown()
    {
        QMutexLocker lk(&mutex_);
        return std::exchange(shown_, {});
    }
    // Texts of the boxes shown since the last call.
    QStringList takeShownTexts()
    {
        QStringList out;
        for (const Shown& s : takeShown())
            out << s.text;
        return out;
    }
    QStringList takeErrors()
    {
        QMutexLocker lk(&mutex_);
        return std::exchange(errors_, {});
    }
    QStringList takeGeneratorMessages()
    {
        QMutexLocker lk(&mutex_);
        return std::exchange(generatorMessages_, {});
    }

    int count(const QString& table, const QString& where = QStringLiteral("true"))
    {
        return db_->scalar(
                      QStringLiteral("SELECT count(*) FROM ") + table + QStringLiteral(" WHERE ") + where)
            .toInt();
    }
    // Rows written by runs for the plant's items: print records and label rows beyond the fixture's own.
    int writtenRows()
    {
        const QString plantItems = QStringLiteral("id_item_tabela_pcp BETWEEN 8600 AND 8699");
        return count(QStringLiteral("velox_pcp.impressao_etiqueta_interna"),
                   plantItems + QStringLiteral(" AND id_impressao_etiqueta_interna <> 8701"))
            + count(QStringLiteral("velox_pcp.etiqueta_interna"), plantItems);
    }

private:
    QString previousDir_;
    QTemporaryDir workDir_;
    std::unique_ptr<TestDb> db_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<TF_ImpressaoEtiquetaInterna> main_;
    QMutex mutex_;
    QList<Shown> shown_;
    QStringList errors_;
    QStringList generatorMessages_;
};

// Ends a test's plant after its label jobs; returns the errors and generator messages nobody
// took, which a test that expects none checks with QVERIFY2.
inline QString endPlant(std::unique_ptr<Plant>& plant)
{
    const QStringList left = plant->takeErrors() + plant->takeGeneratorMessages();
    plant.reset();
    return left.join(QLatin1Char('\n'));
}

} // namespace detalhe
