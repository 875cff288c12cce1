// The finish dialog: congratulations on a solved puzzle and the offer to save the picture.
#pragma once

#include <functional>

class QWidget;

namespace orvik {

// Shows the dialog modally; true when the user chose to save the solved picture.
bool ShowFinish(QWidget* parent);

// Replaces the dialog by an answer (a test answers it); an empty function restores it.
void SetFinishHandler(std::function<bool()> handler);

}  // namespace orvik
