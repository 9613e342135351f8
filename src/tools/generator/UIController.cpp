/*
 * Connects the generator panel's controls to a settings model and to the running Generator. On
 * awake the dropdowns are filled and the model is seeded from the controls; while the panel is
 * enabled, listeners copy later changes into it. Start hands the model to the generator and
 * borrows its difficulty controller, which the weight buttons and Generate need. Generate passes
 * the model on again before the levels are made.
 */
#include "tools/generator/UIController.h"

#include <cstdint>
#include <cstdlib>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "tools/generator/Generator.h"
#include "tools/generator/ObstacleDifficultyController.h"

namespace ProceduralGeneration::UI {

ENGINE_REGISTER_COMPONENT(UIController);

namespace {

// Option i shows name(i), so an option's index equals the enum value it stands for and the change
// handlers can cast it straight back. The options are replaced, not appended, and a dropdown that
// is not assigned is skipped.
void fill(engine::Dropdown* dropdown, int count, const char* (*name)(int)) {
    if (!dropdown)
        return;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.emplace_back(name(i));
    dropdown->clearOptions();
    dropdown->addOptions(names);
    dropdown->refreshShownValue();
}

// The order must follow DifficultyEasing, because the chosen index is cast to that enum. The index
// is not range checked, so the count of 7 passed to fill must match this table.
const char* easingName(int i) {
    static const char* names[] = {"Linear",      "SineEaseIn",    "SineEaseInOut",    "QuadraticEaseIn",
                                  "CubicEaseIn", "QuarticEaseIn", "ExponentialEaseIn"};
    return names[i];
}

const char* samplingName(int i) {
    return i == 0 ? "EasingCurve" : "RealWorld";
}

} // namespace

void UIController::awake() {
    // A second panel destroys its own object and leaves before touching the model or the controls,
    // so the first one stays registered.
    if (Singleton && Singleton.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    Singleton = this;
    model = UIModel{};
    fill(gameModeDropdown, 34, [](int i) { return modeNameText(static_cast<ModeName>(i)); });
    fill(startDifficultyDropdown, kDifficultyCount,
         [](int i) { return difficultyText(static_cast<Difficulty>(i)); });
    fill(endDifficultyDropdown, kDifficultyCount,
         [](int i) { return difficultyText(static_cast<Difficulty>(i)); });
    fill(difficultyEasingDropdown, 7, easingName);
    fill(dataSamplingDropdown, 2, samplingName);
    // The handlers are called by hand because the listeners are added in onEnable, so the model
    // has to pick up the initial selections here. This must come after the fill calls, which
    // replace the options that value() refers to.
    if (gameModeDropdown)
        OnGameModeDropdownChange(gameModeDropdown->value());
    if (startDifficultyDropdown)
        OnStartDifficultyDropdownChange(startDifficultyDropdown->value());
    if (endDifficultyDropdown)
        OnEndDifficultyDropdownChange(endDifficultyDropdown->value());
    if (difficultyEasingDropdown)
        OnDifficultyEasingDropdownChange(difficultyEasingDropdown->value());
    if (dataSamplingDropdown)
        OnDataSamplingDropdownChange(dataSamplingDropdown->value());
    if (startDifficultySlider)
        model.startDifficultyOffset = startDifficultySlider->value();
    if (endDifficultySlider)
        model.endDifficultyOffset = endDifficultySlider->value();
    if (lowerDifficultyNerfingSlider)
        model.lowerDifficultyNerfing = lowerDifficultyNerfingSlider->value();
    if (higherDifficultyBuffingSlider)
        model.higherDifficultyBuffing = higherDifficultyBuffingSlider->value();
}

void UIController::onDestroy() {
    // A duplicate panel is destroyed too, and without this test it would clear the reference to
    // the panel that is still in use.
    if (Singleton.get() == this)
        Singleton = nullptr;
}

void UIController::onEnable() {
    // These three helpers turn a member function into a listener bound to this panel and skip
    // controls that are not assigned. The listeners capture this, so they must not outlive the
    // panel; onDisable takes them off.
    auto dropdown = [this](engine::Dropdown* d, void (UIController::*handler)(int)) {
        if (d)
            d->onValueChanged.addListener([this, handler](int v) { (this->*handler)(v); });
    };
    auto slider = [this](engine::Slider* s, void (UIController::*handler)(float)) {
        if (s)
            s->onValueChanged.addListener([this, handler](float v) { (this->*handler)(v); });
    };
    auto button = [this](engine::Button* b, void (UIController::*handler)()) {
        if (b)
            b->onClick.addListener([this, handler] { (this->*handler)(); });
    };
    dropdown(gameModeDropdown, &UIController::OnGameModeDropdownChange);
    dropdown(startDifficultyDropdown, &UIController::OnStartDifficultyDropdownChange);
    dropdown(endDifficultyDropdown, &UIController::OnEndDifficultyDropdownChange);
    dropdown(difficultyEasingDropdown, &UIController::OnDifficultyEasingDropdownChange);
    dropdown(dataSamplingDropdown, &UIController::OnDataSamplingDropdownChange);
    slider(startDifficultySlider, &UIController::OnStartDifficultySliderChange);
    slider(endDifficultySlider, &UIController::OnEndDifficultySliderChange);
    slider(lowerDifficultyNerfingSlider, &UIController::OnLowerDifficultyNerfingSliderChange);
    slider(higherDifficultyBuffingSlider, &UIController::OnHigherDifficultyBuffingSliderChange);
    if (levelCountInputField)
        levelCountInputField->onValueChanged.addListener(
            [this](const std::string& text) { OnLevelCountInputFieldChange(text); });
    button(startButton, &UIController::OnStartButtonClick);
    button(generateButton, &UIController::OnGenerateButtonClick);
    button(trainButton, &UIController::OnTrainButtonClick);
    button(solveButton, &UIController::SolveObstacleDifficulty);
    button(updateAllFeaturesButton, &UIController::OnUpdateAllFeaturesClick);
    button(updateSingleFeatureButton, &UIController::OnUpdateSingleFeatureClick);
    button(updateSetOfFeaturesButton, &UIController::OnUpdateSetOfFeaturesClick);
    button(manullyUpdateFeaturesButton, &UIController::OnManulUpdateFeatureClick);
    button(updateAllFeaturesOneAtATimeButton, &UIController::OnUpdateFeaturesOneAtATimeClick);
    button(crossOverButton, &UIController::OnCrossOverClick);
    button(resetButton, &UIController::Reset);
}

// Mirrors onEnable. A control wired there but left out here would gain a second listener on the
// next enable, and one click would then run its handler twice.
void UIController::onDisable() {
    for (engine::Dropdown* d :
         {gameModeDropdown.get(), startDifficultyDropdown.get(), endDifficultyDropdown.get(),
          difficultyEasingDropdown.get(), dataSamplingDropdown.get()})
        if (d)
            d->onValueChanged.removeAllListeners();
    for (engine::Slider* s : {startDifficultySlider.get(), endDifficultySlider.get(),
                              lowerDifficultyNerfingSlider.get(), higherDifficultyBuffingSlider.get()})
        if (s)
            s->onValueChanged.removeAllListeners();
    if (levelCountInputField)
        levelCountInputField->onValueChanged.removeAllListeners();
    for (engine::Button* b :
         {startButton.get(), generateButton.get(), trainButton.get(), solveButton.get(),
          updateAllFeaturesButton.get(), updateSingleFeatureButton.get(), updateSetOfFeaturesButton.get(),
          manullyUpdateFeaturesButton.get(), updateAllFeaturesOneAtATimeButton.get(), crossOverButton.get(),
          resetButton.get()})
        if (b)
            b->onClick.removeAllListeners();
}

void UIController::OnGameModeDropdownChange(int value) {
    model.gameMode = static_cast<ModeName>(value);
}
void UIController::OnStartDifficultyDropdownChange(int value) {
    model.startDifficulty = static_cast<Difficulty>(value);
}
void UIController::OnEndDifficultyDropdownChange(int value) {
    model.endDifficulty = static_cast<Difficulty>(value);
}
void UIController::OnDifficultyEasingDropdownChange(int value) {
    model.difficultyEasing = static_cast<DifficultyEasing>(value);
}
void UIController::OnDataSamplingDropdownChange(int value) {
    model.dataSampling = static_cast<DataSampling>(value);
}

void UIController::OnLevelCountInputFieldChange(const std::string& text) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // The text must be consumed to its end: "12" sets 12, while "12a", "-" and an empty field
    // leave the last valid count in place, so half-typed input does no harm. The range test comes
    // before the cast, for platforms where long is wider than int. Zero and negative numbers are
    // stored here and stopped in OnGenerateButtonClick.
    if (!text.empty() && end && *end == '\0' && n >= INT32_MIN && n <= INT32_MAX)
        model.levelCount = static_cast<int>(n);
}

void UIController::show(engine::Button* button, bool shown) {
    if (button)
        button->gameObject()->setActive(shown);
}

void UIController::OnStartButtonClick() {
    Generator* generator = Generator::Singleton.get();
    // If there is no generator or Bootstrap fails, the panel stays as it was and Start can be
    // pressed again. The controller is fetched only after Bootstrap has succeeded.
    if (!generator || !generator->Bootstrap(model))
        return;
    SetObstacleDifficultyController(generator->ObstacleDifficultyController.get());
    show(startButton, false);
    show(generateButton, true);
    show(trainButton, true);
}

void UIController::OnGenerateButtonClick() {
    Generator* generator = Generator::Singleton.get();
    // Needs a positive level count and a successful Start, which is what sets
    // ObstacleDifficultyController.
    if (model.levelCount <= 0 || !generator || !ObstacleDifficultyController)
        return;
    // Settings changed since Start count too.
    generator->UseSettings(model);
    generator->CreateLevels(generator->selectedMode.levelWriteDirectory);
    show(generateButton, false);
    show(trainButton, false);
}

// Only switches the panel over to solving: Generate and Train give way to Solve, and no weights
// change until a weight button is pressed.
void UIController::OnTrainButtonClick() {
    show(generateButton, false);
    show(trainButton, false);
    show(solveButton, true);
}

// The common path of the weight buttons: without a controller it warns and does nothing, otherwise
// it runs the operation and then refreshes the generator's exposed values, so that they follow the
// new weights. Each caller passes a generic lambda that receives the controller by reference.
template <class Operation> void UIController::weights(Operation operation) {
    if (!ObstacleDifficultyController) {
        engine::Log::warning("Generator panel: press Start first");
        return;
    }
    operation(*ObstacleDifficultyController);
    if (Generator* generator = Generator::Singleton.get())
        generator->RefreshExposedReferences();
}

void UIController::OnUpdateAllFeaturesClick() {
    weights([](auto& w) { w.RandomizeAllFeatureWeights(); });
}
void UIController::OnUpdateSingleFeatureClick() {
    weights([](auto& w) { w.RandomizeSingleFeatureWeight(); });
}
void UIController::OnUpdateSetOfFeaturesClick() {
    weights([](auto& w) { w.RandomizeSetOfFeatureWeights(); });
}
void UIController::OnManulUpdateFeatureClick() {
    weights([](auto& w) { w.ManuallyUpdateAllFeatureWeights(); });
}
void UIController::OnUpdateFeaturesOneAtATimeClick() {
    weights([](auto& w) { w.StepAllFeatureWeights(); });
}
void UIController::OnCrossOverClick() {
    weights([](auto& w) { w.CrossOver(); });
}
// Resets the feature weights through the controller; the panel's settings and button visibility
// stay as they are.
void UIController::Reset() {
    weights([](auto& w) { w.Reset(); });
}
void UIController::SolveObstacleDifficulty() {
    weights([](auto& w) { w.SolveObstacleDifficulty(); });
}

} // namespace ProceduralGeneration::UI
