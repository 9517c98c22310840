/*
 * Differs from TF_PesquisaGlobal2 in what it hands WrappedStatementLookup (lookup::Operators5()
 * and the flags { true, true }) and in its "&Localizar" button. The button starts disabled, and
 * the value box's textChanged signal enables it whenever the text is not empty. searchItem
 * searches through that button's state, and Open forwards OrderField to openWrapped.
 */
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
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QString());
    // Stays disabled until the value box receives text, through the connection below.
    B_Localiza->setEnabled(false);
    connect(B_Localiza, &QToolButton::clicked, this, [this] { ui::guard([this] { search(); }); });
    connect(Word_Search, &QLineEdit::textChanged, this,
        [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    searchButton_ = B_Localiza;
    retranslateUi();
}

void TF_PesquisaGlobal5::retranslateUi()
{
    WrappedStatementLookup::retranslateUi();
    B_Localiza->setText(tr("&Localizar"));
    Pesquisa1->setText(tr("&Localizar")); // the search item searches here
}

void TF_PesquisaGlobal5::searchItem()
{
    // As "&Localizar"; without a text to search for, to the search box.
    if (B_Localiza->isEnabled() && searchPanelUsed())
        search();
    else
        WrappedStatementLookup::searchItem();
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
    lookup::pgStyle Style, const QString& OrderField)
{
    return openWrapped(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}
