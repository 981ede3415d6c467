/*
 * Drives the infrared device through a QSerialPort. Bytes from readyRead gather in m_pending, and
 * a queued deliver() hands them out as receive events whose bytes takeReceived returns. setOpen
 * clears the in-range flag and the pending bytes, so poll announces InfraredConnect once per
 * opening. A read or resource error closes the port and marks it awaited, and poll reopens it once
 * available() finds the device again. storeBlock writes the current receive event's bytes at an
 * offset in the image file, and createErasedImage fills that file with 0xFF.
 */
#include "link/irda_port_control.h"

#include <QFile>

#include <sys/stat.h>

#include <utility>

namespace tq {

namespace {

constexpr int kConnectionReset = 10054; // the socket error of a link that went away

QString infraredDevice() {
    return qEnvironmentVariable("TQ6200_IRDA_PORT");
}

} // namespace

IrdaPortControl::IrdaPortControl(QObject *parent) : InfraredLinkPort(parent) {
    connect(&m_port, &QSerialPort::readyRead, this, &IrdaPortControl::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &IrdaPortControl::onError);
}

IrdaPortControl::~IrdaPortControl() = default;

// Only a character device, FIFO or socket counts; an unset variable or a regular file leaves the
// port unavailable.
bool IrdaPortControl::available() const {
    const QString device = infraredDevice();
    struct stat info {};
    return !device.isEmpty() && ::stat(QFile::encodeName(device).constData(), &info) == 0 &&
           (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

bool IrdaPortControl::isOpen() const {
    return m_port.isOpen();
}

bool IrdaPortControl::setOpen(bool open) {
    // Any explicit open or close stops waiting for a vanished device, so poll never reopens a port
    // that was closed on purpose.
    m_awaited = false;
    if (open == m_port.isOpen())
        return true;
    m_inRange = false;
    // Bytes left from the previous opening are dropped so they are never delivered as the next
    // receive.
    m_pending.clear();
    if (!open) {
        m_port.close();
        return true;
    }
    if (!available())
        return false;
    m_port.setPortName(infraredDevice());
    return m_port.open(QIODevice::ReadWrite);
}

// What is still waiting from an earlier reply was taken before (takePending).
void IrdaPortControl::write(const QByteArray &bytes) {
    if (!m_port.isOpen())
        return;
    m_port.write(bytes);
    m_port.flush();
}

QByteArray IrdaPortControl::takeReceived() {
    return std::exchange(m_received, QByteArray());
}

void IrdaPortControl::poll() {
    // A device that went away is opened again once it is back; the poll then reports it.
    if (m_awaited && available())
        m_awaited = !setOpen(true);
    if (m_port.isOpen() && !m_inRange) {
        m_inRange = true;
        emit commEvent(CommEvent::InfraredConnect);
    }
}

void IrdaPortControl::setReceiveSize(int bytes) {
    m_receiveSize = bytes;
    // What is already pending may meet the new size, so delivery is tried again at once.
    postDelivery();
}

QByteArray IrdaPortControl::takePending() {
    if (m_port.isOpen())
        m_pending += m_port.readAll();
    return std::exchange(m_pending, QByteArray());
}

bool IrdaPortControl::storeBlock(qint64 offset) {
    QFile file(m_imagePath);
    return file.open(QIODevice::ReadWrite) && file.seek(offset) &&
           file.write(m_received) == m_received.size();
}

bool IrdaPortControl::createErasedImage(qint64 bytes) {
    QFile file(m_imagePath);
    const QByteArray erased(bytes, char(0xFF));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(erased) == erased.size();
}

void IrdaPortControl::onReadyRead() {
    m_pending += m_port.readAll();
    postDelivery();
}

void IrdaPortControl::postDelivery() {
    // At most one deliver is queued at a time; bytes that arrive before it runs are handled by
    // that same delivery.
    if (m_deliveryPosted || m_pending.isEmpty())
        return;
    m_deliveryPosted = true;
    QMetaObject::invokeMethod(this, &IrdaPortControl::deliver, Qt::QueuedConnection);
}

// One event per whole block while a receive size is set, else one for all that arrived.
void IrdaPortControl::deliver() {
    m_deliveryPosted = false;
    while (m_port.isOpen() && !m_pending.isEmpty() &&
           (m_receiveSize == 0 || m_pending.size() >= m_receiveSize)) {
        // With a receive size of 512 and 1100 bytes pending, two events of 512 bytes are emitted
        // and 76 bytes wait for more.
        const qsizetype size = m_receiveSize == 0 ? m_pending.size() : m_receiveSize;
        m_received = m_pending.left(size);
        m_pending.remove(0, size);
        emit commEvent(CommEvent::Receive);
    }
}

void IrdaPortControl::onError(QSerialPort::SerialPortError error) {
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError &&
        error != QSerialPort::WriteError)
        return;
    m_lastError = kConnectionReset;
    // A hang-up reads as an I/O error: the detector's side is gone.
    if (error != QSerialPort::WriteError && m_port.isOpen()) {
        m_port.close();
        m_inRange = false;
        m_awaited = true;
    }
    // The event is queued rather than emitted from within the port's own error signal.
    QMetaObject::invokeMethod(
        this, [this] { emit commEvent(CommEvent::InfraredSocketError); }, Qt::QueuedConnection);
}

} // namespace tq
