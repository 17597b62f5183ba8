/*
 * Drives a PDF engine process through framed messages on its standard input and output, and hands
 * its pages on as images. open() starts an engine and sends the path; the answers come back
 * through readEngine(), which rebuilds whole messages, and handle(), which checks each against the
 * current state before using it. request() fills a queue that pump() empties one drawing at a
 * time, the next one starting once the last picture has come. m_state decides what is accepted,
 * and one timer watches the answers still owed. A broken rule, a missed deadline or an ended
 * process leads to engineLost(), which drops the engine and fails the volume.
 */
#include "features/reader/reader_renderer.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcReader, "tovrel.reader")

namespace Wire = ReaderEngineWire;

namespace {
// The pictures kept for pages off screen, the least recently used dropped first: about seven A4
// pages at the width of a 1280-pixel window, or thirty on a small screen. The pages on screen
// keep their own pictures besides.
constexpr int kCacheKilobytes = 64 * 1024;
// Where a page's size is not known yet, or cannot be read: an A4 page.
const QSizeF kA4(595, 842);

// Replaces a size that has a zero, negative, infinite or NaN side, so that drawnSize() can divide
// by the width and m_largest is never spoilt by one bad page.
QSizeF usable(QSizeF size)
{
    return size.width() > 0 && size.height() > 0 && std::isfinite(size.width()) && std::isfinite(size.height()) ? size
                                                                                                                : kA4;
}
} // namespace

// Hashes the same four fields that Key's operator== compares, as QHash and QCache need: a field
// added to one must be added to the other. A key with height 0 and one that spells out the same
// height are two different entries.
size_t qHash(const ReaderRenderer::Key &key, size_t seed)
{
    return qHashMulti(seed, key.page, key.width, key.height, key.night);
}

// A path from the environment is returned as it stands, without a look at the disk. An empty
// result means that no candidate was executable; starting it then fails, which startEngine()
// reports as an engine that could not start.
QString ReaderRenderer::engineProgram()
{
    const QString given = qEnvironmentVariable("TOVREL_PDF_ENGINE");
    if (!given.isEmpty())
        return given;
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("tovrel-pdf-engine.exe");
#else
    const QString name = QStringLiteral("tovrel-pdf-engine");
#endif
    const QString folder = QCoreApplication::applicationDirPath();
    for (const QString &candidate :
         {folder + QLatin1Char('/') + name, folder + QStringLiteral("/../lib/tovrel/") + name}) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

ReaderRenderer::ReaderRenderer(QObject *parent) : QObject(parent), m_cache(kCacheKilobytes)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { engineLost("did not answer in time"); });
}

ReaderRenderer::~ReaderRenderer()
{
    stopEngine(true);
}

// One engine, and the file its pictures come through: both map it, the engine draws into it and
// the reader copies each picture out as it comes (one picture is drawn at a time).
class ReaderEngineProcess : public QProcess
{
public:
    explicit ReaderEngineProcess(QObject *parent) : QProcess(parent)
    {
        // The engine's error text goes to the reader's own error stream, which leaves standard
        // output to the messages alone.
        setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QStringLiteral("--memory-mb"), QString::number(ReaderRenderer::limits().memoryMegabytes)};
        // In memory where the system has such a folder; only this user may open the file.
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString folder = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime
                               : QFileInfo(QStringLiteral("/dev/shm")).isDir()  ? QStringLiteral("/dev/shm")
                                                                                : QDir::tempPath();
        m_pictures.setFileTemplate(folder + QStringLiteral("/tovrel-pictures-XXXXXX"));
        // When the file cannot be opened, grown or mapped, m_shared stays null and the engine is
        // not given --pictures. handle() then takes the pixels from the message itself, so drawing
        // works without the shared file.
        if (m_pictures.open() && m_pictures.resize(Wire::kMostPictureBytes))
            m_shared = m_pictures.map(0, Wire::kMostPictureBytes);
        if (m_shared)
            arguments << QStringLiteral("--pictures") << m_pictures.fileName();
        start(ReaderRenderer::engineProgram(), arguments);
    }
    ~ReaderEngineProcess() override
    {
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished(1000);
        }
    }
    const uchar *shared() const { return m_shared; }

