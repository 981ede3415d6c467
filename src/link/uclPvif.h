#pragma once

#include "core/date.h"
#include "core/link_settings.h"
#include "core/log_collection.h"
#include "link/link_port.h"
#include "link/link_status.h"
#include "link/protocol/reply_context.h"
#include "link/protocol/reply_parser.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QEventLoop;
class QFile;

namespace tq {

// The link control: every exchange with the detector goes through it, over the serial
// converter or the infrared port. A caller sets Status to the pending code of an exchange,
// sends one frame and waits, yielding to the event loop, until the receive events and the
// 100 ms tick end the exchange with Done, Failed or Canceled. Events are Qt signals,
// emitted synchronously.
class uclPvif : public QObject {
    Q_OBJECT
public:
    // With the program's own serial and infrared ports.
    explicit uclPvif(QObject *parent = nullptr);
    // With the given ports (tests hand in fakes).
    uclPvif(std::unique_ptr<SerialLinkPort> serial, std::unique_ptr<InfraredLinkPort> infrared,
            QObject *parent = nullptr);
    ~uclPvif() override;

    // --- Public interface --------------------------------------------------------------
    void AddLog(const QString &vData);
    // Takes the owner's settings: the serial log's folder, Timeout, Retry and the data
    // clear's delay. Throws TqError(Overflow) for a time-out beyond 3276 s (nothing taken).
    void setLinkSettings(const LinkSettings &settings);
    // Data arrived from the detector since the last frame was sent (False again when the
    // re-sends of a timed-out exchange are used up).
    bool ReplyReceived() const { return m_replyReceived; }
    // Reply time-out in seconds (kept in 100 ms ticks); TqError(Overflow) beyond 3276.
    qint16 Timeout() const;
    void setTimeout(qint16 seconds);
    qint16 Retry() const { return m_retry; }
    void setRetry(qint16 retry) { m_retry = retry; }
    // The person's Cancel: raised for the run it was pressed in, and lowered by its owner when
    // that run ends. The link's own stops of a download (a block not completed, bytes no block
    // asked for) are not it.
    bool Cancel() const { return m_cancel; }
    void setCancel(bool cancel);
    bool BinaryRetry() const { return m_binaryRetry; }
    void setBinaryRetry(bool value) { m_binaryRetry = value; }
    bool BodyDataClear();
    bool PowerDataClear();
    // How the last of the two clears ended.
    ClearEnd LastClearEnd() const { return m_clearEnd; }
    bool DefaultInstrument();
    // Switches the detector off; true when it took the command. A Cancel left from what ran
    // before does not stop it. The connection ends either way. A detector switched off leaves the
    // serial port closed for the host to open again (the infrared port is opened again here, to
    // report the next detector); one that did not take the command may still be on: its port stays
    // open and its line is polled again, so it answers as a new connection.
    bool BodyPowerOff();
    // Whether the last power-off command left at all (a line that never fell quiet holds it).
    bool PowerOffSent() const { return m_powerOffSent; }
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Get: the port number of the port in use; set: the serial port's number.
    qint16 CommPort() const;
    void setCommPort(qint16 number);
    bool SerialComm() const { return m_serialComm; }
    void setSerialComm(bool serial) { m_serialComm = serial; }
    // Opens or closes the port in use; a failure leaves the port as it was.
    bool PortOpen() const;
    void setPortOpen(bool open);
    bool DTREnable() const;
    void setDTREnable(bool on);
    qint16 Handshaking() const;
    void setHandshaking(qint16 mode);
    // Five stored values; TqError(SubscriptOutOfRange) outside 0 to 4.
    float FactCal(qint16 index) const;
    void setFactCal(qint16 index, float value);
    // Hands the image file to `collection` (ReadBinaryLog) and keeps it as the last
    // collection of its family. False for no collection.
    bool ReadBinDump(LogCollection *collection, const QString &FilePath);
    bool GetBinDump(const QString &FilePath, qint16 sb, qint16 eb);
    bool GetFastBinDump(const QString &FilePath);
    bool GetBinDump2(qint16 sb, qint16 eb, qint16 recsize = 0);
    // The last image download failed because bytes came that no block asked for (a byte past
    // a block's end, or before the line was in order again after the last block).
    bool DumpUnsound() const { return m_strayBytes > 0; }
    qint16 inRecord(qint32 address, qint16 recsize, bool stopAtEmpty = false);
    clsInstrument *Instrument() const { return m_context.Instrument; }
    // Ignores a null object.
    void setInstrument(clsInstrument *instrument);
    bool SetDateTime(const Date &vData);
    bool SpanStatus(qint16 Index) const;
    void setSystemBlock(bool) {}
    bool RTSEnable() const;
    void setRTSEnable(bool on);
    bool SetPump(bool Values);
    QString BinDumpPath() const { return m_binDumpPath; }
    void setBinDumpPath(const QString &path) { m_binDumpPath = path; }
    QString Settings() const;
    void setSettings(const QString &text);
    bool GetRomNo(clsInstrument *iObj);
    bool GetInstrument(clsInstrument *iObj);
    bool SetInstrument(clsInstrument *iObj);
    bool GetLatestHistory(clsInstrument *iObj);
    bool GetGasInfo(clsInstrument *iObj);
    bool GetAutoCalDensty(clsInstrument *iObj);
    // While a serial number is set, the connected detector is asked for its own after every
    // second in which no exchange runs. One whose reads go unanswered ends the connection
    // (WatchLost) and the line is polled as when it came up: a lost reply or two prove no
    // silence, unanswered polls do (AlarmMessage with message 5405). One that answers with
    // another serial number is another detector: the connection ends (Disconnected) and the
    // line is polled as when it came up. An empty serial number (one that could not be read)
    // is watched for silence only. An exchange asked for while such a read is out waits for
    // its end. The serial log gets the first read, a changed reply and the read that went
    // unanswered.
    void setWatchedSerialNo(const std::optional<QString> &serialNo);
    // While set, a serial line whose modem lines stay up (a pseudo-terminal, a converter
    // that keeps them up) is polled on after "No Response", every few seconds and without
    // serial-log lines, so that the next detector put on it connects.
    void setKeepPolling(bool keep);
    bool DisConnect();
    bool Connected() const { return m_context.LinkState == LinkStateCode::Connected; }
    // False while the serial converter's port is not open: its device was not there when
    // the port was opened, or went away (unplugged); true again once it is back and open.
    bool ConverterPresent() const { return m_converterPresent; }
    bool TimerEnabled() const { return m_timer.isActive(); }
    void setTimerEnabled(bool on);
    bool SpanCal(const QString &GasFlag);
    LinkStatus Status() const { return m_status; }
    void setStatus(LinkStatus status);
    // Sends one ready frame (MakeFrame) on the port in use.
    void DataSend(const QByteArray &Datas, bool InitFlag = false);
    bool RunDensty() const { return m_densityTimer.isActive(); }
    void setRunDensty(bool on);
    bool ZeroCal(const QString &GasFlag);
    bool ZeroStatus(qint16 Index) const;
    bool GetRomDump2(const QString &FileNames);

signals:
    void OnConnect();
    void Densty(float Value1, float Value2, float Value3, float Value4, float Value5);
    void ConnectRetry(qint16 RetryCount);
    void InstMessage(const QString &MessageString);
    void InterMessage(const QString &MessageString);
    void AlarmMessage(const QString &MessageString);
    void DumpMessage(const QString &MessageString);
    void Disconnected();
    // The watched detector's reads went unanswered: the connection ended, its line is polled.
    void WatchLost();
    // The watched detector answered a read with its serial number (any, for one not read).
    void WatchedDetectorAnswered();
    // The read that proves the line in order was answered with another serial number than
    // the one read from the detector served: another detector is in its place. Disconnected
    // follows, and the line is polled so that the new one connects as a new detector.
    void AnotherDetectorAnswered(const QString &servedSerialNo, const QString &answeringSerialNo);
    void IrDAError(qint16 ErrorNumber);
    void StsTransmit();
    void StsIdle();
    // The serial converter's device went away, raised before the Disconnected of its lines;
    // and the device back and open again, before the connect polling starts.
    void ConverterRemoved();
    void ConverterFound();

private:
    friend class uclPvifProbe; // tests drive the tick and look at the link state

