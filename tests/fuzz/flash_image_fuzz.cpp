// Flash images: the first byte picks a log family, the rest is that family's area from its
// first byte on, in an otherwise erased image. Each family's reader decodes it.
#include "fuzz_support.h"

#include "core/flash_layout.h"
#include "logs/events/clsAlarmEvents.h"
#include "logs/events/clsHistorys.h"
#include "logs/events/clsPowerEvents.h"
#include "logs/events/clsSnapShots.h"
#include "logs/events/clsTroubleEvents.h"
#include "logs/trend/clsAlarms.h"
#include "logs/trend/clsIntervals.h"
#include "logs/trend/flash_image.h"

#include <array>
#include <functional>

namespace {

using namespace tq;

// Each reader gets the fuzz store as its context; its result is returned but the target ignores
// it.
template <typename Collection> bool decode(const FlashImage &image) {
    Collection collection;
    collection.setContext(fuzz::Store());
    return collection.ReadBinaryLog(image);
}

struct Family {
    FlashArea area;
    std::function<bool(const FlashImage &)> read;
};

// The order is the selector: the first input byte modulo 7 indexes this array.
const std::array<Family, 7> kFamilies{{
    {FlashAreas::IntervalTrend, decode<clsIntervals>},
    {FlashAreas::Snapshots, decode<clsSnapShots>},
    {FlashAreas::AlarmTrend, decode<clsAlarms>},
    {FlashAreas::AlarmEvents, decode<clsAlarmEvents>},
    {FlashAreas::TroubleEvents, decode<clsTroubleEvents>},
    {FlashAreas::Histories, decode<clsHistorys>},
    {FlashAreas::PowerEvents, decode<clsPowerEvents>},
}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tq::fuzz::SetUpOnce();
    // An empty input has no byte to pick a family with.
    if (size == 0)
        return 0;
    // For example, a first byte of 9 gives 9 % 7 = 2, the alarm trend area.
    const Family &family = kFamilies[data[0] % kFamilies.size()];
    // The area's last byte is inclusive, so an area from 16 to 31 has room for 16 bytes.
    const qint32 room = family.area.last + 1 - family.area.first;
    // Every byte outside the chosen area stays 0xFF, as erased flash.
    QByteArray bytes(kFlashImageSize, char(0xFF));
    // Input past the area's room is dropped, so it never reaches a neighbouring area.
    const qsizetype count = std::min<qsizetype>(qsizetype(size - 1), room);
    bytes.replace(family.area.first, count, reinterpret_cast<const char *>(data + 1), count);
    // Only a crash or sanitizer report counts as a finding; the read's result is discarded.
    family.read(FlashImage::fromBytes(bytes));
    return 0;
}