private:
    QTemporaryFile m_pictures;
    uchar *m_shared = nullptr;
};

namespace {
// An engine started ahead, so that a volume opened next need not wait for the process to start.
// It has read no file yet; it goes with the program (and, on Linux, with the process).
QPointer<ReaderEngineProcess> &spareEngine()
{
    // The spare is a child of the application object, which may delete it first; the QPointer then
    // turns null instead of dangling.
    static QPointer<ReaderEngineProcess> spare;
    return spare;
}

// Starts the spare engine, when there is none, once the window has drawn what it was drawing.
void prepareSpare()
{
    QTimer::singleShot(500, QCoreApplication::instance(), [] {
        QPointer<ReaderEngineProcess> &spare = spareEngine();
        // Checked when the timer fires, not when it is set: several volumes opened within half a
        // second set several timers, but the later ones find a running spare and leave it.
        if (!spare || spare->state() == QProcess::NotRunning) {
            delete spare;
            spare = new ReaderEngineProcess(QCoreApplication::instance());
        }
    });
}
} // namespace

// Takes over the spare engine if it still runs and has said nothing yet, else starts a new one.
// The spare pointer is emptied before prepareSpare(), so the engine now in use cannot be mistaken
// for the next spare, and the new parent ties its life to this renderer.
void ReaderRenderer::startEngine()
{
    stopEngine();
    QPointer<ReaderEngineProcess> &spare = spareEngine();
    if (spare && spare->state() != QProcess::NotRunning && spare->bytesAvailable() == 0) {
        m_engine = spare.data();
        spare = nullptr;
        m_engine->setParent(this);
    } else {
        delete spare;
        m_engine = new ReaderEngineProcess(this);
    }
    prepareSpare();
    connect(m_engine, &QProcess::readyReadStandardOutput, this, &ReaderRenderer::readEngine);
    connect(m_engine, &QProcess::finished, this, [this] { engineLost("ended"); });
    connect(m_engine, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            engineLost("could not start");
    });
    // The process was started in its constructor, before the connections above, so an early
    // failure has sent its signal to nobody. It is looked up here and reported from the event
    // loop, after open() has returned.
    if (m_engine->state() == QProcess::NotRunning && m_engine->error() == QProcess::FailedToStart)
        QMetaObject::invokeMethod(
            this, [this] { engineLost("could not start"); }, Qt::QueuedConnection);
}

void ReaderRenderer::stopEngine(bool now)
{
    m_deadline.stop();
    // Drops a half-read message, whose remaining bytes will not come from the next engine.
    m_reader = Wire::Reader();
    if (!m_engine)
        return;
    // m_engine is emptied and the signals are cut before the kill; otherwise the end of the
    // process would come back as engineLost("ended") and fail a volume that was closed on purpose.
    ReaderEngineProcess *engine = std::exchange(m_engine, nullptr);
    engine->disconnect(this);
    // It is killed, not asked: it may be stuck in a page. A killed process ends at once.
    if (engine->state() == QProcess::NotRunning) {
        engine->deleteLater();
        return;
    }
    engine->kill();
    if (now) {
        engine->waitForFinished(1000);
        delete engine;
        return;
    }
    // This may run inside one of the process's own signals: it is let go once it has ended.
    connect(engine, &QProcess::finished, engine, &QObject::deleteLater);
}

// Brings every field that belongs to a volume back to its start. m_drawId and m_searchGeneration
// are left to count on, so their numbers are not used again for the next volume.
void ReaderRenderer::close()
{
    stopEngine();
    m_state = State::Closed;
    m_pageCount = 0;
    m_sizes.clear();
    m_knownSizes = 0;
    m_largest = QSizeF();
    m_queue.clear();
    m_askers.clear();
    m_drawing.reset();
    m_cache.clear();
    m_drawCounts.clear();
    m_hits.clear();
}

