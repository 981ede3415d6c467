#pragma once

#include <QJsonObject>
#include <QString>

namespace tq::test {

// The tools folder of the source tree: the detector simulator, the image builder and its
// fixture descriptions.
QString ToolsFolder();

// The path of a description of the image builder in tools/fixtures/ ("events_basic.json").
QString ImageFixture(const QString &name);

// The description of a fixture ("full_capacity.json") with every "serial" in it, at any
// depth, set to serial: the same logs of another detector. Empty when it cannot be read.
QJsonObject FixtureWithSerial(const QString &name, const QString &serial);

// Builds the flash image `image` from the description file `description` with the image
// builder. True when it succeeded; otherwise false, with what the builder said in `errors`.
bool RunImageBuilder(const QString &description, const QString &image, QString *errors = nullptr);

} // namespace tq::test
