// A jigsaws folder for browser tests, filled with files made by the program's own writers,
// and the browser opened on it with its message boxes answered by the test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cstdlib>

#include "browser/browser.h"
#include "core/jigsaw_state.h"
#include "platform/message_box.h"
#include "platform/object_names.h"

namespace orvik::test {

class BrowserFolder {
 public:
  BrowserFolder();
  ~BrowserFolder();

  // A jigsaw declaring a w x h picture (its header and preview are all the browser reads),
  // with a preview filled with the colour.
  void WriteJigsaw(const std::string& name, int w, int h, ColorValue color = RGB(0, 90, 0));
  void WriteSavedGame(const std::string& name, const JigsawState& state,
                      ColorValue color = RGB(0, 0, 160));
  void WriteBytes(const std::string& name, const std::string& bytes);
  bool Exists(const std::string& name) const;
  void Remove(const std::string& name);

  // A browser in the mode, shown with the file preselected ("" for none).
  std::unique_ptr<TF_DirViewOrvik> Open(BrowserModes mode, const std::string& selected = "");

  FileNames Names;
  ProgramFlags Flags;
  // Every message shown, and the answer given to each.
  std::vector<std::string> Messages;
  MsgResult Answer = MsgResult::kOk;

 private:
  std::string dir_;
};

// A part of a window by its name, as a user finds it on screen; the test stops without one.
template <typename T>
T* Part(const QObject& window, const char* name) {
  T* part = Child<T>(&window, name);
  if (part == nullptr) {
    ADD_FAILURE() << "no part named " << name;
    std::abort();
  }
  return part;
}

QListWidgetItem* FindItem(QListWidget* list, const std::string& caption);
// A click on an item as the user makes it.
void ClickItem(QListWidget* list, const std::string& caption);
void FillThumbnails(TF_DirViewOrvik& browser);

}  // namespace orvik::test
