/*
 * Shows every message of the program: the text first goes through WithLineBreaks, then either to
 * the handler set by SetMessageBoxHandler or to a modal QMessageBox titled kProductTitle. The
 * handler is kept in one function-local static, which both entry points share. The icon and
 * buttons map one to one onto Qt's, and the button pressed maps back to a MsgResult.
 */
#include "platform/message_box.h"

#include <QMessageBox>
#include <QString>

#include "core/file_names.h"
#include "lang/language.h"

namespace orvik {
namespace {

// A function-local static is created on its first call, so setting a handler works even before any
// box has been shown.
MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) {
  // Moving in an empty function restores the real boxes, because ShowMessageBox only checks
  // whether the handler is empty.
  Handler() = std::move(handler);
}

MsgResult ShowMessageBox(QWidget* parent, const std::string& text, MsgIcon icon,
                         MsgButtons buttons) {
  const std::string shown = WithLineBreaks(text);
  // The handler gets the text after line breaks are applied, so a test sees what a box would show;
  // the parent widget is not passed to it.
  if (Handler()) return Handler()(shown, icon, buttons);
  QMessageBox box(parent);
  box.setWindowTitle(QString::fromUtf8(kProductTitle));
  box.setText(QString::fromStdString(shown));
  switch (icon) {
    case MsgIcon::kInformation:
      box.setIcon(QMessageBox::Information);
      break;
    case MsgIcon::kExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MsgIcon::kQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case MsgIcon::kError:
      box.setIcon(QMessageBox::Critical);
      break;
  }
  switch (buttons) {
    case MsgButtons::kOk:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MsgButtons::kOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      // With a default button, Enter confirms the question.
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case MsgButtons::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case MsgButtons::kYesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Yes);
      break;
  }
  // exec blocks until the box is closed; any answer other than Ok, Yes or No, Cancel included,
  // comes back as kCancel.
  switch (box.exec()) {
    case QMessageBox::Ok:
      return MsgResult::kOk;
    case QMessageBox::Yes:
      return MsgResult::kYes;
    case QMessageBox::No:
      return MsgResult::kNo;
    default:
      return MsgResult::kCancel;
  }
}

}  // namespace orvik
