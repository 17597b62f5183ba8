// Writes to a library without end until it is killed: creates, marks and deletes records, and
// says on stdout, unbuffered, when each change begins and when it has ended:
//   begin create            end create <id>
//   begin update <id> <r>   end update <id>      (<r>: the read mark written)
//   begin delete <id>       end delete <id>
//   mybooks_crash_writer <store file> <seed>
#include "core/services/preferences_store.h"
#include "features/my_books/my_book_database.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QRandomGenerator>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {
void say(const QByteArray &line)
{
    const QByteArray text = line + '\n';
    qsizetype written = 0;
    while (written < text.size()) {
#ifdef _WIN32
        const qsizetype n = ::_write(_fileno(stdout), text.constData() + written, unsigned(text.size() - written));
#else
        const ssize_t n = ::write(STDOUT_FILENO, text.constData() + written, size_t(text.size() - written));
#endif
        if (n <= 0)
            return;
        written += n;
    }
}

MyBookPtr newRecord(QRandomGenerator &random)
{
    auto book = std::make_shared<MyBookEntity>();
    book->bookId = random.bounded(1, 500);
    book->name = QStringLiteral("کتێبی تاقیکردنەوە %1").arg(book->bookId);
    book->description = QStringLiteral("وەسفێکی درێژ ").repeated(random.bounded(1, 20));
    book->imageUrl = QStringLiteral("/data/images/%1.png").arg(book->bookId);
    book->language = QStringLiteral("کوردی");
    book->pageNumber = random.bounded(10, 900);
    book->bookType = QStringLiteral("کتێب");
    book->sectionName = QStringLiteral("فیقه");
    book->createdAt = QDateTime::currentDateTimeUtc();
    book->filePath = QStringLiteral("/data/books/%1.pdf").arg(book->bookId);
    return book;
}
} // namespace

int main(int argc, char *argv[])
{
#ifdef _WIN32
    // The test reads the lines as they are written: no "\r" added before each "\n".
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    PreferencesStore store(QString::fromLocal8Bit(argv[1]));
    DatabaseHelper library(&store);
    QRandomGenerator random(quint32(QByteArray(argv[2]).toUInt()));
    say("ready");
    for (;;) {
        const QList<MyBookPtr> books = QCoro::waitFor(library.getBooks());
        const int roll = random.bounded(100);
        if (books.size() < 20 || (roll < 45 && books.size() < 60)) {
            say("begin create");
            const MyBookPtr book = newRecord(random);
            QCoro::waitFor(library.createBook(book));
            say("end create " + QByteArray::number(book->id));
        } else if (roll < 85) {
            const MyBookPtr book = books.at(random.bounded(int(books.size())));
            book->isRead = book->isRead == 1 ? 0 : 1;
            say("begin update " + QByteArray::number(book->id) + ' ' + QByteArray::number(book->isRead));
            QCoro::waitFor(library.updateBook(book->id, book));
            say("end update " + QByteArray::number(book->id));
        } else {
            const int id = books.last()->id;
            say("begin delete " + QByteArray::number(id));
            QCoro::waitFor(library.deleteBook(id));
            say("end delete " + QByteArray::number(id));
        }
    }
}
