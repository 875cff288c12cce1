// The folders the program works in: its own (with the settings, the language files and the
// jigsaws), and the user's pictures, documents and temporary folders.
#pragma once

#include <string>
#include <vector>

namespace orvik {

// The program folder: the executable's folder when the program may write there (a copy built
// or unpacked by the user), else a per-user folder with the same layout (an installed copy),
// into which the shipped files the user does not have yet are copied. The result ends in "/".
// An empty result with *error set when neither can be used.
std::string ChooseProgramFolder(const std::string& exeDir, const std::string& userDataDir,
                                std::string* error);

// What a per-user program folder is seeded with from the installed one.
extern const std::vector<std::string> kShippedEntries;

// The user's folders (with "/" at the end); empty when the system does not name one.
std::string UserPicturesFolder();
std::string UserDocumentsFolder();
std::string UserTempFolder();
// Where a per-user program folder goes.
std::string UserDataFolder();

}  // namespace orvik
