/*
 * Defines the day-zero date-time that unset job date-time fields start from.
 */
#include "generator/TEtiqueta.h"

QDateTime DataHoraZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }
