#pragma once
// Scenes of the skinned layer: each builds its windows and returns; the
// program keeps them on screen until it is ended.
#include <QString>
#include <QStringList>
#include <functional>

namespace marvolt::showcase {

// Runs the scene; false when there is no scene of that name.
bool RunScene(const QString& name);
QStringList SceneNames();

}  // namespace marvolt::showcase
