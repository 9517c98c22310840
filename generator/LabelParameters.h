#pragma once
// The label values a layout's statement can ask for by bind name, for both kinds of layout:
// new-kind layouts receive them as TParametrosEtiqueta records (name, value, data-type code),
// classic layouts as typed binds. Only names that occur among the statement's parameters
// (compared without regard to case) are supplied, in the order of the table.
//
// Thread contract: any thread; the database look-ups (MAQUINA, the line's company, the connected
// company) run on the alias Data_Base, and only when the statement asks for them.
#include "platform/db/Database.h"

#include <QStringList>
#include <QVariant>

#include <vector>

struct TEtiqueta;

struct NewLayoutParameter {
    QString name;
    quint8 code = 0; // 1 text, 3 integer, 6 floating point, 11 date and time
    QVariant value;
};

struct ClassicLayoutParameter {
    QString name;
    db::Type type = db::Type::Text;
    QVariant value;
};

// quantidadeEtiquetasInternas: the labels one print of an internal-label job stands for.
std::vector<NewLayoutParameter> NewLayoutLabelParameters(
    const TEtiqueta& job, qint32 quantidadeEtiquetasInternas, const QStringList& statementParams);

std::vector<ClassicLayoutParameter> ClassicLayoutLabelParameters(
    const TEtiqueta& job, const QStringList& statementParams);
