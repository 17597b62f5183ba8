// The chat screen left open against the stand-in library service, whose staff answer every
// message and write on their own every few seconds, while the reader writes now and then and
// asks for older messages. At the end: the messages seen, duplicates, messages missed, the order,
// and the memory along the way.
//   bench-chat-soak [--minutes N | --seconds N] [--chatter-ms MS] [--send-every-s S]
#include "app/startup.h"
#include "core/registry/provider_registry.h"
#include "core/services/paths.h"
#include "features/support/chat_screen_model.h"
#include "features/support/support_notifier.h"
#include "features/support/support_providers.h"
#include "features/support/support_repository.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>

namespace {
// Waits in a nested event loop rather than sleeping, so timers, network answers and the window go
// on working meanwhile.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The key includes its colon. From a line like "VmRSS:  84512 kB" the key is cut, the blanks
// trimmed and the first word read, giving 84512. Returns -1 where the file or the key is absent,
// as on systems without /proc.
long statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// One stream for the whole program, so that output stays in order. It is buffered: callers flush
// whenever a line should show during the run.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Every message of the ticket on the service, newest first, by the same calls the program uses.
QList<int> serviceIds(int ticket)
{
    SupportRepository *repository = supportRepositoryProvider();
    QList<int> ids;
    const Result<QList<ChatEntity>> first = QCoro::waitFor(repository->getChat(ticket));
    if (!first.hasData())
        return ids;
    for (const ChatEntity &m : first.data())
        ids.append(m.id);
    // Each round asks for what lies before the oldest id so far, which is the last one in the
    // list. An empty page ends the walk; so does a failed request, leaving the ids gathered up to
    // then.
    while (!ids.isEmpty()) {
        const Result<QList<ChatEntity>> older = QCoro::waitFor(repository->getOlderChat({ticket, ids.constLast()}));
        if (!older.hasData() || older.data().isEmpty())
            break;
        for (const ChatEntity &m : older.data())
            ids.append(m.id);
    }
    return ids;
}

// Searches depth first and stops at the first match; null when no item has the name.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Counts lines, not occurrences: a line that holds the needle twice adds one. Returns -1 if the
// file can't be opened, which tells that apart from no matches.
int countLines(const QString &file, const QByteArray &needle)
{
    QFile log(file);
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    int n = 0;
    for (const QByteArray &line : log.readAll().split('\n'))
        n += line.contains(needle) ? 1 : 0;
    return n;
}
} // namespace

