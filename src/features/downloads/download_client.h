#pragma once

#include "core/network/transfer_deadline.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QNetworkReply>

#include <functional>

// Writes a web address's content to a file while it arrives (never the whole body in memory)
// and reports (received, total) as it goes. The bytes go to "<target>.part"; only a transfer
// that ended with status 200 and the whole announced body counts as done, and any other end
// removes the .part file, so a file at a final path is always whole. A done .part file is
// written through to the disk (on a worker thread) before fetch() completes, so that the rename
// that follows never puts an empty file in place after a power cut.
//
// Only what AppConfig::isSafeAddress allows is fetched (https, or plain http to this machine),
// the address asked and every redirect alike, and a redirect keeps its scheme. A transfer that
// receives nothing for the stall time-out fails, and so does one that, after its first
// kRateGraceMs, has come at less than kMinBytesPerSecond on average since it started (a server
// that drips keeps clear of the stall time-out for ever). One transfer at a time per client.
//
// fetchResumable() keeps what came: the bytes stay in the .part file, beside it a small record
// (recordPath) of what names the file on the server (the address, its ETag and Last-Modified,
// its size), written before the first byte. The next fetchResumable() of the same address asks
// only for the missing bytes (Range), and only when the kept version can be named: If-Range
// with a strong ETag, or with a Last-Modified. A 206 must repeat every validator that was kept,
// unchanged, or the file starts over from its first byte; so does a 200, and so does a kept
// file with no validator at all: two versions are never mixed. Before the first byte is
// written the free space of the disk is checked against the bytes still to come; a body of no
// announced length stops once the disk's free space falls below kFreeSpaceMargin, and what it
// wrote goes.
class DownloadClient : public QObject
{
    Q_OBJECT
public:
    // Paused: ended by pause(), with what came kept for the next fetchResumable().
    enum class Outcome { Done, Failed, Cancelled, Paused };
    Q_ENUM(Outcome)
    // Why the last transfer failed. Only a Network fault is worth another try by itself
    // (worthAnotherTry): the others end the work at once.
    //   Network  the connection was refused, cut or stalled, or the transfer came too slowly
    //   Server   the server answered an error status (404, 403, 410, 5xx, …), not the file
    //   Refused  an address, or a redirect, the program does not fetch
    //   Disk     the disk is full, or fills (a try waits for the reader)
    //   File     the file system refused the file itself (its name, its folder's rights)
    enum class Fault { None, Network, Server, Refused, Disk, File };
    Q_ENUM(Fault)
    static bool worthAnotherTry(Fault fault) { return fault == Fault::Network; }

    explicit DownloadClient(QObject *parent = nullptr);
    ~DownloadClient() override;

    // Fetches `url` into partPath(target). With `publishWhenDone`, a done transfer then takes
    // the place of `target` (Failed when that rename fails); without it, the whole .part file is
    // left for the caller to publish().
    QCoro::Task<Outcome> fetch(QUrl url, QString target, bool publishWhenDone = true);
    // As fetch(), but a transfer that ends short (Failed or Paused) leaves its .part file and
    // its record, and the next call for the same address goes on from there.
    QCoro::Task<Outcome> fetchResumable(QUrl url, QString target, bool publishWhenDone = true);
    // Ends the running transfer (it completes with Cancelled and its .part file goes).
    void cancel();
    // Ends the running transfer keeping what came (it completes with Paused).
    void pause();
    bool running() const { return m_busy; }
    Fault fault() const { return m_fault; }
    // Body bytes this client has read from the network, kept or not, since it was made.
    qint64 fetchedBytes() const { return m_fetched; }
    // Cancels the running transfer (or, with `keep`, pauses it) and deletes this client once
    // that transfer has ended (at once when none runs): for an owner that goes while its
    // transfer runs.
    void dispose(bool keep = false);

    static QString partPath(const QString &target) { return target + QStringLiteral(".part"); }
    // The record of what the .part file of `target` holds.
    static QString recordPath(const QString &target) { return partPath(target) + QStringLiteral(".json"); }
    // How many bytes of `target` are kept for fetchResumable() (0 when none).
    static qint64 keptBytes(const QString &target);
    // Removes what was kept of `target` (its .part file and its record).
    static void discard(const QString &target);
    // Renames `part` over `target` in one step (an existing target is replaced) and drops the
    // part's record; false when the file system refused.
    static bool publish(const QString &part, const QString &target);

    // Tests: called on the worker thread with the .part file's path just before it is written
    // through to the disk; an empty function removes it.
    static void setBeforeSyncForTests(std::function<void(const QString &)> hook);
    // Tests: writing a .part file fails once it would grow past `bytes` (a full disk); -1 lifts it.
    static void setWriteLimitForTests(qint64 bytes);
    // Tests: the free bytes of the disk that holds a folder; an empty function asks the system.
    static void setFreeSpaceForTests(std::function<qint64(const QString &folder)> freeSpace);

    static constexpr int kStallTimeoutMs = TransferLimits::kStallTimeoutMs;
    static constexpr int kRateGraceMs = TransferLimits::kDeadlineMs;
    static constexpr qint64 kMinBytesPerSecond = TransferLimits::kMinBytesPerSecond;
    // The free space a body of no announced length leaves on the disk.
    static constexpr qint64 kFreeSpaceMargin = qint64(64) * 1024 * 1024;
    // Tests shorten the time-outs.
    void setStallTimeoutMs(int ms) { m_stallTimeoutMs = ms; }
    void setRateGraceMs(int ms) { m_rateGraceMs = ms; }

Q_SIGNALS:
    // `total` is the announced size, or -1 when none was announced.
    void progress(qint64 received, qint64 total);

private:
    QCoro::Task<Outcome> transfer(QUrl url, QString target, bool publishWhenDone, bool resumable);

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    bool m_busy = false;
    bool m_cancelled = false;
    bool m_paused = false;
    bool m_disposed = false;
    Fault m_fault = Fault::None;
    qint64 m_fetched = 0;
    int m_stallTimeoutMs = kStallTimeoutMs;
    int m_rateGraceMs = kRateGraceMs;
};
