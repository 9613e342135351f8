/*
 * Shows the score of a duel as two rows of targets, one per side. show() fixes the slot count in
 * mSlots, and the later calls depend on it: reset() repaints those slots, while setHit() and
 * showNonScoringHit() ask targetFor() for the target and find none before show() has run. A target
 * goes from the missed look to the hit look, and show() or reset() takes it back. updateAnchors()
 * works apart from the score and moves only the two score parents.
 */
#include "modes/rebound/GameTimerViewRebound.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "framework/Anim.h"

ENGINE_REGISTER_COMPONENT(GameTimerViewRebound);

using P = ColorModel::Preset;

namespace {

// A slot of no colour, or of any colour, is drawn half blue and half gold.
std::pair<P, P> halvesOf(P c) {
    // Other presets fill both halves alike, so tintHalves() can always colour two halves without a
    // special case.
    if (c == P::None || c == P::Random)
        return {P::Blue, P::Gold};
    return {c, c};
}

// Changes the alpha and keeps the hue. An empty image is skipped, so callers may pass list entries
// as they come.
void setAlpha(engine::Image* s, float a) {
    if (!s)
        return;
    engine::Color c = s->color;
    c.a = a;
    s->color = c;
}

} // namespace

size_t GameTimerViewRebound::targetCount() const {
    // With rows of 5 and 4 targets the answer is 4, so a slot and its mirrored target both stay
    // inside either row.
    return std::min(scoreTargetPlayer.size(), scoreTargetAI.size());
}

bool GameTimerViewRebound::targetFor(int slot, bool player, size_t& target) const {
    // The sign is tested before the cast, since -1 as size_t would be a huge number. Passing this
    // test also keeps the mirrored subtraction below from wrapping.
    if (slot < 0 || static_cast<size_t>(slot) >= mSlots)
        return false;
    // With 5 slots, slot 1 is target 1 for the player and target 3 for the opponent.
    target = player ? static_cast<size_t>(slot) : mSlots - 1 - static_cast<size_t>(slot);
    const auto& row = player ? scoreTargetPlayer : scoreTargetAI;
    // A true result promises that the row entry exists and is not empty. setHitLook() and
    // showNonScoringHit() use row[target] on the strength of it.
    return target < row.size() && row[target];
}

// Each half is checked on its own, because the lists of halves may be shorter than the row or have
// empty entries.
void GameTimerViewRebound::tintHalves(bool player, size_t target, P c) {
    const auto [l, r] = halvesOf(c);
    const auto& left = player ? scoreTargetPlayerLeft : scoreTargetAILeft;
    const auto& right = player ? scoreTargetPlayerRight : scoreTargetAIRight;
    if (target < left.size() && left[target])
        left[target]->color = ColorModel::getColor(l).withAlpha(left[target]->color.a);
    if (target < right.size() && right[target])
        right[target]->color = ColorModel::getColor(r).withAlpha(right[target]->color.a);
}

// The halves' alpha is the look's to set (every caller gives the target its missed look next).
void GameTimerViewRebound::paintTarget(bool player, size_t target, P c) {
    tintHalves(player, target, c);
    const auto& row = player ? scoreTargetPlayer : scoreTargetAI;
    // Brings back a target that an earlier show() with fewer colours had switched off.
    if (target < row.size() && row[target])
        row[target]->setActive(true);
}

// Shrinks and fades a target, which also undoes an earlier hit. When the row has no such target,
// its halves are left alone too.
void GameTimerViewRebound::setMiss(bool player, size_t target) {
    const auto& row = player ? scoreTargetPlayer : scoreTargetAI;
    if (target >= row.size() || !row[target])
        return;
    row[target]->transform()->setLocalScale({ballScaleMiss, ballScaleMiss, ballScaleMiss});
    const auto& left = player ? scoreTargetPlayerLeft : scoreTargetAILeft;
    const auto& right = player ? scoreTargetPlayerRight : scoreTargetAIRight;
    if (target < left.size())
        setAlpha(left[target].get(), ballAlphaMiss);
    if (target < right.size())
        setAlpha(right[target].get(), ballAlphaMiss);
}

