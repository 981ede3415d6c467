// Copying the detector's flash memory into the image file, and the dump list.
#include "core/errors.h"
#include "core/flash_layout.h"
#include "core/messages.h"
#include "link/dump_list.h"
#include "link/hex_text.h"
#include "link/image_draft.h"
#include "link/serial_log.h"
#include "link/uclPvif.h"

#include <QFile>
#include <QScopeGuard>

#include <utility>

namespace tq {

namespace {

constexpr qint32 kBlockBytes = 512;
constexpr qint16 kLastBlock = 1023;
constexpr int kEmptyBlocksToStop = 3;
constexpr qint16 kSectorBlocks = 24;

QString hex6(qint32 value) {
    return QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void uclPvif::createImage(const QString &path) {
    if (!infraredInUse()) {
        FillImageFile(path, kFlashImageSize);
        return;
    }
    m_infrared->setImagePath(path);
    if (!m_infrared->createErasedImage(kFlashImageSize))
        throw TqError(ErrorKind::File, QStringLiteral("Cannot write %1").arg(path));
}

// Blocks sb to eb (sb always), ending early on a failed block or Cancel; with `recsize`
// also after three blocks in a row that hold an empty record or no data. The receive event
// that completes a block asks for the next one, so between a block's last byte and the next
// request lies only what decides that request; the wait ends with the range, or with a
// block that did not complete. With `logEachBlock` a block's serial-log line (which reads
// the clock and writes the log) waits until the next block's request has left.
void uclPvif::readBlockRange(qint16 sb, qint16 eb, qint16 recsize, bool logEachBlock) {
    m_range = BlockRange{sb, eb, recsize, logEachBlock, 0, false, false, {}};
    m_blockReceive = true;
    applyInfraredReceiveSize();
    // Raw bytes go to the image file and never wait: they are handled as they are read.
    // Text replies may run handlers that wait, so theirs are posted again afterwards.
    m_serial->setReceiveAtOnce(true);
    const auto ended = qScopeGuard([this] {
        m_serial->setReceiveAtOnce(false);
        // Text replies come in events of any size again.
        m_blockReceive = false;
        applyInfraredReceiveSize();
        m_imageFile.reset();
        m_range.reset();
    });
    requestBlock();
    while (!m_range->ended) {
        waitUntil(
            [this] { return m_range->ended || m_status != LinkStatus::BlockPending || stopped(); });
        // A block that failed, timed out or was canceled.
        if (!m_range->ended)
            blockEnded();
    }
    logBlockRead();
    // A Cancel pressed after the last block came, while the wait was being left, is not lost.
    if (stopped())
        m_blockFailed = true;
    if (m_range->error)
        std::rethrow_exception(m_range->error);
}

// Asks for the range's block; the serial-log line of the block before follows the request,
// or stands alone when no request could leave (no detector). From a download's first request
// on, every byte that no block asks for is counted.
void uclPvif::requestBlock() {
    m_blockAddress = m_range->block * kBlockBytes;
    m_blockCount = 0;
    if (request(LinkStatus::BlockPending, QStringLiteral("EP,R,") + Hex4(m_range->block), [this] {
            m_countStrays = m_inDownload;
            logBlockRead();
        }))
        m_blockOut = true;
    else
        logBlockRead();
}

void uclPvif::logBlockRead() {
    if (m_range->unlogged)
        SetSerialLog(LoadMessage(5570, {SerialLogNow()}));
    m_range->unlogged = false;
}

// The range's block has ended, read or not: the next block's request unless the range ends
// here, and only then the block's progress message (a Cancel raised on it fails the block
// asked for next, or the range when this was its last).
void uclPvif::blockEnded() {
    BlockRange &range = *m_range;
    const qint16 ended = range.block;
    if (m_status != LinkStatus::Done || stopped())
        m_blockFailed = true;
    // What is left of a block asked for may still come, and would count as the next block.
    if (std::exchange(m_blockOut, false))
        lineOutOfOrder();
    range.unlogged = range.logEachBlock;
    bool goesOn = m_status != LinkStatus::Failed && !stopped();
    try {
        if (goesOn && range.recsize != 0) {
            range.emptyInRow = inRecord(range.block * kBlockBytes, range.recsize, true) == 2
                                   ? 0
                                   : range.emptyInRow + 1;
            goesOn = range.emptyInRow < kEmptyBlocksToStop;
        }
    } catch (...) {
        // This may run inside a receive event: the range's caller gets it.
        range.error = std::current_exception();
        goesOn = false;
    }
    if (!goesOn || range.block >= range.last) {
        range.ended = true;
        wake();
    } else {
        ++range.block;
        requestBlock();
    }
    emit DumpMessage(QStringLiteral("Get FLASH Image ") + Hex4(ended));
}

bool uclPvif::rangeResult() {
    if (m_status == LinkStatus::Done && m_operationOk && !m_blockFailed)
        return true;
    setStatus(LinkStatus::Idle);
    return false;
}

// The shared frame of the two image downloads: the blocks go into a draft beside FilePath
// (fresh: an erased image, else a copy of FilePath), which `readBlocks` fills and which
// replaces FilePath only when it answers True and no byte came that no block asked for: none
// past a block's end, none after the last block before the line is proven in order. An
// unsound download asks to be read again (BinaryRetry), as one whose block timed out.
bool uclPvif::downloadImage(const QString &FilePath, bool fresh,
                            const std::function<bool()> &readBlocks) {
    const SerialLogHold logHeld(m_serialLogFolder);
    m_strayBytes = 0;
    m_inDownload = true;
    // The link's own stop belongs to this download and goes with it.
    m_downloadStopped = false;
    const auto downloadEnded = qScopeGuard([this] {
        m_inDownload = false;
        m_countStrays = false;
        m_downloadStopped = false;
    });
    m_cancel = false;
    emit DumpMessage(QStringLiteral("Initialize Local Image"));
    m_blockSize = kBlockBytes;
    ImageDraft draft(FilePath);
    // However the download ends, nothing is left writing to the draft.
    const auto imageAgain = qScopeGuard([&] {
        m_imageFile.reset();
        m_binDumpPath = FilePath;
        if (infraredInUse())
            m_infrared->setImagePath(FilePath);
    });
    if (fresh) {
        createImage(draft.path());
    } else {
        draft.copyImage();
        if (infraredInUse())
            m_infrared->setImagePath(draft.path());
    }
    emit DumpMessage(QStringLiteral("Get FLASH Image"));
    SetSerialLog(LoadMessage(5569, {SerialLogNow()}));
    m_operationOk = true;
    m_cancel = false;
    m_binDumpPath = draft.path();
    m_binaryRetry = false;
    m_blockFailed = false;
    if (!readBlocks())
        return false;
    if (!dumpEndedInOrder()) {
        setStatus(LinkStatus::Idle);
        return false;
    }
    draft.place();
    return true;
}

bool uclPvif::GetBinDump(const QString &FilePath, qint16 sb, qint16 eb) {
    const bool fresh = !QFile::exists(FilePath) || (sb == 0 && eb == kLastBlock);
    return downloadImage(FilePath, fresh, [&] {
        readBlockRange(sb, eb, 0, true);
        return rangeResult();
    });
}

bool uclPvif::GetBinDump2(qint16 sb, qint16 eb, qint16 recsize) {
    m_operationOk = true;
    m_cancel = false;
    const bool failedBefore = m_blockFailed;
    m_blockFailed = false;
    readBlockRange(sb, eb, recsize, false);
    const bool result = rangeResult();
    m_blockFailed = m_blockFailed || failedBefore;
    return result;
}

qint16 uclPvif::inRecord(qint32 address, qint16 recsize, bool stopAtEmpty) {
    if (recsize <= 0 || kBlockBytes % recsize != 0)
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("Record size %1 does not divide a block").arg(recsize));
    QFile file(m_binDumpPath);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(address))
        throw TqError(ErrorKind::File, QStringLiteral("Cannot read %1").arg(m_binDumpPath));
    const QByteArray block = file.read(kBlockBytes).leftJustified(kBlockBytes, char(0xFF));
    bool hasData = false;
    bool hasEmpty = false;
    for (qsizetype offset = 0; offset < kBlockBytes && !(hasData && hasEmpty); offset += recsize) {
        const QByteArray record = block.mid(offset, recsize);
        if (record.count(char(0xFF)) != record.size()) {
            hasData = true;
        } else {
            hasEmpty = true;
            if (stopAtEmpty)
                break;
        }
    }
    return static_cast<qint16>(2 * int(hasData) + int(hasEmpty));
}

bool uclPvif::GetFastBinDump(const QString &FilePath) {
    Date start;
    const bool read = downloadImage(FilePath, true, [&] { return fastBlockPlan(start); });
    if (read)
        SetSerialLog(TimedLogLine(5570, start, Date::now()));
    return read;
}

// The blocks that hold data, area by area; `start` is when the first was asked for.
bool uclPvif::fastBlockPlan(Date &start) {
    start = Date::now();
    const auto probe = [this](qint16 block) { return GetBinDump2(block, block); };
    const auto areaDone = [this] {
        if (stopped())
            return false;
        SetSerialLog(QStringLiteral("---"));
        return true;
    };
    // An area of two halves. An erased first block sends the reading to the second half. A
    // first block that holds data starts the first half, and then the second half's first
    // block is looked at too: a half that holds records is read whatever the other holds, so
    // a clear after the download loses nothing that was not read.
    const auto ringArea = [&](qint16 first, qint16 size) {
        const qint16 second = first + size / 2;
        const qint16 last = first + size - 1;
        if (!probe(first))
            return false;
        const qint16 r = inRecord(first * kBlockBytes, 256, false);
        if (r == 1) {
            GetBinDump2(second, last, 256);
            return areaDone();
        }
        // A first block with one record only (3) begins a half that holds nothing more.
        if (r == 2)
            GetBinDump2(first + 1, second - 1, 256);
        if (stopped() || !probe(second))
            return false;
        if (inRecord(second * kBlockBytes, 256, false) >= 2)
            GetBinDump2(second + 1, last, 256);
        return areaDone();
    };
    // An area whose last block says whether it is full.
    const auto stackArea = [&](qint16 first, qint16 last) {
        if (!probe(last))
            return false;
        if (inRecord(last * kBlockBytes, 512, false) >= 2)
            GetBinDump2(first, last - 1);
        else
            GetBinDump2(first, last - 1, 256);
        return areaDone();
    };
    const auto trendSectors = [&] {
        for (qint16 s = 128; s <= 344; s += kSectorBlocks) {
            if (!probe(s))
                return false;
            if (inRecord(s * kBlockBytes, 256, true) < 2)
                continue;
            GetBinDump2(s + 1, s + 12);
            if (stopped())
                return false;
            GetBinDump2(s + 13, s + kSectorBlocks - 1, 16);
            if (stopped())
                return false;
        }
        return areaDone();
    };
    ringArea(0, 128) && trendSectors() && stackArea(384, 511) && stackArea(512, 639) &&
        ringArea(640, 128) && ringArea(768, 128) && ringArea(896, 128);

    if (m_status == LinkStatus::Done && m_operationOk && !m_blockFailed)
        return true;
    setStatus(LinkStatus::Idle);
    return false;
}

bool uclPvif::ReadBinDump(LogCollection *collection, const QString &FilePath) {
    SetSerialLog(LoadMessage(5569, {SerialLogNow()}));
    bool read = false;
    // The collection lives for one import only, so no reference to it is kept.
    if (collection)
        read = collection->ReadBinaryLog(FilePath);
    SetSerialLog(LoadMessage(5570, {SerialLogNow()}));
    return read;
}

// --- Dump list ------------------------------------------------------------------------

bool uclPvif::GetRomDump2(const QString &FileNames) {
    SetSerialLog(LoadMessage(5569, {SerialLogNow()}));
    const Date start = Date::now();
    m_dumpList = std::make_unique<QFile>(FileNames);
    if (!m_dumpList->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_dumpList.reset();
        throw TqError(ErrorKind::File, QStringLiteral("Cannot write %1").arg(FileNames));
    }
    m_dumpList->write(DumpListHeader(SerialLogNow()).toUtf8());
    m_context.DumpPage = DumpListPage{};

    m_operationOk = true;
    m_cancel = false;
    const LinkStatus status = exchange(LinkStatus::MultiFramePending, QStringLiteral("EF,R,"));

    DumpListPage &page = m_context.DumpPage;
    if (page.Count > 0) {
        for (int slot = page.Count; slot < DumpListPage::kLines; ++slot) {
            page.Lines[slot] = QString(32, 'F');
            page.Addresses[slot] = page.Addresses[slot - 1] + 16;
        }
        WriteDumpList();
        page.Count = 0;
    }
    m_dumpList->write((QStringLiteral("\r\n;\tTotal Download Time = ") +
                       ElapsedText(start, Date::now()) + QStringLiteral("\r\n"))
                          .toUtf8());
    const bool writeFailed = m_dumpList->error() != QFileDevice::NoError || !m_dumpList->flush();
    m_dumpList.reset();
    if (writeFailed)
        throw TqError(ErrorKind::File, QStringLiteral("Cannot write %1").arg(FileNames));

    if (status == LinkStatus::Done && m_operationOk)
        return true;
    setStatus(LinkStatus::Idle);
    return false;
}

// Runs inside the receive event: a write failure is noticed when the list is closed.
void uclPvif::WriteDumpList() {
    const DumpListPage &page = m_context.DumpPage;
    if (m_dumpList) {
        QString text =
            DumpPageHeading() + QStringLiteral("\r\n") + DumpPageRule() + QStringLiteral("\r\n");
        for (int slot = 0; slot < DumpListPage::kLines; ++slot)
            text += DumpListLine(page.Addresses[slot], page.Lines[slot]) + QStringLiteral("\r\n");
        m_dumpList->write((text + QStringLiteral("\r\n")).toUtf8());
    }
    emit DumpMessage(QStringLiteral("Get Dump ") + hex6(page.Addresses[0]) + '-' +
                     hex6(page.Addresses[DumpListPage::kLines - 1] + 15));
}

} // namespace tq
