#pragma once
// The internal label main window. UI thread only.
// (Only its frame and caption so far; its lists and actions are built separately.)
#include "shell/C_Form5.h"

class TF_ImpressaoEtiquetaInterna : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetaInterna(QWidget* parent = nullptr);
};

// The window last opened by Ex_F_ImpressaoEtiquetaInterna; cleared when it is destroyed.
extern TF_ImpressaoEtiquetaInterna* F_ImpressaoEtiquetaInterna;
