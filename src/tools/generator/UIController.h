/*
 * Declares the panel component that holds a generator run's settings and the controls that edit
 * them. The change handlers write into one UIModel, and the button handlers act on the Generator
 * with that model or on the difficulty controller borrowed from it. The controller pointer stays
 * null until Start succeeds, so the weight operations and Generate depend on that step.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "tools/generator/GeneratorData.h"

namespace ProceduralGeneration::Obstacle {
// Declared only, since this header just stores a pointer to it; code that calls its methods has to
// include the full definition.
class ObstacleDifficultyController;
}

namespace ProceduralGeneration::UI {

// The generator scene's panel: its controls fill the run's settings, Start prepares a run, the weight
// buttons search for feature weights, and Generate makes and writes the levels.
class UIController : public engine::Behaviour {
public:
    // The registered panel: awake sets it when it is free, and onDestroy clears it if it still
    // refers to that same panel.
    static inline engine::Ref<UIController> Singleton;

    // Any control may be left unassigned: filling, seeding and wiring skip the empty references,
    // and the matching setting then keeps its value from UIModel.
    engine::Ref<engine::Dropdown> gameModeDropdown, startDifficultyDropdown, endDifficultyDropdown,
        difficultyEasingDropdown, dataSamplingDropdown;
    engine::Ref<engine::InputField> levelCountInputField;
    engine::Ref<engine::Slider> startDifficultySlider, endDifficultySlider, lowerDifficultyNerfingSlider,
        higherDifficultyBuffingSlider;
    // Each button has its click handler wired in onEnable and must also be named in onDisable's
    // list.
    engine::Ref<engine::Button> startButton, generateButton, trainButton, solveButton,
        updateAllFeaturesButton, updateSingleFeatureButton, updateSetOfFeaturesButton,
        manullyUpdateFeaturesButton, updateAllFeaturesOneAtATimeButton, crossOverButton, resetButton;

    // Hands the visitor each control's name with its member pointer. A new control has to be added
    // here as well, or code that walks the fields will not see it.
    template <class F> static void fields(F& f) {
        f("gameModeDropdown", &UIController::gameModeDropdown);
        f("startDifficultyDropdown", &UIController::startDifficultyDropdown);
        f("endDifficultyDropdown", &UIController::endDifficultyDropdown);
        f("difficultyEasingDropdown", &UIController::difficultyEasingDropdown);
        f("dataSamplingDropdown", &UIController::dataSamplingDropdown);
        f("levelCountInputField", &UIController::levelCountInputField);
        f("startDifficultySlider", &UIController::startDifficultySlider);
        f("endDifficultySlider", &UIController::endDifficultySlider);
        f("lowerDifficultyNerfingSlider", &UIController::lowerDifficultyNerfingSlider);
        f("higherDifficultyBuffingSlider", &UIController::higherDifficultyBuffingSlider);
        f("startButton", &UIController::startButton);
        f("generateButton", &UIController::generateButton);
        f("trainButton", &UIController::trainButton);
        f("solveButton", &UIController::solveButton);
        f("updateAllFeaturesButton", &UIController::updateAllFeaturesButton);
        f("updateSingleFeatureButton", &UIController::updateSingleFeatureButton);
        f("updateSetOfFeaturesButton", &UIController::updateSetOfFeaturesButton);
        f("manullyUpdateFeaturesButton", &UIController::manullyUpdateFeaturesButton);
        f("updateAllFeaturesOneAtATimeButton", &UIController::updateAllFeaturesOneAtATimeButton);
        f("crossOverButton", &UIController::crossOverButton);
        f("resetButton", &UIController::resetButton);
    }

    // The settings as last edited. Awake starts it afresh from the controls; Start and Generate
    // both pass it to the generator, so edits made between the two take effect.
    UIModel model;
    // Borrowed from the generator and not owned here. Null means that no run has been started.
    Obstacle::ObstacleDifficultyController* ObstacleDifficultyController = nullptr;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // The value given to the dropdown handlers is an option index, which equals the enum value
    // because the options are filled in enum order.
    void OnGameModeDropdownChange(int value);
    void OnStartDifficultyDropdownChange(int value);
    void OnEndDifficultyDropdownChange(int value);
    void OnDifficultyEasingDropdownChange(int value);
    void OnDataSamplingDropdownChange(int value);
    // The slider handlers store the raw value without clamping, so the slider's own range is the
    // limit.
    void OnStartDifficultySliderChange(float value) { model.startDifficultyOffset = value; }
    void OnEndDifficultySliderChange(float value) { model.endDifficultyOffset = value; }
    void OnLowerDifficultyNerfingSliderChange(float value) { model.lowerDifficultyNerfing = value; }
    void OnHigherDifficultyBuffingSliderChange(float value) { model.higherDifficultyBuffing = value; }
    // Only a whole number changes the count.
    void OnLevelCountInputFieldChange(const std::string& text);

    void OnStartButtonClick();
    void OnGenerateButtonClick();
    void OnTrainButtonClick();
    void OnUpdateAllFeaturesClick();
    void OnUpdateSingleFeatureClick();
    void OnUpdateSetOfFeaturesClick();
    void OnManulUpdateFeatureClick();
    void OnUpdateFeaturesOneAtATimeClick();
    void OnCrossOverClick();
    void Reset();
    void SolveObstacleDifficulty();
    void SetObstacleDifficultyController(Obstacle::ObstacleDifficultyController* controller) {
        ObstacleDifficultyController = controller;
    }

private:
    // Runs a weight operation of the current run (none before Start) and shows the new accuracy.
    template <class Operation> void weights(Operation operation);
    // Switches the button's whole object on or off; an unassigned button is ignored.
    void show(engine::Button* button, bool shown);
};

} // namespace ProceduralGeneration::UI
