// Handing a file or a web address to the program the desktop opens it with.
#pragma once

#include <string>

namespace orvik {

// True when the desktop took it; a file path or an address such as "http://...".
bool OpenWithDefaultProgram(const std::string& fileOrAddress);

}  // namespace orvik
