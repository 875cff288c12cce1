// The folders the program works in: its own (with the settings, the language files and the
// jigsaws), and the user's pictures, documents and temporary folders.
#pragma once

#include <string>
#include <vector>

namespace orvik {

// The program folder: the executable's folder when the program may write there (a copy built
// or unpacked by the user), else a per-user folder with the same layout, into which the shipped
// files the user does not have yet are copied. An installed copy (its folder holds
// kInstalledMark) always takes the per-user folder, even for a user who could write the
// installed one: what the game writes never mixes with what the package manager owns. The
// result ends in "/". An empty result with *error set when neither can be used.
std::string ChooseProgramFolder(const std::string& exeDir, const std::string& userDataDir,
                                std::string* error);

// The file an installation puts into the installed program folder, naming its version; a
// user's folder keeps the one it was last filled from as kShippedMark.
inline constexpr char kInstalledMark[] = "INSTALLED";
inline constexpr char kShippedMark[] = "SHIPPED";

// What a per-user program folder is seeded with from the installed one.
extern const std::vector<std::string> kShippedEntries;

// The user's folders (with "/" at the end); empty when the system does not name one.
std::string UserPicturesFolder();
std::string UserDocumentsFolder();
std::string UserTempFolder();
// Where a per-user program folder goes.
std::string UserDataFolder();

}  // namespace orvik
