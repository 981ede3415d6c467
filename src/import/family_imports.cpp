/*
 * Builds the fixed table of standard imports. Each entry pairs a log family and its printed name
 * with a factory. The factory wraps a fresh collection of that family's class in a
 * CollectionImporter, which stores each log through the member given as its second template
 * argument.
 */
#include "import/family_imports.h"

#include "logs/events/clsAlarmEvents.h"
#include "logs/events/clsHistorys.h"
#include "logs/events/clsPowerEvents.h"
#include "logs/events/clsSnapShots.h"
#include "logs/events/clsTroubleEvents.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"

namespace tq {

namespace {

// Turns the two template arguments into a plain function of the shape FamilyImport::make expects,
// so each table entry holds this instantiation directly.
template <typename Collection, auto Store>
std::unique_ptr<FamilyImporter> makeImporter(const StoreContext &store) {
    return std::make_unique<CollectionImporter<Collection, Store>>(store);
}

} // namespace

const QList<FamilyImport> &StandardImports() {
    // The table is a function-local static: it is built once on the first call and then shared.
    // RunImports walks it in this order.
    static const QList<FamilyImport> imports{
        {LogFamily::IntervalTrend, QStringLiteral("interval trend"),
         makeImporter<clsIntervals, &clsInterval::Update>},
        {LogFamily::Snapshot, QStringLiteral("snapshots"),
         makeImporter<clsSnapShots, &clsSnapShot::Update>},
        {LogFamily::AlarmTrend, QStringLiteral("alarm trend"),
         makeImporter<clsAlarms, &clsAlarm::Update>},
        {LogFamily::AlarmEvent, QStringLiteral("alarm events"),
         makeImporter<clsAlarmEvents, &clsAlarmEvent::Update>},
        {LogFamily::TroubleEvent, QStringLiteral("trouble events"),
         makeImporter<clsTroubleEvents, &clsTroubleEvent::Update>},
        {LogFamily::History, QStringLiteral("calibration histories"),
         makeImporter<clsHistorys, &clsHistory::HistoryUpdate>},
        {LogFamily::PowerEvent, QStringLiteral("power events"),
         makeImporter<clsPowerEvents, &clsPowerEvent::Update>},
    };
    return imports;
}

} // namespace tq
