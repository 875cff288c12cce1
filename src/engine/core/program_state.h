// The state flags that the whole program reads.
#pragma once

#include <cstdint>

namespace orvik {

// Every window's background at the start of a run (0x00BBGGRR).
inline constexpr int32_t kDefaultBackground = 0x989898;

struct ProgramFlags {
  bool JigLoaded = false;              // a game is loaded and playable
  bool BusyFlag = false;               // a dialog, file operation or board action runs
  bool ModifiedSinceSave = false;      // drives the save prompt
  bool ModifiedSinceAutoSave = false;  // drives the auto-save
  bool Started = false;                // the main window is up; handlers may act
  bool Solved = false;                 // the puzzle was completed in this game
};

// Every play action that moves, rotates, joins or parks pieces calls this when it is done.
inline void MarkModified(ProgramFlags& flags) {
  flags.ModifiedSinceSave = true;
  flags.ModifiedSinceAutoSave = true;
}

}  // namespace orvik
