#include "modes/defender/BulletSettings.h"

#include <algorithm>

#include "framework/RandomModel.h"

bool BulletSettings::timeToFire(float dt, bool useSecondaryFireRate) {
    if (singleShot)
        return !singleShotFired;
    timer += dt;
    return timer >= fireRate || (useSecondaryFireRate && timer >= secondaryFireRate);
}

void BulletSettings::fired() {
    singleShotFired = true;
    timer = 0.0f;
    const float lo = std::min(bulletFireRateRange.x, bulletFireRateRange.y);
    const float hi = std::max(bulletFireRateRange.x, bulletFireRateRange.y);
    fireRate = lo < hi ? RandomModel::Range(lo, hi) : lo;
}

void BulletSettings::reset() {
    timer = 0.0f;
    singleShotFired = false;
    fireRate = std::min(bulletFireRateRange.x, bulletFireRateRange.y);
}
