/*
 * Chooses the database behind the Storage interface by the form of its location, and works out the
 * wait between attempts.
 */
#include "server/Storage.h"

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

#include <algorithm>

namespace server {

int64_t attemptDelay(int count, int free) {
    const int over = count - free;
    if (over < 0)
        return 0;
    // Capping the shift at 10 keeps it from overflowing. With free 3, count 3 waits 5 s, count 5
    // waits 20 s, and count 11 reaches the 900 s limit.
    return std::min<int64_t>(int64_t{5} << std::min(over, 10), 900);
}

std::unique_ptr<Storage> openStorage(const std::string& location) {
    if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
        return std::make_unique<PostgresStorage>(location);
    return std::make_unique<SqliteStorage>(location);
}

} // namespace server
