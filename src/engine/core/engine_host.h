// What the engine asks of the application: the only way plain engine code reaches the
// screen. The defaults do nothing, which is what a test or a command-line tool needs.
#pragma once

#include <string>

#include "core/lang_section.h"

namespace orvik {

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // Long operations count their steps; a repeated stretch of work sets the position back.
  // The caption is a language text (section, key).
  virtual void ProgressStart(LangSection /*section*/, const std::string& /*key*/, int /*steps*/) {}
  virtual void ProgressDone() {}
  virtual void ProgressStep() {}
  virtual int ProgressPosition() const { return 0; }
  virtual void SetProgressPosition(int /*position*/) {}

  // A fixed text shown as it is, in a message box with the product title.
  virtual void ShowPlainMessage(const std::string& /*text*/) {}
  // A message whose text comes from the language file (section, key).
  virtual void ShowLangMessage(LangSection /*section*/, const std::string& /*key*/) {}
  // A failure the user must hear of (a file that could not be written, say), as plain text.
  virtual void ShowError(const std::string& /*text*/) {}
};

}  // namespace orvik
