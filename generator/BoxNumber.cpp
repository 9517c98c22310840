/*
 * Formats numbers with a digit pattern and builds box numbers with it. parse splits the pattern
 * into digit positions, a decimal point and literal text. It also counts the integer and decimal
 * positions and records where the always-written zeros are. FormatNumberPattern rounds the
 * magnitude to the pattern's decimals and fills those pieces from the left. NextBoxNumber
 * refreshes the line's factory code, reads the owning company's pattern and append flag, and draws
 * the next sequence value. It formats that value, with "00000000" as the fallback pattern, and
 * appends the factory code as three digits when the flag is 1.
 */
#include "generator/BoxNumber.h"

#include "generator/TEtiqueta.h"
#include "output/U_EtiquetaZPL.h"
#include "platform/db/Database.h"
#include "shell/Globals.h"
#include "shell/SharedRoutines.h"

#include <cmath>
#include <limits>

namespace {

struct Pattern {
    // Pieces in order: a digit position ('0' or '#'), the decimal point ('.') or literal text.
    struct Piece {
        QChar kind; // '0', '#', '.' or 0 for literal text
        QString text;
    };
    QList<Piece> pieces;
    int integerDigits = 0;
    int decimalDigits = 0;
    // Every integer position from this one to the right is always written: in "#0" it is 1, so at
    // least one digit shows.
    int leadingZeroFrom = -1; // integer position (from the left) of the first '0', -1 when none
    // Decimal positions up to this count are kept even when they are zero; '#' positions after it
    // drop trailing zeros.
    int lastDecimalZero = 0; // decimal digits always written
};

Pattern parse(const QString& text)
{
    Pattern p;
    bool decimals = false;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty())
            p.pieces.append({ QChar(), std::exchange(literal, {}) });
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Quoted text is copied without its quotes; an unclosed quote takes the rest of the
        // pattern as literal and ends the parsing.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = text.indexOf(c, i + 1);
            literal += text.mid(i + 1, end < 0 ? -1 : end - i - 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            flush();
            p.pieces.append({ c, {} });
            if (decimals) {
                ++p.decimalDigits;
                if (c == QLatin1Char('0'))
                    p.lastDecimalZero = p.decimalDigits;
            } else {
                if (c == QLatin1Char('0') && p.leadingZeroFrom < 0)
                    p.leadingZeroFrom = p.integerDigits;
                ++p.integerDigits;
            }
        } else if (c == QLatin1Char('.') && !decimals) {
            flush();
            decimals = true;
            p.pieces.append({ c, {} });
        } else {
            literal += c;
        }
    }
    flush();
    return p;
}

} // namespace