int main(int argc, char *argv[])
{
    // Must come before the application object, which picks its platform plugin as it is built.
    // With "offscreen" no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Startup::prepare();
    QGuiApplication app(argc, argv);
    Startup::initialize();

    QCommandLineParser parser;
    QCommandLineOption minutesOption(QStringLiteral("minutes"), QStringLiteral("How long."), QStringLiteral("n"),
                                     QStringLiteral("10"));
    QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("How long, in seconds."),
                                     QStringLiteral("n"));
    QCommandLineOption chatterOption(QStringLiteral("chatter-ms"), QStringLiteral("The staff write this often."),
                                     QStringLiteral("ms"), QStringLiteral("3000"));
    QCommandLineOption sendOption(QStringLiteral("send-every-s"), QStringLiteral("The reader writes this often."),
                                  QStringLiteral("s"), QStringLiteral("7"));
    parser.addHelpOption();
    parser.addOptions({minutesOption, secondsOption, chatterOption, sendOption});
    parser.process(app);
    // The seconds win when both are given: --seconds 90 is 90,000 ms. With neither, the default of
    // 10 minutes gives 600,000 ms.
    const qint64 runMs = parser.isSet(secondsOption) ? parser.value(secondsOption).toLongLong() * 1000
                                                     : parser.value(minutesOption).toLongLong() * 60000;
    // At least one second: a value of 0 or one that is not a number would otherwise make a timer
    // that fires on every turn of the loop.
    const int sendEveryMs = std::max(1, parser.value(sendOption).toInt()) * 1000;

    // A fresh directory, removed on exit, holds the program's files and the request log, so
    // earlier runs leave no trace in this one. The root is set before the support notifier is
    // first asked for.
    QTemporaryDir scratch;
    Paths::setRoot(scratch.path());
    const QString logFile = scratch.filePath(QStringLiteral("requests.log"));

    QProcess service;
    service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.start(QStringLiteral(TOVREL_SERVICE_PATH),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--support-delay-ms"),
                   QStringLiteral("1500"), QStringLiteral("--staff-chatter-ms"), parser.value(chatterOption),
                   QStringLiteral("--log"), logFile});
    if (!service.waitForStarted() || !service.waitForReadyRead(5000)) {
        out() << "the stand-in library service did not start\n";
        return 1;
    }
    const QByteArray port = service.readLine().trimmed().split(' ').value(1);
    qputenv("TOVREL_API_BASE", "http://127.0.0.1:" + port + "/public/api/");
    // From here on every return stops the service, the early failures included. The guard is
    // declared after the process, so it runs while the process object still exists.
    const auto stopService = qScopeGuard([&service] {
        service.terminate();
        service.waitForFinished();
    });

    // A new reader writes a ticket; the staff answer it.
    SupportNotifier *notifier = supportNotifierProvider();
    SupportEntity ticket;
    ticket.name = QStringLiteral("ئەحمەد محەمەد");
    ticket.message = QStringLiteral("سڵاو، دەمەوێت دەربارەی کتێبەکان پرسیار بکەم");
    if (!QCoro::waitFor(notifier->createSupport(ticket))) {
        out() << "the ticket was not stored\n";
        return 1;
    }
    // The new ticket is taken from the first row of the list. The wait that follows outlasts the
    // 1,500 ms support delay given to the service by 200 ms, so that the first answer can be there
    // before the screen opens.
    const int ticketId = notifier->tickets()->get(0).value(QStringLiteral("ticketId")).toInt();
    wait(1700);

    QQmlApplicationEngine engine;
    Startup::configureEngine(engine);
    engine.load(Startup::rootUrl());
    // constFirst must not be called on an empty list, hence the check ahead of it. A root that is
    // not a window gives null as well.
    auto *window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window) {
        out() << "the window did not load\n";
        return 1;
    }
    window->resize(1280, 800);
    // The chat screen is opened from a scrap of QML, because Tool.navigate is reached through the
    // Tovrel import. The arguments go as QVariant, the type that untyped QML function parameters
    // have when called from C++.
    QQmlComponent opener(&engine);
    opener.setData(QByteArrayLiteral("import QtQuick\nimport Tovrel\nQtObject { function run(root, id, title) {"
                                     " Tool.navigate('qrc:/Tovrel/Support/ChatScreen.qml',"
                                     " { ticketId: id, title: title }) } }"),
                   QUrl(QStringLiteral("qrc:/Tovrel/bench/open.qml")));
    std::unique_ptr<QObject> runner(opener.create());
    QMetaObject::invokeMethod(runner.get(), "run", Q_ARG(QVariant, QVariant::fromValue<QObject *>(window)),
                              Q_ARG(QVariant, ticketId), Q_ARG(QVariant, ticket.message));
    wait(500);
    QQuickItem *screen = findItem(window->contentItem(), QStringLiteral("chatScreen"));
    // The model is looked up among the screen's QObject descendants; the writing and the checks
    // below drive it directly, without going through the input field.
    ChatScreenModel *model = screen ? screen->findChild<ChatScreenModel *>() : nullptr;
    if (!model) {
        out() << "the chat screen did not open\n";
        return 1;
    }

    out() << "chat soak: ticket " << ticketId << ", " << runMs / 1000 << " s, staff every "
          << parser.value(chatterOption) << " ms, reader every " << sendEveryMs / 1000 << " s\n";
    out().flush();
    // The first five seconds are left out of the memory baseline, so that opening the screen is
    // not counted as growth.
    wait(5000);
    const long rssStart = statusKb("VmRSS:");
    out() << "memory at start (after 5 s): " << rssStart << " kB\n";
    out().flush();

    int sent = 0;
    int sendFailures = 0;
    int olderAsked = 0;
    QObject::connect(model, &ChatScreenModel::sendFailed, model, [&] { ++sendFailures; });
    QTimer writer;
    // `sent` counts attempts, since it goes up before the outcome is known; sendFailed counts the
    // failures apart. arg() fills both %1 places with the same number.
    QObject::connect(&writer, &QTimer::timeout, model, [&] {
        model->setInput(QStringLiteral("پەیامی خوێنەر %1 — reader message %1").arg(++sent));
        model->send();
    });
    writer.start(sendEveryMs);
    QTimer older;
    // Asks only while older messages remain. At one request per 45 s, a ten-minute run makes at
    // most 13.
    QObject::connect(&older, &QTimer::timeout, model, [&] {
        if (!model->noMoreOlder()) {
            ++olderAsked;
            model->loadOlder();
        }
    });
    older.start(45000);

    QElapsedTimer clock;
    clock.start();
    qint64 nextReport = 60000;
    // The clock is looked at about once a second, so a run may go on up to roughly a second past
    // its length. Everything being tested happens inside wait().
    while (clock.elapsed() < runMs) {
        wait(1000);
        if (clock.elapsed() >= nextReport) {
            out() << "  " << nextReport / 60000 << " min: " << model->messages()->rowCount() << " messages, "
                  << statusKb("VmRSS:") << " kB\n";
            out().flush();
            // Stepping from the planned time, not the present one, keeps the labels at whole
            // minutes and stops delays from adding up.
            nextReport += 60000;
        }
    }
    // Both timers stop before the last wait, so that the reader starts nothing new while the final
    // answers come in.
    writer.stop();
    older.stop();
    // The last replies of the staff arrive within two looks.
    wait(4500);
    // Read before the checks fetch the whole ticket again, so that their own lists don't count as
    // growth.
    const long rssEnd = statusKb("VmRSS:");

    QList<int> held;
    for (int row = 0; row < model->messages()->rowCount(); ++row)
        held.append(model->messages()->get(row).value(QStringLiteral("chatId")).toInt());
    // A copy is sorted, because the order check below needs the rows as the screen has them. For
    // 9, 8, 8, 5 there are three distinct ids among four rows, so one duplicate.
    QList<int> unique = held;
    std::sort(unique.begin(), unique.end());
    const qsizetype duplicates = held.size() - (std::unique(unique.begin(), unique.end()) - unique.begin());
    // Ids must fall strictly from row to row. The search looks for a neighbouring pair that breaks
    // this; equal ids break it too, so two copies side by side fail both checks.
    const bool ordered =
        std::adjacent_find(held.cbegin(), held.cend(), [](int a, int b) { return a <= b; }) == held.cend();

    // Asked after the screen's ids were copied, so a message written in between shows up as newer
    // than the copy and not as missed.
    const QList<int> onService = serviceIds(ticketId);
    const int oldest = held.isEmpty() ? 0 : held.constLast();
    const int newest = held.isEmpty() ? 0 : held.constFirst();
    int missed = 0;
    int notYet = 0;
    // With 9, 8, 5 held and 10, 9, 8, 6, 5, 3 on the service, 10 is not yet seen, 6 is missed, and
    // 3 is passed over because the screen had not loaded that far back.
    for (int id : onService) {
        if (id > newest)
            ++notYet;
        else if (id >= oldest && !held.contains(id))
            ++missed;
    }
    const int windowOnService =
        int(std::count_if(onService.cbegin(), onService.cend(), [&](int id) { return id >= oldest && id <= newest; }));

    out() << "messages on the service: " << onService.size() << "\n"
          << "messages seen on the screen: " << held.size() << " (from id " << oldest << " to " << newest
          << "; the service holds " << windowOnService << " in that range)\n"
          << "reader messages sent: " << sent << ", failed: " << sendFailures << "\n"
          << "older pages asked for: " << olderAsked << (model->noMoreOlder() ? " (all loaded)" : "") << "\n"
          << "duplicates: " << duplicates << "\n"
          << "missed (held range): " << missed << "\n"
          << "newer than the last look: " << notYet << "\n"
          << "in id order: " << (ordered ? "yes" : "no") << "\n"
          << "looks for new messages: " << countLines(logFile, "\"endpoint\":\"getNewChat\"") << "\n"
          << "memory at start: " << rssStart << " kB, at end: " << rssEnd << " kB, peak: " << statusKb("VmHWM:")
          << " kB\n";
    out().flush();

    // The window goes first, while the shared objects that its pages use still exist.
    delete window;
    ProviderRegistry::reset();
    // Failed sends and messages newer than the last look are printed but don't change the exit
    // status.
    return duplicates == 0 && missed == 0 && ordered ? 0 : 1;
}
