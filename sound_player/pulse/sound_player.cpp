// The alert's player, built as a module of its own: the program loads it when
// a countdown first starts, so it starts without the sound server's and the
// decoder's libraries, which a run that never counts does not need.
//
// Each alert plays over a connection of its own to the sound server, on a
// thread of its own. A server that restarted (an update, a Bluetooth headset)
// is found again at the next alert, and no wait for the server ever holds up
// the window. The file is decoded and handed to the server a block at a time,
// so a sound of any length costs the same memory; the server converts the
// rate and the channels. The thread touches nothing of the program's, so it
// may still be playing when the program ends.
#include "pulse/sound_file.h"

#include <pulse/channelmap.h>
#include <pulse/simple.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A tenth of a second at common rates: short enough that a newer alert
// silences this one at once, long enough to keep the thread mostly asleep.
constexpr std::size_t framesPerBlock = 4096;

// The alert whose sound plays; an older alert's sound ends when a newer
// one starts, so long sounds never pile up.
std::atomic<unsigned> latestAlert{0};

void play(const std::string &path, const std::string &applicationName, unsigned alert)
{
    const auto sound = sound_player::SoundFile::open(path);
    if (!sound)
        return;
    pa_sample_spec format{};
    format.format = PA_SAMPLE_FLOAT32NE;
    format.rate = sound->sampleRate();
    format.channels = static_cast<std::uint8_t>(sound->channels());
    if (sound->channels() > PA_CHANNELS_MAX || !pa_sample_spec_valid(&format))
        return;
    // The channels in a WAV file's order, whatever their number; a mono
    // sound plays on every speaker.
    pa_channel_map channels{};
    pa_channel_map_init_extend(&channels, format.channels, PA_CHANNEL_MAP_WAVEEX);
    int error = 0;
    pa_simple *stream = pa_simple_new(nullptr, applicationName.c_str(), PA_STREAM_PLAYBACK, nullptr, "alert",
                                      &format, &channels, nullptr, &error);
    if (!stream)
        return;
    std::vector<float> block(framesPerBlock * sound->channels());
    bool whole = true;
    while (whole && latestAlert == alert) {
        const std::size_t samples = sound->read(block.data(), framesPerBlock);
        if (samples == 0)
            break;
        whole = pa_simple_write(stream, block.data(), samples * sizeof(float), &error) == 0;
    }
    if (whole && latestAlert == alert)
        pa_simple_drain(stream, &error);
    pa_simple_free(stream);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void zadaridPlayAlertSound(const char *path,
                                                                             const char *applicationName)
{
    const unsigned alert = ++latestAlert;
    try {
        std::thread(play, std::string(path), std::string(applicationName), alert).detach();
    } catch (const std::system_error &) {
        // No thread to be had (a process or memory limit): a silent alert,
        // as without a sound server.
    }
}