void GameTimerViewRebound::show(const std::vector<P>& winColors) {
    // Set before anything else, as centreRow() and the mirrored indices below read it. Seven
    // colours on rows of five targets give five slots, and the last two colours are dropped.
    mSlots = std::min(winColors.size(), targetCount());
    scoreCountPlayer.assign(mSlots, 0);
    scoreCountAI.assign(mSlots, 0);
    for (size_t k = 0; k < mSlots; ++k) {
        paintTarget(true, k, winColors[k]);
        setMiss(true, k);
        paintTarget(false, mSlots - 1 - k, winColors[k]);
        setMiss(false, mSlots - 1 - k);
    }
    centreRow(scoreTargetPlayer, mSpacingPlayer);
    centreRow(scoreTargetAI, mSpacingAI);
    // Targets past the slot count are switched off, as they may still be lit from a show() with
    // more colours.
    for (size_t k = mSlots; k < scoreTargetPlayer.size(); ++k)
        if (scoreTargetPlayer[k])
            scoreTargetPlayer[k]->setActive(false);
    for (size_t k = mSlots; k < scoreTargetAI.size(); ++k)
        if (scoreTargetAI[k])
            scoreTargetAI[k]->setActive(false);
    for (const auto& h : {scoreHighlightHit, scoreHighlightMiss})
        if (h)
            h->setActive(false);
    // Gathered once here, so that a hit can recolour its flash without searching the children
    // again.
    recolorHits = recolorersIn(scoreHighlightHit.get());
    recolorMiss = recolorersIn(scoreHighlightMiss.get());
}

std::vector<engine::Ref<ParticleSystemRecolor>>
GameTimerViewRebound::recolorersIn(engine::GameObject* highlight) {
    // Without a highlight the list stays empty, and recolor() then has nothing to do.
    std::vector<engine::Ref<ParticleSystemRecolor>> out;
    if (highlight)
        for (ParticleSystemRecolor* r : highlight->getComponentsInChildren<ParticleSystemRecolor>(true))
            out.emplace_back(r);
    return out;
}

// The result is signed: a row laid out from right to left gives a negative step, and centreRow()
// keeps that direction. A row without two leading targets gives 0, which puts its shown targets at
// x 0.
float GameTimerViewRebound::spacingOf(const std::vector<engine::Ref<engine::GameObject>>& row) {
    if (row.size() < 2 || !row[0] || !row[1])
        return 0.0f;
    return row[1]->transform()->localPosition().x - row[0]->transform()->localPosition().x;
}

// Has to measure before centreRow() moves the targets. If show() ran first, the steps would still
// be 0, the shown targets would be stacked at x 0 and the template's spacing would be lost.
void GameTimerViewRebound::awake() {
    mSpacingPlayer = spacingOf(scoreTargetPlayer);
    mSpacingAI = spacingOf(scoreTargetAI);
}

void GameTimerViewRebound::centreRow(const std::vector<engine::Ref<engine::GameObject>>& row,
                                     float step) const {
    // The template's spacing, with the shown targets centred on the row.
    for (size_t k = 0; k < mSlots && k < row.size(); ++k)
        if (row[k]) {
            engine::Vec3 p = row[k]->transform()->localPosition();
            // Three slots with step 2 land at -2, 0 and 2; four land at -3, -1, 1 and 3. The
            // division is done in floats, so that an even count gets its half step.
            p.x = (static_cast<float>(k) - static_cast<float>(mSlots - 1) / 2.0f) * step;
            row[k]->transform()->setLocalPosition(p);
        }
}

// Starts a new round on the slots that show() laid out: the display is switched on again after
// hide(), but slot count and positions stay.
void GameTimerViewRebound::reset(const std::vector<P>& winColors) {
    gameObject()->setActive(true);
    // Surplus colours are ignored, and slots without a new colour keep their count and look.
    const size_t n = std::min(winColors.size(), mSlots);
    for (size_t i = 0; i < n; ++i) {
        scoreCountPlayer[i] = 0;
        paintTarget(true, i, winColors[i]);
        setMiss(true, i);
        scoreCountAI[i] = 0;
        paintTarget(false, mSlots - 1 - i, winColors[i]);
        setMiss(false, mSlots - 1 - i);
    }
}

void GameTimerViewRebound::recolor(const std::vector<engine::Ref<ParticleSystemRecolor>>& parts,
                                   engine::Color c) {
    for (const auto& r : parts)
        if (r)
            r->setNewColor(c);
}

