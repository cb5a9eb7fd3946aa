#include "desktop/standard_streams.h"

namespace desktop {

// Elsewhere a closed stream takes no file's place and no signal ends a
// writer without a reader.
void secureStandardStreams() {}

} // namespace desktop
