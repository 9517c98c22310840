#pragma once
// The error dialog: the handler of every error that no code of the module handles. It asks the
// database for the user's wording of the raw message and shows it; the raw text can be copied.
// Errors carrying the accounting marker open the accounting inconsistency report instead.
// UI thread only. One instance (F_Erro) lives from start-up to LibExit.
#include <QDialog>
#include <QString>

#include <exception>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;
    QString sMensagemTecnica; // raw message of the last error shown

    // The handler. An error of its own (the translation query, the accounting blocks) leaves it.
    void Translate(const std::exception& error);

    // Lists the session's accounting inconsistencies (the report window, modal, when there are
    // any). The accounting report's layer installs it at start-up.
    using AccountingReport = std::function<void()>;
    static void setAccountingReport(AccountingReport show);

    // The clipboard text: shown message and technical message, a line break after each line.
    QString technicalInformation() const;

public Q_SLOTS:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void handleAccountingInconsistency();
};

extern TF_Erro* F_Erro;
