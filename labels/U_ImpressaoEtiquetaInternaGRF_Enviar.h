#pragma once
// Label image upload, file window ("Selecionar Arquivos"): sends each marked image file of the
// package window's Q_GrfItem, unchanged, to the port sPorta, reports per file and logs every
// file sent. UI thread only.
#include "shell/C_Form5.h"

#include <QString>

class QLabel;
class QPlainTextEdit;
class LabelPicture;
class QTableView;
class QToolButton;
class LocalDataset;
class TF_ImpressaoEtiquetaInternaGRF;

class TF_ImpressaoEtiquetaInternaGRF_Enviar : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Shows and works on owner's Q_GrfItem.
    explicit TF_ImpressaoEtiquetaInternaGRF_Enviar(TF_ImpressaoEtiquetaInternaGRF* owner);

    QString sPorta; // the port name, set by the package window before showing

    QToolButton* btnConfirmar = nullptr; // "&Enviar"
    QTableView* grdArquivos = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    LabelPicture* imgArquivo = nullptr; // the current file as the printer will draw it
    QLabel* lblArquivo = nullptr; // its images' names and sizes

public Q_SLOTS:
    void btnConfirmarClick();
    // Draws the images of the grid's current file (read only).
    void ShowCurrentImage();

private:
    void sendFile(int row, const QString& terminal);
    void fail(int row, const QString& logLine);

    LocalDataset* Q_GrfItem = nullptr;
    int failures_ = 0;
};