void ReaderRenderer::open(const QString &path)
{
    close();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_state = State::Failed;
        // Queued, so that opened() reaches the caller after open() has returned, as it does when
        // an engine answers.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT opened(OpenError::Missing); }, Qt::QueuedConnection);
        return;
    }
    m_state = State::Opening;
    startEngine();
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint8(Wire::Kind::Open) << QFileInfo(path).absoluteFilePath();
    sendToEngine(body);
    expectAnswer();
}

void ReaderRenderer::sendToEngine(const QByteArray &body)
{
    if (m_engine)
        m_engine->write(Wire::frame(body));
}

// While opening, the Opened message is owed; afterwards a picture being drawn or the rest of the
// page sizes. A search is not counted, so a long one without hits does not end the volume.
bool ReaderRenderer::owesAnswer() const
{
    return m_state == State::Opening || (m_state == State::Ready && (m_drawing || !sizesKnown()));
}

// Restarts the whole budget at each call. With 5000 ms, sizes that arrive in batches may take
// longer in total, as long as no gap between two of them reaches that limit.
void ReaderRenderer::expectAnswer()
{
    if (owesAnswer())
        m_deadline.start(limits().answerMs);
    else
        m_deadline.stop();
}

// Ends the volume once: a second report finds the state already Failed and only makes sure that
// the engine is gone. Page count, sizes and cached pictures stay until close(), so pages already
// drawn can still be fetched. The old state is read before it changes, as it decides between
// opened(Damaged) and failed().
void ReaderRenderer::engineLost(const char *why)
{
    if (m_state != State::Opening && m_state != State::Ready) {
        stopEngine();
        return;
    }
    qCWarning(lcReader, "the PDF engine %s; the volume is taken for damaged", why);
    const bool wasOpening = m_state == State::Opening;
    stopEngine();
    m_state = State::Failed;
    m_queue.clear();
    m_askers.clear();
    m_drawing.reset();
    if (wasOpening)
        Q_EMIT opened(OpenError::Damaged);
    else
        Q_EMIT failed();
}

void ReaderRenderer::readEngine()
{
    // Read straight into the message being read: a picture is not copied on its way.
    while (m_engine && m_engine->bytesAvailable() > 0) {
        const qint64 got = m_engine->read(m_reader.place(), m_reader.wanted());
        if (got <= 0)
            break;
        if (!m_reader.took(got))
            return engineLost("spoke out of turn");
        if (std::optional<QByteArray> body = m_reader.take())
            handle(*body);
    }
}

