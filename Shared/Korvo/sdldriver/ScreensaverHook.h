#pragma once

#include <string>
#include <sys/types.h>

namespace sdldriver {

// Starts folder/install_screensaver.sh when it is an executable regular
// file: by its absolute path, without a shell, in a session of its own and
// not waited for. The child's id, or -1 when nothing was started.
pid_t startScreensaverInstaller(const std::string& folder);

} // namespace sdldriver