    // One line into the serial log of the settings' folder; false when it cannot be
    // written.
    bool SetSerialLog(const QString &text) const;

    // Transport.
    bool infraredInUse() const;
    LinkPort &portInUse() const;
    void onSerialEvent(CommEvent code);
    void onInfraredEvent(CommEvent code);
    void onSerialLineEvent(CommEvent code);
    void pollLineAgain();
    bool lineKeptPolled() const;
    void pollQuietly();
    // DataSend in two steps: the frame leaves and the exchange's fields are set; then the
    // frame's serial-log line.
    void transmit(const QByteArray &frame, bool initFlag);
    void logSent(const QByteArray &frame);
    // The idle watch's and the quiet polls' frames: held back from the serial log, written
    // only when a reply is new or the read went unanswered.
    bool quietExchange() const;
    bool repeatsQuietReply(const QByteArray &frame);
    void logReceived(const QByteArray &frame);
    void logHeldSent();
    // Ticks to wait for a reply, and re-sends after a time-out, of the exchange now out: the
    // watch's reads have their own.
    qint16 replyTicks() const;
    qint16 retryLimit() const;
    void writeBlockBytes(const QByteArray &bytes);
    void runFrameLoop();
    void requestAgain();
    void tmrTimer_Timer();
    void pollForDetector();
    void countReplyTimeout();
    // The watch of the connected detector (setWatchedSerialNo): a read sent when due, and
    // what its end means.
    void watchDetector();
    void endWatchRead();
    // The serial-number read of the watch and of the line's proof: its answer goes into the
    // watch's own instrument.
    void sendSerialNoRead();
    // ParseReply on the frame just cut from the receive buffer.
    bool parseReply();
    void tmrDenst_Timer();
    void failPending(const QString &logLine);

