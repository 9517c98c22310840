#include "platform/Errors.h"

#include "platform/db/Database.h"

namespace app {

QString messageOf(const std::exception& e)
{
    if (auto* a = dynamic_cast<const Error*>(&e))
        return a->message();
    if (dynamic_cast<const db::ConnectionLost*>(&e))
        return db::ConnectionLost::sentence(); // the client library's text stays in what()
    if (auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace app
