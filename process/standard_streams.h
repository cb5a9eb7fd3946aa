#pragma once

namespace process {

// Makes the standard streams safe to use before the program opens anything:
// one that was closed (some launchers start programs so) is opened on the
// null device, so that no file the program opens later, such as the display
// connection, takes its number and receives what is printed there. Writing
// to an error stream that nobody reads any more never ends the program.
void secureStandardStreams();

} // namespace process