void ReaderRenderer::handle(const QByteArray &body)
{
    const auto kind = Wire::Kind(quint8(body.at(0)));
    if (kind == Wire::Kind::Picture) {
        Wire::PictureHeader header;
        if (body.size() < qsizetype(sizeof header))
            return engineLost("sent a short picture");
        std::memcpy(&header, body.constData(), sizeof header);
        // Multiplied in 64 bits, so that large header values cannot overflow before they are
        // checked.
        const qint64 pixels = qint64(header.bytesPerLine) * header.height;
        const bool shared = header.shared == 1 && m_engine->shared();
        // The picture must carry the number of the drawing under way, and its byte count must fit
        // where the pixels lie. For 100 by 50 pixels at 400 bytes a line that is 20000 bytes:
        // within the shared file with a bare header as message, or exactly 20000 bytes after the
        // header.
        if (!m_drawing || header.id != m_drawId || header.width < 0 || header.height < 0 ||
            header.bytesPerLine < 4 * qint64(header.width) ||
            (shared ? pixels > Wire::kMostPictureBytes || body.size() != qsizetype(sizeof header)
                    : body.size() - qsizetype(sizeof header) != pixels))
            return engineLost("sent a picture nobody asked for");
        const Key key = *m_drawing;
        // Cleared before the signal below, so that a slot which calls request() can start the next
        // drawing at once; the pump() at the end then finds one under way and returns.
        m_drawing.reset();
        ++m_drawCounts[key.page];
        QImage image;
        if (shared && pixels > 0) {
            // Copied out: the engine draws the next picture in the same place.
            image = QImage(m_engine->shared(), header.width, header.height, header.bytesPerLine, Wire::kPictureFormat)
                        .copy();
        } else if (pixels > 0) {
            // The picture keeps the message's bytes for as long as it lives.
            auto *keep = new QByteArray(body);
            image = QImage(
                reinterpret_cast<const uchar *>(keep->constData()) + sizeof header, header.width, header.height,
                header.bytesPerLine, Wire::kPictureFormat, [](void *bytes) { delete static_cast<QByteArray *>(bytes); },
                keep);
        }
        expectAnswer();
        if (!image.isNull()) {
            // The cost is in kilobytes, the unit of the cache's limit, and at least 1 so that tiny
            // pictures count too. 1754 lines of 4960 bytes cost 8495. The cache owns its QImage,
            // while the signal passes another handle to the same pixels, which outlives an
            // eviction.
            m_cache.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
            Q_EMIT pageReady(key.page, key.width, key.height, key.night, image);
        }
        pump();
        return;
    }
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_4);
    quint8 skip = 0;
    in >> skip;
    switch (kind) {
    case Wire::Kind::Opened: {
        qint32 result = 0;
        qint32 count = 0;
        QSizeF first;
        in >> result >> count >> first;
        if (m_state != State::Opening || in.status() != QDataStream::Ok)
            return engineLost("answered out of turn");
        OpenError error = OpenError::None;
        switch (Wire::OpenResult(result)) {
        case Wire::OpenResult::None:
            break;
        case Wire::OpenResult::Missing:
            error = OpenError::Missing;
            break;
        case Wire::OpenResult::Password:
            error = OpenError::Password;
            break;
        case Wire::OpenResult::TooManyPages:
            error = OpenError::Damaged;
            break;
        default:
            error = OpenError::NotPdf;
        }
        // The count sizes m_sizes just below, so it is bounded before anything is allocated.
        if (error == OpenError::None && (count <= 0 || count > Wire::kMostPages))
            error = OpenError::Damaged;
        if (error != OpenError::None) {
            stopEngine();
            m_state = State::Failed;
            Q_EMIT opened(error);
            return;
        }
        m_state = State::Ready;
        m_pageCount = count;
        m_sizes = QList<QSizeF>(count, usable(first));
        // The first page's size came with this message. A volume of one page thus has all its
        // sizes already, and expectAnswer() stops the timer.
        m_knownSizes = 1;
        m_largest = m_sizes.constFirst();
        expectAnswer();
        Q_EMIT opened(OpenError::None);
        pump();
        return;
    }
    case Wire::Kind::Sizes: {
        qint32 firstPage = 0;
        QList<QSizeF> sizes;
        in >> firstPage >> sizes;
        // Sizes must follow on without gap or overlap: with 10 pages and 1 known, the next batch
        // starts at page 1 and holds at most 9. addSizes() relies on this to index m_sizes.
        if (m_state != State::Ready || in.status() != QDataStream::Ok || firstPage != m_knownSizes ||
            sizes.size() > m_pageCount - firstPage)
            return engineLost("sent sizes out of turn");
        addSizes(firstPage, sizes);
        expectAnswer();
        return;
    }
    case Wire::Kind::Hits: {
        quint32 generation = 0;
        bool reset = false;
        qint32 first = 0;
        qint32 count = 0;
        in >> generation >> reset >> first >> count;
        // Hits of an earlier search may still be on their way when a new one starts, so they are
        // dropped without blaming the engine.
        if (generation != m_searchGeneration || m_state != State::Ready)
            return; // a search given up since
        if (in.status() != QDataStream::Ok || count < 0 || count > 1000000)
            return engineLost("sent hits out of turn");
        QList<Hit> found;
        for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            Hit hit;
            in >> hit.page >> hit.rects;
            found.append(hit);
        }
        if (reset)
            m_hits.clear();
        if (in.status() != QDataStream::Ok || first < 0 || first > m_hits.size())
            return engineLost("sent hits out of turn");
        // Hits go in at the place the engine names, not always at the end. With 5 held, a batch of
        // 2 at 3 takes places 3 and 4 and moves the old ones there to 5 and 6.
        for (qsizetype i = 0; i < found.size(); ++i)
            m_hits.insert(first + i, found[i]);
        Q_EMIT hitsChanged();
        return;
    }
    default:
        return engineLost("spoke out of turn");
    }
}

