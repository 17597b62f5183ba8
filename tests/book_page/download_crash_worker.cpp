// Downloads one volume into a data folder, as the download dialog does, and says when it starts
// and how it ended. The crash test kills it at random moments.
//   download_crash_worker <root> <book.json>     (TOVREL_API_BASE points at the service)

#include "core/json/json_read.h"
#include "core/registry/provider_registry.h"
#include "core/services/paths.h"
#include "features/books/book_records.h"
#include "features/downloads/download_dialog_model.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QTextStream>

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

    auto *model = new DownloadDialogModel(&app);
    model->setBookEntity(book);
    std::fputs("started\n", stdout);
    std::fflush(stdout);
    const DownloadDialogModel::Phase phase = QCoro::waitFor(model->downloadBook());
    std::printf("ended %d\n", int(phase));
    std::fflush(stdout);
    delete model;
    // The shared objects go while the application still stands.
    ProviderRegistry::reset();
    return phase == DownloadDialogModel::Phase::Done ? 0 : 1;
}
