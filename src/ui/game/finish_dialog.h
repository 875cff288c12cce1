// The finish dialog: congratulations on a solved puzzle and the offer to save the picture.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace orvik {

// Shows the dialog modally, with the lines about the time played under the congratulations;
// true when the user chose to save the solved picture.
bool ShowFinish(QWidget* parent, const std::vector<QString>& timeLines = {});

// Replaces the dialog by an answer (a test answers it); an empty function restores it.
void SetFinishHandler(std::function<bool(const std::vector<QString>& timeLines)> handler);

}  // namespace orvik
