// The classic layout's field expression builder (what becomes the select list wrapped around
// the layout's data statement) over any layout fields and data columns: field type, content,
// format, width, flags and order come from the layout tables the plant edits; column names
// from the data statement. Literal texts, formats and column names must stay quoted: the built
// statement has exactly the data statement's bind parameters, whatever the fields hold.
#include "output/U_FormatacaoLayout.h"
#include "FuzzSupport.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString text(FuzzedDataProvider& in, size_t max)
{
    const std::string s = in.ConsumeRandomLengthString(max);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A number as the layout tables hold it, or NULL.
QVariant number(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return QVariant();
    case 1:
        return in.ConsumeIntegral<int>();
    case 2:
        return in.ConsumeFloatingPoint<double>();
    default:
        return in.ConsumeIntegralInRange(0, 2);
    }
}

const char* const kTipos[] = { "V", "U", "F", "C", "", "v" };
const db::Type kTypes[] = { db::Type::Text, db::Type::Integer, db::Type::Float, db::Type::DateTime,
    db::Type::Date, db::Type::Bytes, db::Type::Null };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    classic::DataShape shape;
    shape.sql = QStringLiteral("SELECT * FROM VELOX_VEN.PRODUTO WHERE EMPRESA = :EMPRESA AND LOTE = :LOTE");
    const int columnCount = in.ConsumeIntegralInRange(0, 6);
    for (int c = 0; c < columnCount; ++c) {
        shape.names << text(in, 24);
        shape.types << kTypes[in.ConsumeIntegralInRange<size_t>(0, std::size(kTypes) - 1)];
    }
    QList<classic::LayoutField> fields;
    const int fieldCount = in.ConsumeIntegralInRange(0, 8);
    for (int f = 0; f < fieldCount; ++f) {
        classic::LayoutField field;
        field.tipo = QString::fromLatin1(kTipos[in.ConsumeIntegralInRange<size_t>(0, std::size(kTipos) - 1)]);
        // Mostly the name of a column, so that column fields are built.
        if (!shape.names.isEmpty() && in.ConsumeBool())
            field.conteudo = shape.names.at(in.ConsumeIntegralInRange<qsizetype>(0, shape.names.size() - 1));
        else
            field.conteudo = text(in, 40);
        field.formato = text(in, 24);
        field.tamanho = number(in);
        field.eliminaEspacoVazio = number(in);
        field.ordem = number(in);
        field.ordemRegistro = number(in);
        field.fixo = number(in);
        fields << field;
    }
    const classic::Variant variant = in.ConsumeBool() ? classic::Variant::Generator : classic::Variant::PrintRun;

    classic::FormattingStatement built;
    try {
        built = classic::BuildFormattingStatement(fields, shape, variant);
    } catch (const db::DbError&) {
        // A column field that names no column: the layer's error, as with an open query.
        return 0;
    }
    FUZZ_CHECK(built.sql.contains(shape.sql));
    const QStringList binds = db::parseBinds(built.sql).names;
    FUZZ_CHECK(binds == (QStringList{ QStringLiteral("EMPRESA"), QStringLiteral("LOTE") }));
    return 0;
}
