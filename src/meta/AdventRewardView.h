#pragma once
#include "engine/core/GameObject.h"

// One day's reward box of a holiday calendar; the calendar's controller finds the boxes by this
// component under its layout parent.
class AdventRewardView : public engine::Behaviour {};
