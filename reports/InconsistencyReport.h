#pragma once
// The printed accounting inconsistency report: a banded A4 report (header, detail and footer
// bands) drawn with QPainter on a QPrinter, the system printer or a PDF file.
// Any thread that may use QPainter on a printer (in practice the UI thread).
#include <QDateTime>
#include <QString>

#include <vector>

class QPrinter;

// Columns of the grid and the report, left to right: Empresa, Data, Chave, Espécie,
// Documento, Descrição.
constexpr int kInconsistencyColumns = 6;
QString inconsistencyCaption(int column);
bool inconsistencyRightAligned(int column); // the numbers: Empresa, Chave

// One inconsistency as the grid and the report show it.
struct InconsistencyRow {
    QString codigoEmpresa;
    QString data;
    QString chave;
    QString especie;
    QString documento;
    QString descricao; // cut to 250 characters by the query, for the grid
    QString descricaoErro; // whole, for the report
};

// The printed report: header, detail and footer bands on A4 portrait.
class InconsistencyReport {
public:
    QString empresa; // header "Empresa:"
    QString periodo; // header "Período:"
    QDateTime printedAt;
    std::vector<InconsistencyRow> rows;

    // Draws every page on the printer (paper, margins and resolution are set here).
    // Throws app::Error when the printer cannot start. Returns the number of pages.
    int print(QPrinter& printer) const;
};