    // Waiting. A wait given a `clock` looks at `done` again when that clock expires, also
    // when no tick comes.
    void waitUntil(const std::function<bool()> &done, const QDeadlineTimer *clock = nullptr);
    // `ticks` of 100 ms measured on a clock of the wait's own: the polls, connects and drops
    // that start the link's tick count again neither lengthen nor end it. With `honourCancel`
    // Cancel ends it early, and the answer is false then.
    bool waitTicks(qint32 ticks, bool honourCancel = false);
    // The line's order (line_proof.cpp). After bytes that no block asked for, or a block
    // that did not complete, whatever the line brings is dropped until the serial-number
    // read has been answered.
    void lineOutOfOrder();
    // A connect poll was answered: the detector answers in order, so nothing older follows,
    // and a read of the connection before proves nothing more.
    void connectedInOrder();
    // Sends the read whose answer proves the line in order; nothing when one is out.
    void startLineProof();
    // Proves the line in order when nothing else talks to the detector.
    void proveLineWhenIdle();
    // Waits until the line is in order, proving it first when it is not, or always with
    // `detectorToo`; false when it is not (the connection ended, another detector answered)
    // or Cancel ended the wait first (the read stays out).
    bool proveLineInOrder(bool detectorToo = false);
    // Bytes that answer nothing asked for, taken here: true when they were (dropped, or
    // searched for the proof's answer). `blockAskedFor`: a block's request is out and they
    // may be its bytes.
    bool takenOutOfOrder(const QByteArray &bytes, bool blockAskedFor);
    void scanProof(const QByteArray &bytes);
    void proofAnswered(const QByteArray &frame);
    void finishLineProof(bool inOrder);
    // The proof's limits: the connection gone, or its answer not come in time.
    void checkLineProof();
    // Bytes of a download that no block asked for: it is not sound, and is read again.
    void strayBytes(qsizetype count);
    // The link's own stop of the running download, which asks to be read again.
    void stopDownload();
    // The running download or exchange ends: the person's Cancel or the link's own stop.
    bool stopped() const { return m_cancel || m_downloadStopped; }
    // What arrives now ends the exchange out as canceled. A connect poll's answer belongs to
    // no run, and is never dropped so.
    bool stoppedExchange() const { return stopped() && Connected(); }
    // After the last block: nothing but the proof's answer may come. True when nothing did.
    bool dumpEndedInOrder();
    // Infrared: whole blocks while a range is read and no proof is out, else any bytes.
    void applyInfraredReceiveSize();
    // A reply that tells the connected detector's serial number (its read, or its write
    // taken) names the detector the commands serve from now on.
    void noteDetectorSerialNo();
    void wake();
    // Sends `command` framed with Status `pending`; false (Status Failed) at once when no
    // detector is connected. `sent` runs the moment the frame has left, before its
    // serial-log line: what is left of the exchange before is done while the detector
    // answers, and its log lines keep their place.
    bool request(LinkStatus pending, const QString &command,
                 const std::function<void()> &sent = {});
    // A request that yields while Status keeps `pending`. Returns the Status it ended with. A
    // write that may be repeated is sent again (Retry times) only as a new request.
    LinkStatus exchange(LinkStatus pending, const QString &command,
                        const std::function<void()> &whileWaiting = {},
                        const std::function<void()> &sent = {});
    // A write that the detector may take twice: after a time-out or a refused answer it goes
    // again as a new request, never as a bare re-send, so that the detector is proven first.
    static bool sentAgainThroughRequest(const QByteArray &frame);

    // Settings transfer.
    bool readExchange(const QString &command, void (uclPvif::*relay)(const QString &));
    bool readEntries(clsInstrument *iObj, int last, bool clearFirst);
    bool ReadCommand(const QString &command, clsInstrument *iObj);
    void SendAndWait(bool &ok, const QString &command, bool &written);

    // Flash image.
    void readBlockRange(qint16 sb, qint16 eb, qint16 recsize, bool logEachBlock);
    void requestBlock();
    void logBlockRead();
    // The bytes of the range's block are all in.
    void blockRead();
    void blockEnded();
    bool rangeResult();
    void createImage(const QString &path);
    bool downloadImage(const QString &FilePath, bool fresh,
                       const std::function<bool()> &readBlocks);
    bool fastBlockPlan(Date &start);
    void WriteDumpList();

