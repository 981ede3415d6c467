#pragma once

#include <QString>

#include <stdexcept>

namespace tq::bench {

// The serial number of detector n (from 1): "TQ62-0001", ...
QString SerialOf(int n);

// The program folders the scale benchmark measures: the logs of the first `count` of a
// fleet of full-capacity detectors (one full image whose serial numbers are changed), each
// image stored by the import tool, built once into a cache folder and kept there, so a
// rerun builds nothing. Delete the cache folder to build them again (after a change of what
// an import stores). Every failure throws std::runtime_error.
class ScaleFolders {
public:
    // cache is made when missing; importTool is tq6200-import.
    ScaleFolders(QString cache, QString importTool);

    // The flash image of detector n, built on first use.
    QString image(int n);
    // The program folder holding detectors 1..count, built on first use from the largest
    // smaller one already built. Never change it: copy it (CopyFolder) first.
    QString folder(int count);
    QString cache() const { return m_cache; }

private:
    QString m_cache;
    QString m_importTool;
};

} // namespace tq::bench
