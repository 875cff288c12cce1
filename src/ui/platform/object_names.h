// Windows name their parts after the game's components (B_Ok, LV_Jigs, PMI_JigsDel): the
// language texts are keyed by those names, and tests and the rest of the program find a part
// by its name instead of reaching into a window's members.
#pragma once

#include <QObject>
#include <QString>
#include <string>

namespace orvik {

template <typename T>
T* Named(T* object, const std::string& name) {
  object->setObjectName(QString::fromStdString(name));
  return object;
}

// The part of parent (at any depth) with that name and type; nullptr when there is none.
template <typename T>
T* Child(const QObject* parent, const std::string& name) {
  return parent->findChild<T*>(QString::fromStdString(name));
}

}  // namespace orvik
