#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// The alert's sound lasts seconds, some hundred kilobytes; the player reads
// a whole file into memory, so anything far larger is no alert sound.
constexpr std::size_t largestSoundFile = 8 * 1024 * 1024;

// Uncompressed PCM samples as a WAV file holds them.
struct WaveSound {
    unsigned channels = 0;
    unsigned sampleRate = 0;
    unsigned bitsPerSample = 0; // 8 (unsigned) or 16 (signed, little-endian)
    std::string samples;        // whole frames only
};

// The sound of a WAV file's bytes, or nothing when they hold no 8- or
// 16-bit PCM sound. Sizes the header states are never trusted beyond the
// bytes there are.
std::optional<WaveSound> parseWaveSound(std::string_view bytes);

} // namespace runtime
