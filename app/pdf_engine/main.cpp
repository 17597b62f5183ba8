// tovrel-pdf-engine: the built-in reader's PDF engine, in a process of its own so that a volume
// that makes the engine hang or swell cannot take the program with it. The reader starts it,
// speaks to it over its standard input and output (features/reader/reader_engine_wire.h) and
// ends it when it answers too late; here it caps its own memory before it reads any file.
// Pictures go through the file the reader names (--pictures), which both map, when there is one.
//   tovrel-pdf-engine --memory-mb N [--pictures FILE]
#include "features/reader/reader_engine_wire.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPdfDocument>
#include <QPdfLink>
#include <QPdfSearchModel>
#include <QTimer>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace Wire = ReaderEngineWire;

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves far more address space than any cap allows: in such a build the
// engine is held to its memory by the sanitizer, which ends it past 2 GB of resident memory.
#define TOVREL_ENGINE_SANITIZED 1
extern "C" const char *__asan_default_options()
{
    return "hard_rss_limit_mb=2048";
}
#endif

namespace {
// Caps what this process may take; past it an allocation fails and the engine ends, which the
// reader takes for a damaged volume.
void capMemory(qint64 megabytes)
{
#ifdef TOVREL_ENGINE_SANITIZED
    megabytes = 0;
#endif
    if (megabytes <= 0)
        return;
    const quint64 bytes = quint64(megabytes) * 1024 * 1024;
#ifdef Q_OS_WIN
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
    limits.ProcessMemoryLimit = SIZE_T(bytes);
    if (!job || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits) ||
        !AssignProcessToJobObject(job, GetCurrentProcess())) {
        std::fprintf(stderr, "tovrel-pdf-engine: cannot cap its memory\n");
        std::_Exit(3);
    }
#else
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        std::perror("tovrel-pdf-engine: cannot cap its memory");
        std::_Exit(3);
    }
#endif
}

void writeAll(const char *data, qint64 size)
{
    while (size > 0) {
        const size_t written = std::fwrite(data, 1, size_t(size), stdout);
        if (written == 0)
            std::_Exit(0); // the reader is gone
        data += written;
        size -= qint64(written);
    }
}

void send(const QByteArray &body)
{
    const QByteArray message = Wire::frame(body);
    writeAll(message.constData(), message.size());
    std::fflush(stdout);
}

class Engine : public QObject
{
public:
    // Pictures are drawn straight into `file` (mapped), when it can be mapped.
    void sharePictures(const QString &file)
    {
        m_pictures.setFileName(file);
        if (m_pictures.open(QIODevice::ReadWrite) && m_pictures.size() >= Wire::kMostPictureBytes)
            m_shared = m_pictures.map(0, Wire::kMostPictureBytes);
    }

    void take(const QByteArray &body)
    {
        QDataStream in(body);
        in.setVersion(QDataStream::Qt_6_4);
        quint8 kind = 0;
        in >> kind;
        switch (Wire::Kind(kind)) {
        case Wire::Kind::Open: {
            QString path;
            in >> path;
            open(path);
            break;
        }
        case Wire::Kind::Render: {
            Request request;
            in >> request.id >> request.page >> request.size >> request.night;
            m_renders.push_back(request);
            schedule();
            break;
        }
        case Wire::Kind::Search: {
            quint32 generation = 0;
            QString text;
            in >> generation >> text;
            search(generation, text);
            break;
        }
        default:
            std::_Exit(2); // not one of ours
        }
    }

private:
    struct Request {
        quint32 id = 0;
        qint32 page = 0;
        QSize size;
        bool night = false;
    };

    void open(const QString &path)
    {
        Wire::OpenResult result = Wire::OpenResult::None;
        if (!QFileInfo(path).isFile()) {
            result = Wire::OpenResult::Missing;
        } else {
            switch (m_document.load(path)) {
            case QPdfDocument::Error::None:
                break;
            case QPdfDocument::Error::FileNotFound:
                result = Wire::OpenResult::Missing;
                break;
            case QPdfDocument::Error::IncorrectPassword:
            case QPdfDocument::Error::UnsupportedSecurityScheme:
                result = Wire::OpenResult::Password;
                break;
            default:
                result = Wire::OpenResult::NotPdf;
            }
        }
        const int count = result == Wire::OpenResult::None ? m_document.pageCount() : 0;
        if (result == Wire::OpenResult::None && count <= 0)
            result = Wire::OpenResult::NotPdf;
        if (count > Wire::kMostPages)
            result = Wire::OpenResult::TooManyPages;
        m_pageCount = result == Wire::OpenResult::None ? count : 0;
        QByteArray body;
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint8(Wire::Kind::Opened) << qint32(result) << qint32(m_pageCount)
            << (m_pageCount > 0 ? m_document.pagePointSize(0) : QSizeF());
        send(body);
        m_nextSize = 1;
        schedule();
    }

    // Pictures first, then the sizes of the pages, a few at a time, so that a picture asked
    // for meanwhile does not wait for them all.
    void schedule()
    {
        if (!m_scheduled) {
            m_scheduled = true;
            QMetaObject::invokeMethod(
                this, [this] { work(); }, Qt::QueuedConnection);
        }
    }

