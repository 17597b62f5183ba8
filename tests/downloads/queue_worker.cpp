// Runs the program's download queue over a data folder until nothing is left to download, as
// the program would from its start; the crash test kills it at random moments.
//   queue_worker <root> <book.json>     (TOVREL_API_BASE points at the service)
// Each start adds the book's first volume, unless the kept queue brought it back already.

#include "core/json/json_read.h"
#include "core/registry/provider_registry.h"
#include "core/services/paths.h"
#include "features/books/book_records.h"
#include "features/downloads/download_providers.h"
#include "features/downloads/download_queue.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    Paths::setRoot(args.at(1));
    QFile file(args.at(2));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const BookEntityPtr book =
        BookModelToEntity::toEntity(BookModel::fromJson(JsonRead::parseObject(file.readAll(), "book")));

    DownloadQueue *queue = downloadQueueProvider();
    queue->setRetries(3, 100);
    const bool restored = queue->find(book->id, 0) != nullptr;
    if (!restored)
        queue->enqueue(book, 0, {});
    std::printf("started %s\n", restored ? "restored" : "new");
    std::fflush(stdout);
    int code = 0;
    auto check = [&] {
        const DownloadQueue::ItemPtr item = queue->find(book->id, 0);
        if (item && item->state != DownloadQueue::State::Done && item->state != DownloadQueue::State::Failed)
            return;
        code = item && item->state == DownloadQueue::State::Done ? 0 : 1;
        app.quit();
    };
    QObject::connect(queue, &DownloadQueue::itemChanged, &app, check, Qt::QueuedConnection);
    check();
    app.exec();
    std::printf("ended %d\n", code);
    std::fflush(stdout);
    ProviderRegistry::reset();
    return code;
}
