/*
 * Times shots by adding up elapsed time until the current interval is reached, then drawing a new
 * interval once the shot is reported through fired.
 */
#include "modes/defender/BulletSettings.h"

#include <algorithm>

#include "framework/RandomModel.h"

bool BulletSettings::timeToFire(float dt, bool useSecondaryFireRate) {
    if (singleShot)
        return !singleShotHasFired;
    timeSinceLastFire += dt;
    return timeSinceLastFire >= fireRate || (useSecondaryFireRate && timeSinceLastFire >= secondaryFireRate);
}

void BulletSettings::fired() {
    singleShotHasFired = true;
    timeSinceLastFire = 0.0f;
    // The range may be given in either order; equal ends skip the draw and give a fixed interval.
    const float lo = std::min(bulletFireRateRange.x, bulletFireRateRange.y);
    const float hi = std::max(bulletFireRateRange.x, bulletFireRateRange.y);
    fireRate = lo < hi ? RandomModel::Range(lo, hi) : lo;
}

void BulletSettings::reset() {
    timeSinceLastFire = 0.0f;
    singleShotHasFired = false;
    fireRate = std::min(bulletFireRateRange.x, bulletFireRateRange.y);
}