void ReaderRenderer::addSizes(int first, const QList<QSizeF> &sizes)
{
    bool moved = false;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QSizeF size = usable(sizes[i]);
        QSizeF &held = m_sizes[first + i];
        if (size != held) {
            held = size;
            moved = true;
        }
        m_largest = m_largest.expandedTo(size);
    }
    m_knownSizes = first + int(sizes.size());
    if (moved)
        Q_EMIT sizesChanged();
}

QSizeF ReaderRenderer::pageSize(int page) const
{
    return page >= 0 && page < m_sizes.size() ? m_sizes[page] : QSizeF();
}

QSize ReaderRenderer::drawnSize(const Key &key) const
{
    const QSizeF points = pageSize(key.page);
    if (points.isEmpty() || key.width <= 0)
        return {};
    // Exactly the size shown (no scaling when it is drawn), unless that takes too much memory.
    QSizeF size(key.width, key.height > 0 ? key.height : key.width * points.height() / points.width());
    const qreal pixels = size.width() * size.height();
    // Both sides shrink by the square root of the excess, which keeps the shape. 8192 by 6144 is
    // four times kMostPixels, so each side is halved: 4096 by 3072.
    if (pixels > kMostPixels)
        size *= std::sqrt(kMostPixels / pixels);
    return QSize(std::max(1, int(size.width())), std::max(1, int(size.height())));
}

QImage ReaderRenderer::cached(const Key &key)
{
    const QImage *image = m_cache.object(key);
    return image ? *image : QImage();
}

// A key asked for again moves to the end of the queue and so is drawn sooner: after A, B, A the
// queue is B, A. Each call counts one asker, and as many release() calls are needed to take the
// key out.
void ReaderRenderer::request(const Key &key)
{
    if (key.page < 0 || key.page >= m_pageCount || key.width <= 0 || m_cache.contains(key) || m_drawing == key)
        return;
    ++m_askers[key];
    m_queue.removeAll(key);
    m_queue.append(key);
    pump();
}

void ReaderRenderer::release(const Key &key)
{
    // Two items may want one picture (a row that goes and the row that takes its place).
    const auto asked = m_askers.find(key);
    if (asked == m_askers.end() || --asked.value() > 0)
        return;
    m_askers.erase(asked);
    m_queue.removeAll(key);
}

void ReaderRenderer::pump()
{
    if (m_state != State::Ready || m_drawing || m_queue.isEmpty())
        return;
    const Key key = m_queue.takeLast();
    // From here on a release() finds no asker and changes nothing: a drawing once sent is finished
    // and cached even if its page has left the screen.
    m_askers.remove(key);
    const QSize size = drawnSize(key);
    m_drawing = key;
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint8(Wire::Kind::Render) << ++m_drawId << qint32(key.page) << size << key.night;
    sendToEngine(body);
    expectAnswer();
}

void ReaderRenderer::search(const QString &text)
{
    // Raised even when no volume is ready, so that hits still coming for the former text no longer
    // match.
    ++m_searchGeneration;
    m_hits.clear();
    if (m_state != State::Ready)
        return;
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint8(Wire::Kind::Search) << m_searchGeneration << text;
    sendToEngine(body);
}
