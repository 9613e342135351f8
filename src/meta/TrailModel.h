#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

// The catalogue of trails; the chosen trail dresses the ball over its skin's own trail.
class TrailModel : public engine::Behaviour {
public:
    struct TrailItem {
        std::string itemID;
        engine::Ref<engine::GameObject> trailPrefab;
        engine::Ref<engine::GameObject> storeTrailPrefab;
        engine::Ref<engine::GameObject> tapFxPrefab;
        bool tintTrail = true;

        template <class F> static void fields(F& f) {
            f("itemID", &TrailItem::itemID);
            f("trailPrefab", &TrailItem::trailPrefab);
            f("storeTrailPrefab", &TrailItem::storeTrailPrefab);
            f("tapFxPrefab", &TrailItem::tapFxPrefab);
            f("tintTrail", &TrailItem::tintTrail);
        }
    };

    // The catalogue that woke last; none once it is destroyed.
    static inline engine::Ref<TrailModel> Instance;

    std::vector<TrailItem> allTrails;
    std::string currentItemID;

    template <class F> static void fields(F& f) {
        f("allTrails", &TrailModel::allTrails);
        f("currentItemID", &TrailModel::currentItemID);
    }

    void awake() override { Instance = this; }
    // The entry whose id is the current one, or none.
    const TrailItem* getCustomTrail() const;
};
