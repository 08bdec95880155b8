#include "store/db.h"

#include "store/migrations.h"

namespace vellora::svc {

void Database::migrate() {
    auto connection = connect();
    const std::int64_t current = schemaVersion(*connection);
    const auto& all = migrations();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto number = static_cast<std::int64_t>(i + 1);
        if (number <= current) continue;
        Transaction tx(*connection);
        connection->exec(migrationSql(all[i], engine()));
        setSchemaVersion(*connection, number);
        tx.commit();
    }
}

}  // namespace vellora::svc
