#pragma once
// Small database routines shared by the windows and the label generator. Each one runs its
// statement on a temporary query of the alias "Data_Base" (MarkLayoutUsed: of the alias given).
// Any thread (the database layer serialises the connection).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

QString GetCompanyName(double code);
QString GetCurrentUser();
// table, columns and condition are the program's own constants; key travels as a bind value.
QVariant LookupValue(const QString& table, const QString& resultColumn, const QString& keyColumn,
                     const QString& condition, const QVariant& key);
QVariant GetCurrentCompany();
double NextSequenceValue(const QString& name);
QDateTime GetServerDateTime();
void ClearKeyList(int key);
void AddToKeyList(int key, const QVariant& value);
QString GetTerminalName();
void MarkLayoutUsed(const QString& alias, double layoutId);
bool LayoutHasUnicodeFields(double layoutId);
QString DecodeUnicodeHex(const QByteArray& hex);
QString ReadSessionParameters();
