#pragma once
// The workstation's printer port: the PORT.INI file in the working directory and the window
// that picks and saves the port name.
//
// PORT.INI holds "[PORTA] " and the port name, in the single-byte code page, with no line end.
// Reading: only the first line counts (up to the first CR or LF); its first 7 characters are
// skipped whatever they hold, and the rest, without leading and trailing blanks and control
// characters, is the port name.
//
// Thread contract: the window is UI thread only; the file functions run on any thread.
#include "shell/C_Form5.h"

#include <QString>

#include <optional>

class QComboBox;
class QGroupBox;
class QShowEvent;

// ./PORT.INI, relative to the process's working directory.
QString PortIniPath();
// The port name in a PORT.INI content by the reading rule (only the bytes up to the first CR or
// LF are looked at). Pure: any bytes.
QString PortNameFromIni(const QByteArray& content);
// The port name by the reading rule; nullopt when PORT.INI does not exist. A file that exists
// but cannot be read throws app::Error.
std::optional<QString> ReadPortName();
// The stored port name; without PORT.INI shows "A porta de impressão não foi selecionada!"
// and ends the action silently. UI thread.
QString RequirePortName();
// Replaces PORT.INI with "[PORTA] " + port (not trimmed). Throws app::Error when it fails.
void WritePortName(const QString& port);

class TF_PortaImpressao : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_PortaImpressao(QWidget* parent = nullptr);

    QToolButton* b_OK = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;

public Q_SLOTS:
    // Puts the stored port name into the combo when PORT.INI exists.
    void FormShow();
    // Saves the combo's text to PORT.INI and closes; refuses an empty text.
    void b_OKClick();

protected:
    void showEvent(QShowEvent* event) override;
};
