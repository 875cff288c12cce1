// Handing a file or a web address to the program the desktop opens it with.
#pragma once

#include <functional>
#include <string>

namespace orvik {

// True when the desktop took it; a file path or an address such as "http://...".
bool OpenWithDefaultProgram(const std::string& fileOrAddress);

// The game places its tool windows itself, which a Wayland session does not let a program do.
// In such a session with X11 at hand (XWayland), the window platform to ask for: "xcb"; ""
// when the session is X11 already, when the user chose a platform (QT_QPA_PLATFORM), or when
// there is no X11 display to use. env reads an environment variable ("" when unset).
std::string PlatformForPlacedWindows(const std::function<std::string(const char*)>& env);

}  // namespace orvik
