/*
 * Adds the single "&Pesquisar" button, wires it to search through ui::guard and registers it as
 * searchButton_ for the base. The base gets lookup::Operators2() and the flags { false, false }.
 * Open only forwards its arguments to openWrapped, with an empty order column.
 */
#include "lookup/C_PesquisaGlobal2.h"

#include "platform/ui/Ui.h"

#include <QToolButton>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : WrappedStatementLookup(lookup::Operators2(), { false, false }, parent)
{
    setObjectName(QStringLiteral("TF_PesquisaGlobal2"));
    B_Pesquisa = addToolButton(QStringLiteral("B_Pesquisa"), QString());
    connect(B_Pesquisa, &QToolButton::clicked, this, [this] { ui::guard([this] { search(); }); });
    searchButton_ = B_Pesquisa;
    retranslateUi();
}

void TF_PesquisaGlobal2::retranslateUi()
{
    WrappedStatementLookup::retranslateUi();
    B_Pesquisa->setText(tr("&Pesquisar"));
}

QVariant TF_PesquisaGlobal2::Open(
    const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, lookup::pgStyle Style)
{
    return openWrapped(SQL, ResultField, DefaultField, DefaultOperator, Style, QString());
}
