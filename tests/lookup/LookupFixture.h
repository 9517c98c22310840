#pragma once
// Shared by the lookup tests: a small table of packaging items, the module's "Data_Base" on a
// test database, message boxes and reported errors collected instead of shown, and a helper
// that works in a lookup dialog while its Open runs modally.
#include "lookup/LookupModel.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "support/TestDb.h"
#include "ui/ModalWatcher.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>

namespace lookupfixture {

// Values chosen for the search cases: case differences, a quote, wildcards typed as data, a
// backslash, a statement-like text, a null name.
inline const char* const kCreateItems = R"SQL(
CREATE TABLE public.item_embalagem (
  id         integer PRIMARY KEY,
  nome       varchar(200),
  quantidade numeric,
  ativo      numeric(1)
);
INSERT INTO public.item_embalagem (id, nome, quantidade, ativo) VALUES
  (1, 'CAIXA 10''', 10, 1),
  (2, 'Caixa grande', 25, 1),
  (3, 'caixa_pequena', 5, 0),
  (4, 'Tampa 50%', 50, 1),
  (5, 'Tampa 500', 500, 1),
  (6, 'Fabricante', 1.5, 0),
  (7, NULL, 7, 1),
  (8, 'x''; DROP TABLE public.item_embalagem; --', 8, 1),
  (9, 'a\b', 9, 1),
  (10, 'Abacate', 100, 1);
)SQL";

// The test database with the items, and the module's alias on a connection to it.
struct Database {
    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> dataBase;

    Database()
    {
        testDb = std::make_unique<TestDb>();
        testDb->exec(QString::fromUtf8(kCreateItems));
        dataBase = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        dataBase->adopt(testDb->connect());
    }
    ~Database()
    {
        dataBase.reset();
        testDb.reset();
    }
};

// Message boxes answered with OK and errors reported, by text.
struct Seams {
    QStringList messages;
    QStringList errors;
    Seams()
    {
        ui::setPresenter([this](ui::Kind, const QString&, const QString& text, ui::Buttons) {
            messages << text;
            return ui::Answer::Ok;
        });
        ui::setErrorHandler([this](const std::exception& e) { errors << app::messageOf(e); });
    }
    ~Seams()
    {
        ui::setPresenter(nullptr);
        ui::setErrorHandler(nullptr);
    }
    void clear()
    {
        messages.clear();
        errors.clear();
    }
};

// The ID column of the rows a lookup shows, in row order.
inline QList<int> ids(const LookupRowModel& rows)
{
    QList<int> out;
    const int field = rows.fieldIndex(QStringLiteral("ID"));
    for (int r = 0; field >= 0 && r < rows.rows(); ++r)
        out << rows.value(r, field).toInt();
    return out;
}

// Calls open (which runs the dialog modally) and runs inside once the dialog is shown. A dialog
// that inside leaves open is cancelled. Returns what open returned; *shown tells whether the
// dialog was shown at all.
template <typename Open>
auto whileShown(QDialog& dialog, const std::function<void()>& inside, Open open, bool* shown = nullptr)
{
    bool seen = false;
    const auto tell = qScopeGuard([&] {
        if (shown)
            *shown = seen;
    });
    ModalWatcher watcher([&](QWidget* w) {
        if (w != &dialog)
            return;
        seen = true;
        inside();
        if (dialog.isVisible())
            dialog.reject();
    });
    return open();
}

} // namespace lookupfixture
