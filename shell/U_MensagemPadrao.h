#pragma once
// The standard message: a large, always-on-top message with an optional error sound.
// UI thread only (ShowStandardMessage itself may be called from any thread: it waits on the
// UI thread until the user closes the dialog).
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TF_MensagemPadrao : public QDialog {
    Q_OBJECT
public:
    // Results of exec(): btnOk, btnSim, btnNao.
    enum Result { mrOk = QDialog::Accepted, mrYes = 6, mrNo = 7 };

    explicit TF_MensagemPadrao(QWidget* parent = nullptr);

    QFrame* pnlMsg = nullptr;
    QLabel* lblMsg = nullptr;
    QPushButton* btnSim = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnNao = nullptr;
    bool DisparaSomErro = false;

    // The error sound (settings key sound/error_file) when the file exists, else the beep.
    void PlayErrorSound();

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows text (trimmed) in fontSize points, with the error sound when playSound; returns when
// the user closes the dialog.
void ShowStandardMessage(const QString& text, int fontSize, bool playSound);
