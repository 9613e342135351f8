#include "server/Storage.h"

#include "server/SqliteStorage.h"

namespace server {

std::unique_ptr<Storage> openStorage(const std::string& location) {
    if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
        throw StorageError("this server was built without PostgreSQL");
    return std::make_unique<SqliteStorage>(location);
}

} // namespace server
