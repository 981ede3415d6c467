#pragma once

#include <QString>

namespace tq::test {

// The tools folder of the source tree: the detector simulator, the image builder and its
// fixture descriptions.
QString ToolsFolder();

// The path of a description of the image builder in tools/fixtures/ ("events_basic.json").
QString ImageFixture(const QString &name);

// Builds the flash image `image` from the description file `description` with the image
// builder. True when it succeeded; otherwise false, with what the builder said in `errors`.
bool RunImageBuilder(const QString &description, const QString &image, QString *errors = nullptr);

} // namespace tq::test
