#include "lookup/C_PesquisaGlobal5.h"

#include "platform/ui/Ui.h"

#include <QAction>
#include <QLineEdit>
#include <QToolButton>

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : WrappedStatementLookup(lookup::Operators5(), { true, true }, parent)
{
    setObjectName(QStringLiteral("TF_PesquisaGlobal5"));
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    B_Localiza->setEnabled(false);
    connect(B_Localiza, &QToolButton::clicked, this, [this] { ui::guard([this] { search(); }); });
    connect(Word_Search, &QLineEdit::textChanged, this,
        [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    Pesquisa1->setText(QStringLiteral("&Localizar"));
    searchButton_ = B_Localiza;
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
    lookup::pgStyle Style, const QString& OrderField)
{
    return openWrapped(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}
