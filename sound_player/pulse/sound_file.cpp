#include "pulse/sound_file.h"

#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sound_player {

std::unique_ptr<SoundFile> SoundFile::open(const std::string &path)
{
    // A named pipe is not even opened: its opening would let a writer that
    // waits for a reader go on. The type is looked at again once open.
    struct stat named = {};
    if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode))
        return nullptr;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status = {};
    SF_INFO format{};
    SNDFILE *decoder = nullptr;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        decoder = sf_open_fd(descriptor, SFM_READ, &format, SF_FALSE);
    if (!decoder) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<SoundFile>(new SoundFile(descriptor, decoder, static_cast<unsigned>(format.channels),
                                                    static_cast<unsigned>(format.samplerate)));
}

SoundFile::SoundFile(int descriptor, SNDFILE *decoder, unsigned channels, unsigned sampleRate)
    : m_descriptor(descriptor)
    , m_decoder(decoder)
    , m_channels(channels)
    , m_sampleRate(sampleRate)
{
}

SoundFile::~SoundFile()
{
    sf_close(m_decoder);
    ::close(m_descriptor);
}

std::size_t SoundFile::read(float *samples, std::size_t frames)
{
    const sf_count_t got = sf_readf_float(m_decoder, samples, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<std::size_t>(got) * m_channels : 0;
}

} // namespace sound_player
