#include "process/standard_streams.h"

namespace process {

// Elsewhere a closed stream takes no file's place and no signal ends a
// writer without a reader.
void secureStandardStreams() {}

} // namespace process
