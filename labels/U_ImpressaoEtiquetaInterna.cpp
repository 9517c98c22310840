#include "labels/U_ImpressaoEtiquetaInterna.h"

TF_ImpressaoEtiquetaInterna* F_ImpressaoEtiquetaInterna = nullptr;

TF_ImpressaoEtiquetaInterna::TF_ImpressaoEtiquetaInterna(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaInterna"));
    setWindowTitle(QStringLiteral("Impressão Etiqueta Interna"));
}
