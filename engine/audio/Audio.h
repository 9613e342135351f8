#pragma once

namespace engine {

// The audio output as a whole. Sources keep their own clock (delays, fades, play position, end of
// play), so what the game hears about its sounds is the same with a device and without one.
class Audio {
public:
    // Automatic opens a device for windowed runs and none for headless ones; $PRISMHOP_AUDIO set to
    // "device" or "silent" overrides that. A device that cannot open is logged once and the game runs
    // silent.
    enum class Output { Automatic, Device, Silent };
    static void setOutput(Output output);
    static Output output();
    // Opens the device when the output asks for one and it has not been tried yet.
    static bool deviceOpen();

    // The listener's volume over every source, 0..1.
    static float volume();
    static void setVolume(float volume);
};

} // namespace engine
