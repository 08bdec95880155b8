#include "store/db.h"

#include "store/migrations.h"

namespace vellora::svc {

void Database::migrate() {
    auto connection = connect();
    const auto& all = migrations();
    // The version is read inside each migration's transaction, which holds the write lock: nodes starting
    // together against one database apply every entry once, one after the other.
    for (;;) {
        Transaction tx(*connection);
        const std::int64_t current = schemaVersion(*connection);
        if (current >= static_cast<std::int64_t>(all.size())) {
            tx.commit();
            return;
        }
        connection->exec(migrationSql(all[static_cast<std::size_t>(current)], engine()));
        setSchemaVersion(*connection, current + 1);
        tx.commit();
    }
}

}  // namespace vellora::svc
