#include "fixture_images.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace tq::test {

namespace {

QJsonValue withSerial(const QJsonValue &value, const QString &serial) {
    if (value.isArray()) {
        QJsonArray items;
        for (const QJsonValue &item : value.toArray())
            items.append(withSerial(item, serial));
        return items;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = it.key() == QLatin1String("serial") ? QJsonValue(serial)
                                                         : withSerial(it.value(), serial);
    return object;
}

} // namespace

QString ToolsFolder() {
    // Named by the build: a compiler cache may make __FILE__ relative to the build folder,
    // which neither the tests nor the benchmarks run in.
    return QStringLiteral(TQ_TOOLS_DIR);
}

QString ImageFixture(const QString &name) {
    return QDir(ToolsFolder()).filePath(QStringLiteral("fixtures/") + name);
}

QJsonObject FixtureWithSerial(const QString &name, const QString &serial) {
    QFile file(ImageFixture(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return withSerial(QJsonDocument::fromJson(file.readAll()).object(), serial).toObject();
}

bool RunImageBuilder(const QString &description, const QString &image, QString *errors) {
    QProcess builder;
    builder.start(
        QStringLiteral("python3"),
        {QDir(ToolsFolder()).filePath(QStringLiteral("tq6200_image.py")), description, image});
    // A full-capacity image on a loaded machine takes a while.
    const bool built = builder.waitForFinished(120000) &&
                       builder.exitStatus() == QProcess::NormalExit && builder.exitCode() == 0;
    if (!built && errors)
        *errors = QString::fromLocal8Bit(builder.readAllStandardError());
    return built;
}

} // namespace tq::test