    // Detector commands.
    bool waitOrCancel(const std::function<bool()> &done);
    enum class ConfirmEnd { Confirmed, Stopped, PastLimit, Failed };
    ConfirmEnd confirmLoop(const QString &confirm, LinkStatus pending,
                           const std::function<bool()> &pause,
                           const std::function<bool()> &finished);
    bool clearSequence(const QString &write, const QString &confirm);

    std::unique_ptr<SerialLinkPort> m_serial;
    std::unique_ptr<InfraredLinkPort> m_infrared;
    QTimer m_timer;        // tmrTimer
    QTimer m_densityTimer; // tmrDenst
    std::vector<QEventLoop *> m_waits;

    // The fields the reply parser shares: the settings object, the last frame sent, the
    // link state, the calibration and confirm states and the dump-list page.
    ReplyContext m_context;
    ReplyParser m_parser{m_context};
    LinkStatus m_status = LinkStatus::Reset;
    QString m_serialLogFolder;
    qint16 m_commDelay = 0; // ticks between a data clear's write and its confirm
    bool m_replyReceived = false;
    bool m_serialComm = false;
    bool m_converterPresent = true;
    bool m_enabled = true;
    qint16 m_retry = 0;
    qint16 m_retryCounter = 0;
    qint16 m_timeoutTicks = 0;
    qint16 m_replyCountdown = 0;
    qint32 m_tickCount = 0;
    static constexpr qint32 kTickMs = 100; // the link's timer
    qint32 m_tickMs = kTickMs; // a tick's length on the waits' own clock (tests shorten it)
    qint16 m_irPollCountdown = 5;
    QByteArray m_lastReplyFrame;
    QByteArray m_receiveBuffer;
    bool m_cancel = false;
    // A block of the running download did not complete, or bytes came that no block asked
    // for: the download stops. Lowered when the download ends.
    bool m_downloadStopped = false;
    bool m_binaryRetry = false;
    bool m_operationOk = false;
    QString m_binDumpPath;
    // The image file while a block range is read: opened by the first bytes of the range,
    // closed at its end.
    std::unique_ptr<QFile> m_imageFile;
    qint32 m_blockAddress = 0;
    qint32 m_blockSize = 512;
    qint32 m_blockCount = 0;
    std::array<float, 5> m_factCal{};
    bool m_blockFailed = false;  // a block of the running download was not read
    bool m_blockOut = false;     // a block was asked for and its bytes are not all in
    bool m_blockReceive = false; // a block range is being read
    // The line's order: out of order, every byte is dropped (m_droppedBytes count them, for
    // the serial log) until the proof's read, out while m_proofPending, has been answered
    // (m_proofBytes: what came since, from the last frame start on) or has given up.
    bool m_lineInOrder = true;
    bool m_proofPending = false;
    QByteArray m_proofBytes;
    qint64 m_droppedBytes = 0;
    QDeadlineTimer m_proofGivesUp;
    // An image download runs; its first block was asked for, and from then on bytes that no
    // block asked for are counted.
    bool m_inDownload = false;
    bool m_countStrays = false;
    qint64 m_strayBytes = 0;
    // The block range being read: its blocks follow one another from the receive events.
    struct BlockRange {
        qint16 block = 0; // the one asked for
        qint16 last = 0;
        qint16 recsize = 0;
        bool logEachBlock = false;
        int emptyInRow = 0;
        bool unlogged = false; // the serial-log line of the block before is still to write
        bool ended = false;
        std::exception_ptr error; // thrown while deciding in a receive event
    };
    std::optional<BlockRange> m_range;
    std::unique_ptr<QFile> m_dumpList;
    qint64 m_confirmLimitMs = 10 * 60 * 1000; // a confirm loop gives up after this
    ClearEnd m_clearEnd = ClearEnd::Failed;
    bool m_powerOffSent = false;
    // The serial number the connected detector last answered the commands with: the one
    // they are meant for, proven before each command that writes. None before it was read.
    std::optional<QString> m_detectorSerialNo;
    // The watched detector's serial number, and its reads: the one out, the ticks since the
    // link was last busy, the instrument they are read into.
    std::optional<QString> m_watchedSerialNo;
    bool m_watchReadPending = false;
    qint32 m_watchIdleTicks = 0;
    std::unique_ptr<clsInstrument> m_watchInstrument;
    // The line is polled on after "No Response" (setKeepPolling), and is now.
    bool m_keepPolling = false;
    bool m_quietPolling = false;
    QByteArray m_heldSent;       // the quiet frame sent and not yet in the serial log
    QByteArray m_lastQuietReply; // the last reply to a quiet frame
};

// True when SetInstrument has something to write: a setting that it writes is flagged.
// A flag it holds no write for (one raised by reading a value it never sends) is not.
bool SettingsDue(const clsInstrument &iObj);

} // namespace tq
