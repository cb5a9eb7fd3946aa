#pragma once

#include <cstddef>
#include <memory>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace sound_player {

// A sound file read a block at a time, so that a long sound costs no more
// memory than a short one. Whatever the file holds (8- to 32-bit integer or
// floating-point samples, any header variant the decoder knows), it comes out
// as floating-point samples between -1 and 1, frame after frame.
class SoundFile {
public:
    // The sound in the file at path, or nothing when it is no regular file
    // or holds no sound. Opened without waiting, so a named pipe put there
    // meanwhile holds nobody up.
    static std::unique_ptr<SoundFile> open(const std::string &path);

    SoundFile(const SoundFile &) = delete;
    SoundFile &operator=(const SoundFile &) = delete;
    ~SoundFile();

    unsigned channels() const { return m_channels; }
    unsigned sampleRate() const { return m_sampleRate; }

    // Reads up to `frames` frames into `samples`, which holds that many
    // times channels(); returns the number of samples read, 0 at the end.
    std::size_t read(float *samples, std::size_t frames);

private:
    SoundFile(int descriptor, SNDFILE *decoder, unsigned channels, unsigned sampleRate);

    int m_descriptor;
    SNDFILE *m_decoder;
    unsigned m_channels;
    unsigned m_sampleRate;
};

} // namespace sound_player
