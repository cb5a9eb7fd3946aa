/*
 * Walks a WAV file's chunks in memory, taking the format from "fmt " and then copying the samples
 * of the first "data" chunk, which ends the walk. A data chunk ahead of the format, or none at
 * all, gives no sound.
 */
#include "runtime/desktop/wave_sound.h"

#include <cstdint>

namespace runtime {
namespace {

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t width)
{
    std::uint32_t value = 0;
    // Goes from the last byte down, so the bytes 0x44 0xAC give 0xAC44, or 44100. The caller makes
    // sure that at + width lies within the bytes.
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

constexpr std::size_t riffHeaderSize = 12;
constexpr std::size_t chunkHeaderSize = 8;
constexpr std::size_t formatSize = 16;
constexpr std::uint32_t pcmFormat = 1;

// Reads the "fmt " chunk's fields into `sound`; false when they describe no
// sound this player plays.
bool readFormat(std::string_view chunk, WaveSound &sound)
{
    if (chunk.size() < formatSize || littleEndian(chunk, 0, 2) != pcmFormat)
        return false;
    sound.channels = littleEndian(chunk, 2, 2);
    sound.sampleRate = littleEndian(chunk, 4, 4);
    sound.bitsPerSample = littleEndian(chunk, 14, 2);
    return sound.channels > 0 && sound.sampleRate > 0 && (sound.bitsPerSample == 8 || sound.bitsPerSample == 16);
}

} // namespace

std::optional<WaveSound> parseWaveSound(std::string_view bytes)
{
    if (bytes.size() < riffHeaderSize || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return std::nullopt;
    WaveSound sound;
    bool formatRead = false;
    std::size_t at = riffHeaderSize;
    // at never passes the end, so this unsigned subtraction cannot wrap.
    while (bytes.size() - at >= chunkHeaderSize) {
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t stated = littleEndian(bytes, at + 4, 4);
        // substr cuts a stated size that overruns the file down to the bytes left.
        const std::string_view chunk = bytes.substr(at + chunkHeaderSize, stated);
        if (id == "fmt ") {
            if (!readFormat(chunk, sound))
                return std::nullopt;
            formatRead = true;
        } else if (id == "data") {
            if (!formatRead)
                return std::nullopt;
            const std::size_t frameSize = sound.channels * (sound.bitsPerSample / 8);
            // Drops a partial last frame: 16-bit stereo has 4-byte frames, so 1003 bytes keep
            // 1000. readFormat() has ruled out a frame size of zero.
            sound.samples = std::string(chunk.substr(0, chunk.size() - chunk.size() % frameSize));
            if (sound.samples.empty())
                return std::nullopt;
            return sound;
        }
        // Chunks are padded to an even size.
        const std::size_t next = chunkHeaderSize + stated + (stated & 1);
        if (next > bytes.size() - at)
            break;
        at += next;
    }
    return std::nullopt;
}

} // namespace runtime
