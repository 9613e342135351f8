#pragma once
#include <string>

#include "engine/core/GameObject.h"

// The credits' links to the game's music on outside music and video services, each opened through
// the platform's link opener.
class MusicDownloadController : public engine::Behaviour {
public:
    std::string itunesURL;
    std::string spotifyURL;
    std::string artistStreamingURL;
    std::string artistVideoURL;

    template <class F> static void fields(F& f) {
        f("itunesURL", &MusicDownloadController::itunesURL);
        f("spotifyURL", &MusicDownloadController::spotifyURL);
        f("artistStreamingURL", &MusicDownloadController::artistStreamingURL);
        f("artistVideoURL", &MusicDownloadController::artistVideoURL);
    }

    void downloadITunes() { open(itunesURL); }
    void downloadSpotify() { open(spotifyURL); }
    void downloadArtist() { open(artistStreamingURL); }
    void downloadArtistVideo() { open(artistVideoURL); }

private:
    static void open(const std::string& url);
};
