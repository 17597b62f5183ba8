#pragma once

#include "features/reader/reader_engine_wire.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QTimer>

class ReaderEngineProcess;

// The pages of one open volume as pictures. The PDF engine runs in a process of its own
// (tovrel-pdf-engine) with a cap on its memory, and every call has a time budget: a volume
// that makes the engine hang, die or pass its cap ends as a damaged volume, and the window
// never waits for it. Each page is drawn once per width (and per night reading), then kept
// in a cache of bounded size; pages asked for last are drawn first, so that the pages on
// screen come before the ones scrolled past.
class ReaderRenderer : public QObject
{
    Q_OBJECT
public:
    enum class OpenError { None, Missing, NotPdf, Password, Damaged };
    Q_ENUM(OpenError)

    // What the engine may take: its memory, and how long it may leave a call unanswered.
    struct Limits {
        int memoryMegabytes = 2048;
        int answerMs = 5000;
    };
    static Limits limits() { return {}; }
    // The engine's program: TOVREL_PDF_ENGINE, or tovrel-pdf-engine where the program is
    // installed (beside it, or in ../lib/tovrel).
    static QString engineProgram();

    explicit ReaderRenderer(QObject *parent = nullptr);
    // Ends the engine; nothing is waited for.
    ~ReaderRenderer() override;

    // Opens the PDF at `path`: opened() follows, once the engine has read the page tree. The
    // pages' sizes come later (sizesChanged()); until then a page takes the first page's.
    void open(const QString &path);
    // Closes the volume; nothing is drawn any more.
    void close();
    bool isOpen() const { return m_state == State::Ready; }
    int pageCount() const { return m_pageCount; }
    // The page's size in points (1/72 inch); an empty size outside the volume.
    QSizeF pageSize(int page) const;
    // The widest and the tallest page known so far.
    QSizeF largestPage() const { return m_largest; }
    // Whether every page's size has come.
    bool sizesKnown() const { return m_knownSizes >= m_pageCount; }

    struct Key {
        int page = 0;
        int width = 0;  // in device pixels
        int height = 0; // in device pixels; 0: as the page's shape gives
        bool night = false;
        bool operator==(const Key &) const = default;
    };

    // The picture of `key` when it is drawn, else a null image.
    QImage cached(const Key &key);
    // Asks for `key` to be drawn; pageReady(key) follows unless release() comes first. A page
    // that would take more than kMostPixels is drawn smaller (it is shown stretched).
    void request(const Key &key);
    // The picture of `key` is no longer wanted (its page left the screen).
    void release(const Key &key);
    // How many bytes the cached pictures take.
    qint64 cachedBytes() const { return qint64(m_cache.totalCost()) * 1024; }
    // How many times each page was drawn since the volume opened (the benchmark reads it).
    const QHash<int, int> &drawCounts() const { return m_drawCounts; }

    // Searches the volume's text for `text` (nothing for an empty text); the hits come as the
    // engine finds them (hitsChanged()).
    void search(const QString &text);
    using Hit = ReaderEngineWire::Hit;
    const QList<Hit> &hits() const { return m_hits; }

    static QImage nightImage(QImage image) { return ReaderEngineWire::nightImage(std::move(image)); }

    // The most pixels one page's picture takes (48 MB): at a high zoom a page is not drawn
    // larger than this.
    static constexpr qint64 kMostPixels = 12 * 1024 * 1024;
    // The size `key` is drawn at.
    QSize drawnSize(const Key &key) const;

Q_SIGNALS:
    void opened(ReaderRenderer::OpenError error);
    // Pages turned out to have another size than the one they were given.
    void sizesChanged();
    void hitsChanged();
    // The engine stopped (it hung, died or passed its memory) after the volume opened: it is
    // taken for damaged.
    void failed();
    // The picture of a page asked for; the item that asked keeps it while it shows the page,
    // whether or not the cache still holds it.
    void pageReady(int page, int width, int height, bool night, const QImage &image);

private:
    enum class State { Closed, Opening, Ready, Failed };
    void startEngine();
    // `now`: waits for the killed engine to end (the renderer goes); else it is reaped later.
    void stopEngine(bool now = false);
    void sendToEngine(const QByteArray &body);
    void readEngine();
    void handle(const QByteArray &body);
    void engineLost(const char *why);
    // The engine owes an answer: it must come within the budget.
    void expectAnswer();
    bool owesAnswer() const;
    void pump();
    void addSizes(int first, const QList<QSizeF> &sizes);

    ReaderEngineProcess *m_engine = nullptr;
    ReaderEngineWire::Reader m_reader;
    QTimer m_deadline;
    State m_state = State::Closed;
    int m_pageCount = 0;
    QList<QSizeF> m_sizes; // the pages' sizes as they come; the first page's stands in for the rest
    int m_knownSizes = 0;
    QSizeF m_largest;
    QCache<Key, QImage> m_cache;
    QList<Key> m_queue;       // asked for, not started; the last one goes first
    QHash<Key, int> m_askers; // how many items wait for each key of the queue
    std::optional<Key> m_drawing;
    quint32 m_drawId = 0;
    QHash<int, int> m_drawCounts;
    quint32 m_searchGeneration = 0;
    QList<Hit> m_hits;
};

size_t qHash(const ReaderRenderer::Key &key, size_t seed = 0);
