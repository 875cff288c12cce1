// Message boxes with the product's title. Every message and question of the program goes
// through ShowMessageBox, so tests can answer them.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace orvik {

enum class MsgIcon { kInformation, kExclamation, kQuestion, kError };
enum class MsgButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class MsgResult { kOk, kCancel, kYes, kNo };

// text may hold "$D" for a line break.
MsgResult ShowMessageBox(QWidget* parent, const std::string& text, MsgIcon icon,
                         MsgButtons buttons = MsgButtons::kOk);

// Replaces the real boxes (a test answers them); an empty function restores them.
using MessageBoxHandler =
    std::function<MsgResult(const std::string& text, MsgIcon icon, MsgButtons buttons)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace orvik
