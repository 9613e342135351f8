#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "items/TriggerModeEvent.h"

namespace engine {
class GameObject;
}
class ColorBall;
class IBoostGameDelegate;
class IModeEventGameDelegate;
class LevelItem;
class LevelLayoutDelegate;

// The rules shared by the modes whose ball walks a course from left to right (Easter, UpDown, the
// sled, the tower): the zones their levels place, the jump count, the hops past the finish.
namespace walking {

// What a mode zone asks of the walking ball; its name is the mode's prefix and the rule's word
// ("easter-air-jump"), in any case.
enum class ZoneRule { None, SpeedBoost, AirJump, GravityFlip, DisableGravity };
ZoneRule zoneRule(const std::string& eventName, std::string_view prefix);

// A gravity-flip zone pulls the ball this far toward its middle before it flips.
inline constexpr float FlipPull = 0.5f;

// Before a gravity-flip zone flips the ball, it pulls it up to FlipPull toward the zone's middle, in
// the ball's own depth.
void pullIntoFlipZone(ColorBall* ball, const TriggerModeEvent& zone);

// A tap that asks to jump: allowed while fewer than `maxJumps` were made since the ball last stood on
// the ground. A refused tap also takes away the jump the ball would have now; the ball keeps it
// buffered a few physics steps, so it still fires on a landing just after.
void countJump(ColorBall* ball, int32_t& jumps, int32_t maxJumps);

// What a speed-boost zone and an air-jump zone do to the walking ball.
void boostSpeed(ColorBall* ball, float speed);
void allowAirJump(ColorBall* ball, bool on);

// A sideways course builds and keeps obstacles this far past the view's edges.
void setObstacleBuffer(LevelLayoutDelegate* layout, float buffer);

// Tells the zones under `root` whom to report to, and resets them for a new run.
void delegateZones(engine::GameObject* root, IModeEventGameDelegate* modeZones, IBoostGameDelegate* boosts);

// The last item before `item` the course turns on (a left pivot or the start).
LevelItem* previousPivot(LevelItem* item);

// Past the finish the ball hops on by itself while `active` holds and the ball is there.
engine::Routine hopPastFinish(engine::Ref<ColorBall> ball, const bool& active);

} // namespace walking
