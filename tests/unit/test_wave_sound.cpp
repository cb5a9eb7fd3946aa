// What the alert's player takes from a WAV file's bytes, and what it refuses.

#include "runtime/desktop/wave_sound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using runtime::parseWaveSound;

namespace {

// Builds WAV files in memory and checks what parseWaveSound() takes from them or refuses. Numbers
// are written by le(), wrapped into chunks by chunk() and format(), and put behind the RIFF header
// by wave(). A chunk's stated size can be set apart from its body, so damaged files come from the
// same helpers as sound ones.
std::string le(std::uint32_t value, int width)
{
    std::string bytes;
    // Lowest byte first: 8000 is 0x1f40, so width 2 gives 40 1f. Width must not pass 4, as
    // shifting 32 bits by 32 is undefined.
    for (int i = 0; i < width; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

std::string chunk(const std::string &id, const std::string &body, std::uint32_t stated)
{
    return id + le(stated, 4) + body;
}

// An odd body gets a zero byte that the size leaves out: "odd" states 3 and takes 4.
std::string chunk(const std::string &id, const std::string &body)
{
    return chunk(id, body, static_cast<std::uint32_t>(body.size())) + (body.size() % 2 ? std::string(1, '\0') : "");
}

std::string format(unsigned tag, unsigned channels, unsigned rate, unsigned bits)
{
    // Bytes for one sample of every channel: 2 channels of 16 bits make 4.
    const unsigned frame = channels * bits / 8;
    return chunk("fmt ", le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * frame, 4) + le(frame, 2) + le(bits, 2));
}

std::string wave(const std::string &chunks)
{
    // The size counts "WAVE" and the chunks, but not the 8 bytes before them.
    return "RIFF" + le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

const std::string fourBytes("\x01\x02\x03\x04", 4);

} // namespace

TEST(WaveSound, ReadsPcmAfterOtherChunksWithTheirPadding)
{
    const auto sound = parseWaveSound(wave(chunk("LIST", "odd") + format(1, 2, 8000, 8) + chunk("data", fourBytes)));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->channels, 2u);
    EXPECT_EQ(sound->sampleRate, 8000u);
    EXPECT_EQ(sound->bitsPerSample, 8u);
    EXPECT_EQ(sound->samples, fourBytes);
}

TEST(WaveSound, StatedSizesBeyondTheFileKeepTheWholeFramesThereAre)
{
    // 16-bit stereo frames are 4 bytes: of 6 bytes present, one frame.
    const std::string present = fourBytes + "\x05\x06";
    const auto sound = parseWaveSound(wave(format(1, 2, 44100, 16) + chunk("data", present, 0xffffffffu)));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->samples, fourBytes);
}

TEST(WaveSound, RefusesWhatIsNoEightOrSixteenBitPcmSound)
{
    const std::string data = chunk("data", fourBytes);
    // Sizes matter in several cases: two bytes are half a 16-bit stereo frame, and 14 bytes fall
    // short of the 16 that format() writes.
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"a RIFF header cut short", "RIFF\x04\0\0\0WAV"},
        {"no WAVE form", "RIFF" + le(4, 4) + "AVI " + format(1, 1, 8000, 16) + data},
        {"samples before their format", wave(data + format(1, 1, 8000, 16))},
        {"no samples", wave(format(1, 1, 8000, 16))},
        {"an empty data chunk", wave(format(1, 1, 8000, 16) + chunk("data", ""))},
        {"less than one frame", wave(format(1, 2, 8000, 16) + chunk("data", "\x01\x02"))},
        {"floating point", wave(format(3, 1, 8000, 32) + data)},
        {"24-bit", wave(format(1, 1, 8000, 24) + data)},
        {"no channels", wave(format(1, 0, 8000, 16) + data)},
        {"no sample rate", wave(format(1, 1, 0, 16) + data)},
        {"a format chunk cut short", wave(chunk("fmt ", std::string(14, '\x01')) + data)},
        {"a chunk stated past the end", wave(chunk("LIST", "ab", 0xfffffff0u) + format(1, 1, 8000, 16) + data)},
    };
    for (const auto &each : cases)
        EXPECT_FALSE(parseWaveSound(each.bytes)) << each.what;
}
