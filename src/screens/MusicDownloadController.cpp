/*
 * Opens the credits' music links; the four registered actions share open() and differ only in the
 * address they pass.
 */
#include "screens/MusicDownloadController.h"

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/UIActions.h"

ENGINE_REGISTER_COMPONENT(MusicDownloadController);
ENGINE_REGISTER_UI_ACTION(MusicDownloadController, downloadITunes);
ENGINE_REGISTER_UI_ACTION(MusicDownloadController, downloadSpotify);
ENGINE_REGISTER_UI_ACTION(MusicDownloadController, downloadArtist);
ENGINE_REGISTER_UI_ACTION(MusicDownloadController, downloadArtistVideo);

void MusicDownloadController::open(const std::string& url) {
    // An empty address is logged without asking the platform, as is one that the platform refuses.
    if (url.empty() || !engine::Application::openUrl(url))
        engine::Log::warning("The music page could not be opened: " + url);
}
