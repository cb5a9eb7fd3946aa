// The alert's player, built as a module of its own: the program loads it when
// a countdown first starts, so it starts without the sound server's library,
// which a run that never counts does not need.
//
// Each alert reads the file and plays it over a connection of its own to the
// sound server, on a thread of its own. A server that restarted (an update, a
// Bluetooth headset) is found again at the next alert, and no wait for the
// server ever holds up the window. The thread touches nothing of the
// program's, so it may still be playing when the program ends.
#include "runtime/desktop/wave_sound.h"

#include <pulse/simple.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// The file's bytes when it is a regular file of a sound's size, else none.
// Opened without waiting, so a named pipe put there meanwhile holds nothing.
std::string readSoundFile(const std::string &path)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return {};
    std::string bytes;
    struct stat status {};
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode)
        && static_cast<unsigned long long>(status.st_size) <= runtime::largestSoundFile) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t filled = 0;
        ssize_t got = 0;
        while (filled < bytes.size() && (got = ::read(file, bytes.data() + filled, bytes.size() - filled)) > 0)
            filled += static_cast<std::size_t>(got);
        bytes.resize(filled);
    }
    ::close(file);
    return bytes;
}

void play(const std::string &path, const std::string &applicationName)
{
    const auto sound = runtime::parseWaveSound(readSoundFile(path));
    if (!sound)
        return;
    pa_sample_spec format {};
    format.format = sound->bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    format.rate = sound->sampleRate;
    format.channels = static_cast<std::uint8_t>(sound->channels);
    if (sound->channels > PA_CHANNELS_MAX || !pa_sample_spec_valid(&format))
        return;
    int error = 0;
    pa_simple *stream = pa_simple_new(nullptr, applicationName.c_str(), PA_STREAM_PLAYBACK, nullptr, "alert",
                                      &format, nullptr, nullptr, &error);
    if (!stream)
        return;
    if (pa_simple_write(stream, sound->samples.data(), sound->samples.size(), &error) == 0)
        pa_simple_drain(stream, &error);
    pa_simple_free(stream);
}

} // namespace

extern "C" __attribute__((visibility("default"))) void zadaridPlayAlertSound(const char *path,
                                                                             const char *applicationName)
{
    // At the user's process limit no thread can be made: that alert is
    // silent, and the program goes on.
    try {
        std::thread(play, std::string(path), std::string(applicationName)).detach();
    } catch (const std::system_error &) {
    }
}
