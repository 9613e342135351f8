/*
 * Pays the star reward for finishing a difficulty tier of a mode. Opening records the mode and
 * difficulty, from which the shown and paid amounts are both derived; a claim pays the stars,
 * marks the tier as received in the progress model and fades out into the close action.
 */
#include "meta/ModeTierRewardView.h"

#include <cctype>

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/debug/CustomDebug.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"

ENGINE_REGISTER_COMPONENT(ModeTierRewardView);

int ModeTierRewardView::GetAmnReward(bool isDoubled) const {
    // Kept only for a difficulty outside the three cases, which is also logged as an error. Medium
    // gives 150, or 300 when doubled.
    int single = 50;
    switch (_diff) {
    case LevelDifficulty::Easy:
        single = 100;
        break;
    case LevelDifficulty::Medium:
        single = 150;
        break;
    case LevelDifficulty::Hard:
        single = 200;
        break;
    default:
        CustomDebug::LogError("GetAmnReward unexpected result, level diff = " +
                              GameModeModelTypes::difficultyName(_diff));
        break;
    }
    return isDoubled ? single * 2 : single;
}

void ModeTierRewardView::show(AppModel::Mode mode, LevelDifficulty diff, Action closeAction) {
    _mode = mode;
    _diff = diff;
    if (label)
        label->setText(AppModel::ModeName(mode) + " MODE");
    onClose = std::move(closeAction);
    // Arms claimReward for one payment; while this is false a claim returns without paying.
    mOpen = true;
    // Comes before setupPrize, whose AssignButtons samples whether a video is ready.
    cueVideo();
    fadeIn();
    setupPrize();
    restartPop();
    blockButtons();
}

void ModeTierRewardView::setupPrize() {
    AssignButtons();
    setAmounts(GetAmnReward(false), GetAmnReward(true));
    if (difficultyName) {
        std::string name = GameModeModelTypes::difficultyName(_diff);
        // The cast to unsigned char is needed because toupper has undefined behaviour for negative
        // values other than EOF.
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        difficultyName->setText(name);
    }
}

void ModeTierRewardView::claimReward(bool isDouble) {
    // One payment per show: the back key and a button can both arrive while it fades out.
    if (!mOpen)
        return;
    mOpen = false;
    MasterAudioModel::playButtonTap();
    payStars(Inventory::starMultiplier(GetAmnReward(isDouble)), summary);
    // Recorded before hide, so the tier is already marked when the close action runs.
    ProgressModel::Instance().SetTierRewaedReceived(_mode, _diff);
    hide();
}

void ModeTierRewardView::hide() {
    fadeOut([this] {
        if (onClose)
            onClose();
    });
}
