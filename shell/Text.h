#pragma once
// The module's text and number helpers, one home for all layers above the platform.
//
// Thread contract: pure functions, any thread (displayNumber reads the module's format
// settings, written once at start-up).
#include <QString>
#include <QVariant>

namespace text {

// Blanks and control characters (up to U+0020) off both ends, as the platform's Trim does.
QString trimBlanks(const QString& s);

// A number as statements and stored texts write it: whole numbers without decimals ("9601"),
// others in the shortest form that reads back the same ("2.5"), with a point. A value that is
// not a number is returned as its text, trimmed; null or invalid gives the empty text.
QString plainNumber(const QVariant& v);
QString plainNumber(double v);
QString plainNumber(float v); // the float's own shortest form ("1.1", not 1.10000002384186)

// A number as the module shows it: no group separators, the module's decimal separator,
// whole numbers without decimals, at most 15 significant digits ("12,5").
QString displayNumber(double v);

// The file name part of a name stored in the database, so that no other folder is reached:
// blanks trimmed, either slash separates folders, "." and ".." give the empty text.
QString fileNamePart(const QString& name);

} // namespace text
