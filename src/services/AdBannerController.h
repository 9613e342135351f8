#pragma once
#include "services/AdModel.h"

// Hides and shows the advert banner through the advert model.
class AdBannerController {
public:
    static void HideBanner() { AdModel::Instance().hideBanner(); }
    static void ShowBanner() { AdModel::Instance().showBanner(); }
};