    void work()
    {
        m_scheduled = false;
        if (!m_renders.empty()) {
            const Request request = m_renders.front();
            m_renders.pop_front();
            render(request);
        } else if (m_nextSize < m_pageCount) {
            sendSizes();
        }
        if (!m_renders.empty() || m_nextSize < m_pageCount)
            schedule();
    }

    void sendSizes()
    {
        constexpr int kBatch = 200;
        const int first = m_nextSize;
        const int end = std::min(m_pageCount, first + kBatch);
        QList<QSizeF> sizes;
        sizes.reserve(end - first);
        for (int page = first; page < end; ++page)
            sizes.append(m_document.pagePointSize(page));
        m_nextSize = end;
        QByteArray body;
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint8(Wire::Kind::Sizes) << qint32(first) << sizes;
        send(body);
    }

    void render(const Request &request)
    {
        QImage picture;
        bool shared = false;
        const qint64 bytes = 4 * qint64(request.size.width()) * request.size.height();
        if (request.page >= 0 && request.page < m_pageCount && !request.size.isEmpty() &&
            bytes <= Wire::kMostPictureBytes) {
            QPdfDocumentRenderOptions options;
            options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
            shared = m_shared != nullptr;
            QImage paper = shared ? QImage(m_shared, request.size.width(), request.size.height(),
                                           4 * request.size.width(), Wire::kPictureFormat)
                                  : QImage(request.size, Wire::kPictureFormat);
            picture =
                Wire::onPaper(m_document.render(request.page, request.size, options), std::move(paper), request.night);
            // Night reading works on the picture in place; should it ever copy, the copy is sent.
            shared = shared && picture.constBits() == m_shared;
        }
        Wire::PictureHeader header;
        header.id = request.id;
        header.width = picture.width();
        header.height = picture.height();
        header.bytesPerLine = int(picture.bytesPerLine());
        header.shared = shared ? 1 : 0;
        const qint64 pixels = picture.isNull() || shared ? 0 : qint64(picture.sizeInBytes());
        char length[4];
        qToLittleEndian<quint32>(quint32(sizeof header + pixels), length);
        writeAll(length, 4);
        writeAll(reinterpret_cast<const char *>(&header), sizeof header);
        if (pixels > 0)
            writeAll(reinterpret_cast<const char *>(picture.constBits()), pixels);
        std::fflush(stdout);
    }

    void search(quint32 generation, const QString &text)
    {
        if (!m_search) {
            m_search = new QPdfSearchModel(this);
            m_search->setDocument(&m_document);
            connect(m_search, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex &, int first, int last) { sendHits(false, first, last); });
            connect(m_search, &QAbstractItemModel::rowsRemoved, this, [this] { sendHits(true, 0, -1); });
            connect(m_search, &QAbstractItemModel::modelReset, this, [this] { sendHits(true, 0, -1); });
        }
        m_generation = generation;
        m_search->setSearchString(text);
        sendHits(true, 0, m_search->rowCount({}) - 1);
    }

    // Rows first..last of the search; `reset`: the reader forgets what it had first (and is
    // sent every row there is).
    void sendHits(bool reset, int first, int last)
    {
        if (reset) {
            first = 0;
            last = m_search->rowCount({}) - 1;
        }
        QByteArray body;
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint8(Wire::Kind::Hits) << m_generation << reset << qint32(first)
            << qint32(std::max(0, last - first + 1));
        for (int row = first; row <= last; ++row) {
            const QPdfLink hit = m_search->resultAtIndex(row);
            out << qint32(hit.page()) << hit.rectangles();
        }
        send(body);
    }

    QPdfDocument m_document;
    QPdfSearchModel *m_search = nullptr;
    QFile m_pictures;
    uchar *m_shared = nullptr;
    quint32 m_generation = 0;
    int m_pageCount = 0;
    int m_nextSize = 0;
    std::deque<Request> m_renders;
    bool m_scheduled = false;
};
} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_LINUX
    prctl(PR_SET_PDEATHSIG, SIGKILL); // it goes with the reader, even when it hangs
#endif
    qint64 megabytes = 0;
    QString pictures;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--memory-mb") == 0)
            megabytes = QByteArray(argv[i + 1]).toLongLong();
        else if (qstrcmp(argv[i], "--pictures") == 0)
            pictures = QString::fromLocal8Bit(argv[i + 1]);
    }
    capMemory(megabytes);
#ifdef Q_OS_WIN
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#elif defined(F_SETPIPE_SZ)
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1024 * 1024); // a page's picture in fewer turns
#endif
    QCoreApplication app(argc, argv);
    Engine engine;
    if (!pictures.isEmpty())
        engine.sharePictures(pictures);
    // Messages are read on a thread of their own and handled in order on this one; when the
    // reader closes its end, the engine leaves at once.
    std::thread([&engine] {
        Wire::Reader reader;
        for (;;) {
            const qint64 wanted = reader.wanted();
            const size_t got = std::fread(reader.place(), 1, size_t(wanted), stdin);
            if (got == 0 || !reader.took(qint64(got)))
                std::_Exit(0);
            if (std::optional<QByteArray> body = reader.take())
                QMetaObject::invokeMethod(
                    &engine, [&engine, body = *body] { engine.take(body); }, Qt::QueuedConnection);
        }
    }).detach();
    return app.exec();
}