// The target must have passed targetFor(), since the row entry is used here without a test.
void GameTimerViewRebound::setHitLook(bool player, size_t target, bool animated, P colour) {
    const auto& row = player ? scoreTargetPlayer : scoreTargetAI;
    engine::Transform* t = row[target]->transform();
    if (scoreHighlightHit) {
        recolor(recolorHits, ColorModel::getColor(colour));
        scoreHighlightHit->transform()->setPosition(t->position());
        // Switching off first makes this a fresh activation even when the flash is still on from
        // the previous hit.
        scoreHighlightHit->setActive(false);
        scoreHighlightHit->setActive(true);
    }
    if (animated)
        startRoutine(Anim::scale(t, 0.0f, ballScaleHit, 0.666f, 0.0f, Anim::Modes::Spring));
    else
        t->setLocalScale({ballScaleHit, ballScaleHit, ballScaleHit});
    // The alpha goes to 1 at once in both cases; only the scale is animated.
    const auto& left = player ? scoreTargetPlayerLeft : scoreTargetAILeft;
    const auto& right = player ? scoreTargetPlayerRight : scoreTargetAIRight;
    if (target < left.size())
        setAlpha(left[target].get(), 1.0f);
    if (target < right.size())
        setAlpha(right[target].get(), 1.0f);
}

// The count is set to 1, not raised, so a repeated hit on a slot leaves it at 1. The colour goes
// to the flash alone, and the halves keep what paintTarget() gave them.
void GameTimerViewRebound::setHit(int slot, bool goalPlayer, bool animated, P colour) {
    size_t target = 0;
    if (!targetFor(slot, goalPlayer, target))
        return;
    (goalPlayer ? scoreCountPlayer : scoreCountAI)[static_cast<size_t>(slot)] = 1;
    setHitLook(goalPlayer, target, animated, colour);
}

void GameTimerViewRebound::showNonScoringHit(int slot, bool goalPlayer, P colour) {
    if (!scoreHighlightMiss)
        return;
    recolor(recolorMiss, ColorModel::getColor(colour));
    size_t target = 0;
    if (!targetFor(slot, goalPlayer, target))
        return;
    (goalPlayer ? scoreCountPlayer : scoreCountAI)[static_cast<size_t>(slot)] = 1;
    const auto& row = goalPlayer ? scoreTargetPlayer : scoreTargetAI;
    // Only the flash is placed on the target, whose scale and alpha stay as they are.
    scoreHighlightMiss->transform()->setPosition(row[target]->transform()->position());
    scoreHighlightMiss->setActive(false);
    scoreHighlightMiss->setActive(true);
}

// A reference already found is kept, and one that was not found is looked up again on the next
// call.
void GameTimerViewRebound::setAnchors() {
    if (!camUI)
        if (engine::Canvas* canvas = getComponentInParent<engine::Canvas>())
            camUI = canvas->rootCanvas();
    if (!cam3D)
        if (engine::GameObject* tagged = engine::GameObject::findWithTag("MainCamera"))
            cam3D = tagged->getComponentInChildren<engine::Camera>(true);
}

engine::Vec3 GameTimerViewRebound::getUIPosForScreen(engine::Vec3 screenPos) const {
    engine::RectTransform* plane = camUI ? camUI->rectTransform() : nullptr;
    engine::Vec2 local;
    if (!plane || !plane->screenPointToLocalPoint({screenPos.x, screenPos.y}, local))
        return engine::Vec3::zero();
    engine::Vec3 p = plane->localToWorldMatrix().multiplyPoint3x4({local.x, local.y, 0.0f});
    // On the plane through the display, facing the viewer.
    p.z = transform()->position().z;
    return p;
}

// Goes from world point to screen point through the game camera, then from screen point to canvas
// plane. The result holds for the camera's present position, so it has to be called again after
// the camera moves.
void GameTimerViewRebound::updateAnchors() {
    setAnchors();
    if (!camUI || !cam3D)
        return;
    if (scoreParentPlayer)
        scoreParentPlayer->transform()->setPosition(
            getUIPosForScreen(cam3D->worldToScreenPoint(worldPosPlayer)));
    if (scoreParentAI)
        scoreParentAI->transform()->setPosition(getUIPosForScreen(cam3D->worldToScreenPoint(worldPosAI)));
}

// Reads the target's own flag, so hiding the whole display does not change the answer.
bool GameTimerViewRebound::targetShown(bool player, size_t target) const {
    const auto& row = player ? scoreTargetPlayer : scoreTargetAI;
    return target < row.size() && row[target] && row[target]->activeSelf();
}

// The x scale stands for all three axes; a missing target gives 0.
float GameTimerViewRebound::targetScale(bool player, size_t target) const {
    const auto& row = player ? scoreTargetPlayer : scoreTargetAI;
    return target < row.size() && row[target] ? row[target]->transform()->localScale().x : 0.0f;
}

engine::Color GameTimerViewRebound::halfColor(bool player, size_t target, bool right) const {
    const auto& halves = player ? (right ? scoreTargetPlayerRight : scoreTargetPlayerLeft)
                                : (right ? scoreTargetAIRight : scoreTargetAILeft);
    return target < halves.size() && halves[target] ? halves[target]->color : engine::Color{};
}