QString FormatNumberPattern(double value, const QString& patternText)
{
    // NaN and infinities give the empty text rather than a pattern of garbage digits.
    if (!std::isfinite(value))
        return {};
    if (patternText.isEmpty())
        return ColumnText(QVariant(value));
    const Pattern p = parse(patternText);
    // More than 15 decimal positions still round to 15; the extra positions write nothing, since
    // fractionShown never exceeds 15.
    const int decimals = std::min(p.decimalDigits, 15);

    // Digits of the rounded magnitude, integer and decimal part.
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));
    QString digits = QString::number(scaled, 'f', 0);
    // Padding to decimals+1 characters keeps the split below valid: 0.5 with two decimals gives
    // "50", then "050", so integer "0" and fraction "50".
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, QLatin1Char('0')) + digits;
    QString integer = digits.left(digits.size() - decimals);
    QString fraction = digits.right(decimals);
    // A zero integer part becomes empty here; the '0' positions below write the zeros the pattern
    // asks for.
    while (integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    // Decimal digits up to the last significant one, at least those the pattern always writes.
    int fractionShown = int(fraction.size());
    // For "#0.0#" and 0.5, fraction "50" is cut to "5" because lastDecimalZero is 1, and the
    // result is "0", the separator and "5".
    while (fractionShown > p.lastDecimalZero && fraction.at(fractionShown - 1) == QLatin1Char('0'))
        --fractionShown;

    const int minimumDigits = p.leadingZeroFrom < 0 ? 0 : p.integerDigits - p.leadingZeroFrom;
    const int written = std::max(int(integer.size()), minimumDigits);

    QString out;
    // The sign is written only when the rounded magnitude is not zero, so -0.001 with "0" gives
    // "0", not "-0".
    if (value < 0 && (scaled != 0))
        out += QLatin1Char('-');
    int position = 0; // integer digit positions passed, from the left
    int decimal = 0; // decimal digit positions passed
    bool inDecimals = false;
    for (const Pattern::Piece& piece : p.pieces) {
        if (piece.kind.isNull()) {
            out += piece.text;
        } else if (piece.kind == QLatin1Char('.')) {
            inDecimals = true;
            if (fractionShown > 0)
                out += shell::formatSettings().decimalSeparator;
        } else if (inDecimals) {
            if (decimal < fractionShown)
                out += fraction.at(decimal);
            ++decimal;
        } else {
            const int fromRight = p.integerDigits - 1 - position;
            // Digits beyond the positions go in front: 123456789 with "00000000" writes "1" here,
            // then "23456789".
            if (position == 0 && integer.size() > p.integerDigits)
                out += integer.left(integer.size() - p.integerDigits); // no room: in full
            // With "00000000" and 1234, written is 8, so positions 7 to 4 from the right write '0'
            // and the result is "00001234".
            if (fromRight < written)
                out += fromRight < integer.size() ? integer.at(integer.size() - 1 - fromRight)
                                                  : QLatin1Char('0');
            ++position;
        }
    }
    // With no digit positions the number is put before any literal text: pattern "'N'" and 7 give
    // "7N".
    if (p.integerDigits == 0 && !integer.isEmpty())
        out.prepend(integer); // a pattern without digit positions still shows the number
    return out;
}

QString NextBoxNumber(const QString& alias, TEtiqueta& job)
{
    // The line's factory code, refreshed for the validation and the label; an error keeps it.
    try {
        db::Query q(alias,
            QStringLiteral("SELECT /*PRG #8214*/ codigo_fabrica FROM velox_pcp.linha_producao "
                           "WHERE id_linha_producao = :id_linha_producao"));
        q.bindFloat(QStringLiteral("id_linha_producao"), job.idLinhaProducao);
        q.open();
        job.codigoFabricaCodBar = q.eof() ? QString() : q.field(0).toString();
    } catch (const std::exception&) {
    }

    try {
        const QVariant company
            = LookupValue(QStringLiteral("VELOX_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                QStringLiteral("ID_LINHA_PRODUCAO"), QString(), job.idLinhaProducao);

        QString pattern;
        double appendFactoryCode = 0;
        {
            db::Query q(alias,
                QStringLiteral("SELECT /*PRG #8214*/ p.formato_numero_caixa, p.imprime_empresa, e.sif "
                               "FROM velox_pcp.parametro_numero_etiqueta p "
                               "JOIN velox_fis.empresa e ON e.codigo_empresa = p.codigo_empresa "
                               "WHERE p.codigo_empresa = :codigo_empresa"));
            q.bind(QStringLiteral("codigo_empresa"), company, db::Type::Float);
            q.open();
            // No parameter row for the company leaves the pattern empty, which selects "00000000",
            // and the append flag at 0.
            if (!q.eof()) {
                pattern = q.field(QStringLiteral("FORMATO_NUMERO_CAIXA")).toString();
                appendFactoryCode = q.field(QStringLiteral("IMPRIME_EMPRESA")).toDouble();
            }
        }

        // The value is drawn before any formatting, so any failure after this point loses it.
        const double sequence = NextSequenceValue(QStringLiteral("VELOX_PCP.SQ_NUMERO_CAIXA"));
        QString number
            = FormatNumberPattern(sequence, pattern.isEmpty() ? QStringLiteral("00000000") : pattern);
        // Only the exact value 1 appends the code.
        if (appendFactoryCode == 1) {
            const double code
                = shell::textToFloat(job.codigoFabricaCodBar, std::numeric_limits<double>::quiet_NaN());
            if (std::isnan(code))
                return {}; // the drawn value is lost, as with any failure here
            // Code 7 is appended as "007": box "00001234" becomes "00001234007".
            number += FormatNumberPattern(code, QStringLiteral("000"));
        }
        return number;
    } catch (const std::exception&) {
        return {};
    }
}
