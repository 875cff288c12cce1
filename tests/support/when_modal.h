// Answering a modal window from the event loop, for the programs that drive the game's windows
// (the window tests and the opening benchmark).
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

namespace orvik::test {

// Acts on the next modal window as soon as it is up (the browser, a dialog): from the event
// loop, so that the code that showed it goes on afterwards.
inline void WhenModal(std::function<void(QWidget*)> act, int intervalMs = 5) {
  auto* timer = new QTimer;
  timer->setInterval(intervalMs);
  QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

}  // namespace orvik::test
