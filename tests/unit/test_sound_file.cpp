// What the alert's player reads from a sound file, and what it refuses.

#include "sound_player/pulse/sound_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using sound_player::SoundFile;

namespace {

// Builds WAVE files byte by byte and reads them back through SoundFile. wave() puts encoded
// samples and a format chunk into a RIFF file, the fixture's write() stores it in a temporary
// folder, and the returned path goes to SoundFile::open. A refused file gives an empty result,
// which the tests check before reading. read() is asked for frames but answers with the number of
// samples, so a stereo frame counts as two.
std::string le(std::uint64_t value, int width)
{
    std::string bytes;
    // Takes the lowest byte first, whatever the machine's own order: 8000 is 0x1f40 and comes out
    // as 0x40, 0x1f. A negative sample arrives in two's complement, and its low bytes are the ones
    // kept.
    for (int i = 0; i < width; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

std::string chunk(const std::string &id, const std::string &body)
{
    // The size field leaves out the padding byte. "INFOabc" is stored with size 7 and one zero
    // after it, so a reader has to skip 8 bytes to find the next chunk.
    return id + le(body.size(), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// The sample value as the file holds it, for a value between -1 and 1.
std::string encode(double value, unsigned tag, unsigned bits)
{
    if (tag == 3 && bits == 32) {
        const float single = static_cast<float>(value);
        std::uint32_t raw = 0;
        std::memcpy(&raw, &single, sizeof raw);
        return le(raw, 4);
    }
    if (tag == 3) {
        std::uint64_t raw = 0;
        std::memcpy(&raw, &value, sizeof raw);
        return le(raw, 8);
    }
    // For 16 bits the scale is 32768, so 0.5 becomes 16384. For 8 bits it is 128, so -0.5 becomes
    // -64 and is stored as 64. A value of exactly 1 wouldn't fit and would wrap to the lowest
    // sample.
    const double scale = std::ldexp(1.0, static_cast<int>(bits) - 1);
    const auto integer = static_cast<std::int64_t>(value * scale);
    // 8-bit samples are unsigned, centred on 128.
    return le(static_cast<std::uint64_t>(bits == 8 ? integer + 128 : integer), static_cast<int>(bits / 8));
}

// The "fmt " chunk, plain or with the extensible header, whose sub-format
// GUID carries the tag.
std::string format(unsigned tag, unsigned channels, unsigned rate, unsigned bits, bool extensible)
{
    // Bytes in one frame: two channels of 16 bits make 4, so 8000 frames a second give a byte rate
    // of 32000.
    const unsigned frame = channels * bits / 8;
    std::string body = le(extensible ? 0xfffe : tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * frame, 4)
        + le(frame, 2) + le(bits, 2);
    // The extension has 22 bytes: 2 for the valid bits, 4 for the speaker mask and 16 for the
    // GUID, which starts with the tag. Mask 3 means front left and right, 4 front centre. The
    // length 12 is given because the bytes contain zeros, which would end a plain C string.
    if (extensible)
        body += le(22, 2) + le(bits, 2) + le(channels == 2 ? 3 : 4, 4) + le(tag, 4)
            + std::string("\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 12);
    return chunk("fmt ", body);
}

struct Kind {
    const char *what;
    unsigned tag;
    unsigned bits;
    bool extensible;
    std::string before; // chunks ahead of the format
};

std::string wave(const Kind &kind, unsigned channels, const std::vector<double> &values)
{
    std::string data;
    for (double value : values)
        data += encode(value, kind.tag, kind.bits);
    // The RIFF size counts "WAVE" and the chunks, but not the 8 bytes of "RIFF" and the size
    // itself.
    const std::string chunks = kind.before + format(kind.tag, channels, 8000, kind.bits, kind.extensible)
        + chunk("data", data);
    return "RIFF" + le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

class SoundFileTest : public ::testing::Test {
protected:
    std::string write(const std::string &name, const std::string &bytes)
    {
        const std::string path = m_folder.filePath(QString::fromStdString(name)).toStdString();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string path(const std::string &name) const
    {
        return m_folder.filePath(QString::fromStdString(name)).toStdString();
    }

private:
    // Deletes its folder with the fixture, so each test starts empty and its paths hold until it
    // ends.
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(SoundFileTest, ReadsEveryCommonWaveKindAsTheSamplesItHolds)
{
    // Values every kind holds exactly, 8-bit included.
    const std::vector<double> values{0.5, -0.5, 0.25, -0.25, 0.0, 0.75};
    const Kind kinds[] = {
        {"8-bit", 1, 8, false, ""},
        {"16-bit", 1, 16, false, ""},
        {"16-bit after a LIST chunk of odd size", 1, 16, false, chunk("LIST", "INFOabc")},
        {"16-bit extensible", 1, 16, true, ""},
        {"24-bit", 1, 24, false, ""},
        {"32-bit integer", 1, 32, false, ""},
        {"32-bit float", 3, 32, false, ""},
        {"32-bit float extensible", 3, 32, true, ""},
        {"64-bit float", 3, 64, false, ""},
    };
    for (const Kind &kind : kinds) {
        const auto sound = SoundFile::open(write("kind.wav", wave(kind, 2, values)));
        ASSERT_TRUE(sound) << kind.what;
        EXPECT_EQ(sound->channels(), 2u) << kind.what;
        EXPECT_EQ(sound->sampleRate(), 8000u) << kind.what;
        // Has room for one stereo frame more than the file holds, so read() is asked for 4 frames,
        // finds 3 and must return 6 samples.
        std::vector<float> samples(values.size() + 2);
        ASSERT_EQ(sound->read(samples.data(), samples.size() / 2), values.size()) << kind.what;
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_FLOAT_EQ(samples[i], static_cast<float>(values[i])) << kind.what << ", sample " << i;
    }
}

TEST_F(SoundFileTest, ReadsBlockAfterBlockToTheLastFrame)
{
    // Five stereo frames read two at a time: 2, 2, 1, then the end.
    std::vector<double> values;
    for (int i = 0; i < 10; ++i)
        values.push_back(i / 16.0);
    const auto sound = SoundFile::open(write("frames.wav", wave({"16-bit", 1, 16, false, ""}, 2, values)));
    ASSERT_TRUE(sound);
    std::vector<float> read;
    float block[4];
    // got counts samples, so the rounds add 4, 4 and 2 before 0 ends the loop. Taking it for
    // frames would lose half of each block.
    for (std::size_t got; (got = sound->read(block, 2)) > 0;)
        read.insert(read.end(), block, block + got);
    ASSERT_EQ(read.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ(read[i], static_cast<float>(values[i]));
}

TEST_F(SoundFileTest, RefusesWhatIsNoSoundInAPlainFileWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(path("pipe.wav").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(path("folder.wav").c_str(), 0700), 0);
    // In "cut.wav" the size 4 covers just "WAVE", so the header agrees with itself and the refusal
    // comes from the absent format and data.
    const struct {
        const char *what;
        std::string path;
    } cases[] = {
        {"a missing file", path("missing.wav")},
        {"an empty file", write("empty.wav", "")},
        {"a text file", write("text.wav", "Zadarid do Trelk'a\r\n")},
        {"a WAV header with no format", write("cut.wav", "RIFF" + le(4, 4) + "WAVE")},
        // Nobody writes to it: a reader that waited would wait for good.
        {"a named pipe", path("pipe.wav")},
        {"a folder", path("folder.wav")},
    };
    for (const auto &each : cases)
        EXPECT_FALSE(SoundFile::open(each.path)) << each.what;
}
