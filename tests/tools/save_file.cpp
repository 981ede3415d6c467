// Test program: writes one kind of file as the program does, so a test can kill it part-way
// (with the preloaded library of disk faults).
//
//   save_file settings FOLDER        the settings file of the program folder FOLDER
//   save_file export TARGET LINES    an export of LINES lines into TARGET
#include "core/program_state.h"
#include "core/safe_file.h"
#include "core/settings_file.h"
#include "export/export_sink.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("settings")) {
        tq::SetStartupValues(tq::Globals(), args[1]);
        tq::SaveSettings();
        return 0;
    }
    bool counted = false;
    const int lines = args.value(2).toInt(&counted);
    if (args.size() != 3 || args[0] != QLatin1String("export") || !counted) {
        std::fprintf(stderr, "usage: save_file settings FOLDER | export TARGET LINES\n");
        return 2;
    }
    tq::WriteWholeFile(args[1], [&](QIODevice &device) {
        tq::DeviceSink sink(device);
        for (int i = 0; i < lines; ++i)
            sink.writeLine(QStringLiteral("%1,2026/03/05 08:46:58,12.5").arg(i));
    });
    return 0;
}
