#include "process/standard_streams.h"

#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace process {

void secureStandardStreams()
{
    // The lowest free number is the one opened, so in this order each closed
    // stream gets its own.
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) == -1)
            ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
    // A write to a pipe without a reader then fails with an error instead.
    // The programs the program starts get the default back (the opener is
    // started with every signal's default).
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace process
