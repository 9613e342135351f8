#include "server/Storage.h"

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

#include <algorithm>

namespace server {

int64_t attemptDelay(int count, int free) {
    const int over = count - free;
    if (over < 0)
        return 0;
    return std::min<int64_t>(int64_t{5} << std::min(over, 10), 900);
}

AttemptState attemptState(const AttemptKey& key, int storedCount, int64_t lastAt, int64_t now) {
    const int count = now - lastAt < key.forgetAfter ? storedCount : 0;
    const int64_t delay = attemptDelay(count, key.free);
    return {count, delay > 0 ? std::max<int64_t>(0, lastAt + delay - now) : 0};
}

std::unique_ptr<Storage> openStorage(const std::string& location) {
    if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
        return std::make_unique<PostgresStorage>(location);
    return std::make_unique<SqliteStorage>(location);
}

} // namespace server
