#pragma once

namespace process {

// Keeps the program going when its session manager goes away (it crashed or
// was killed): the session's library would otherwise end the process. A
// session manager that ends is no logout, and the logout itself still
// reaches the program by its own ways (a termination signal, the display's
// end). Where the platform has no such library, nothing happens.
void outliveSessionManager();

} // namespace process
