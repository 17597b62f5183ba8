#include "../screens.h"

#include "core/services/preferences_store.h"
#include "features/support/support_providers.h"
#include "features/support/support_repository.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
// The stand-in service's sample reader, who owns 23 tickets (the newest still unanswered).
constexpr int kSampleUser = 7;
// A sample ticket the staff have answered, and its first message (the chat's title).
constexpr int kChatTicket = 22;
const QString kChatTitle = QStringLiteral("سوپاس بۆ ئەم کتێبخانە جوانە");

// Finds an item by objectName below `root` (dialogs included, through their content).
const QString kFind = QStringLiteral(R"(
    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = find(kids[i], name)
            if (found)
                return found
        }
        return item.contentItem ? find(item.contentItem, name) : null
    }
)");

// The chained arg calls fill the lowest placeholder first: %1 becomes 22 and %2 the title. The
// title ends up inside a double-quoted script string, so it must not contain a double quote.
const QString kOpenChat = QStringLiteral(R"(
    Tool.navigate("qrc:/Tovrel/Support/ChatScreen.qml", { ticketId: %1, title: "%2" })
)")
                              .arg(kChatTicket)
                              .arg(kChatTitle);

// The tour keeps its stored settings from screen to screen: a reader without tickets has
// neither an identity nor a kept list.
void newReader()
{
    // Both keys must go because what sampleReader writes outlives its own screen: support-empty
    // comes after entries that stored user 7.
    preferencesProvider()->remove(QStringLiteral("user"));
    preferencesProvider()->remove(QStringLiteral("supports"));
}

void sampleReader()
{
    preferencesProvider()->setInt(QStringLiteral("user"), kSampleUser);
}

// The sample ticket's chat grows to 15 messages from both sides, in Kurdish and in Latin
// letters, one with a link (the service keeps them until it stops).
void fifteenMessages()
{
    SupportRepository *repository = supportRepositoryProvider();
    // The number in each pair becomes the message's side: 2 asks and 1 answers. There are 12
    // lines, which with three messages already in the ticket make 15.
    const QList<std::pair<int, QString>> lines{
        {2, QStringLiteral("Hello, can I read the books offline?")},
        {1, QStringLiteral("بەڵێ، دوای داگرتن بەبێ ئینتەرنێت دەکرێنەوە.")},
        {2, QStringLiteral("زۆر سوپاس! ئەی بەرگی دووەمی تەفسیرەکە؟")},
        {1, QStringLiteral("The second volume is here: https://example.org/ktebakan/tafsir-2")},
        {2, QStringLiteral("Thank you!")},
        {1, QStringLiteral("خوا پاداشتت بداتەوە.")},
        {2, QStringLiteral("کتێبی بادینی زیاتر دادەنێن؟")},
        {1, QStringLiteral("Yes, new Badini books are added every month.")},
        {2, QStringLiteral("باشە، چاوەڕوان دەبم.")},
        {1, QStringLiteral("ئەگەر پرسیارێکی ترت هەبوو لێرە بینووسە.")},
        {2, QStringLiteral("OK, thanks.")},
        {1, QStringLiteral("سڵاو و ڕێز.")},
    };
    const Result<QList<ChatEntity>> held = QCoro::waitFor(repository->getChat(kChatTicket));
    const qsizetype have = held.hasData() ? held.data().size() : 0;
    for (qsizetype i = std::max<qsizetype>(0, have - 3); i < lines.size(); ++i) {
        ChatEntity message;
        message.side = lines[i].first;
        message.message = lines[i].second;
        message.supportId = kChatTicket;
        // Waiting for each call to finish before the next begins keeps the lines in order.
        QCoro::waitFor(repository->addChat(message));
    }
}

// Gives false while the list does not exist yet, and an item without a count property counts as 0.
// Pictures are checked last, only once the list has enough rows.
bool listShown(QQuickWindow *window, const QString &name, int atLeast)
{
    auto *list = window->contentItem()->findChild<QQuickItem *>(name);
    return list && list->property("count").toInt() >= atLeast && picturesSettled(window);
}

QList<TourScreen> supportScreens()
{
    // Scripts that call find need kFind in front. The form script emits textEdited itself, because
    // setting text from code does not. In chat-older a one-shot timer scrolls 700 ms after
    // opening, and it goes to originY because a list's content need not start at 0. The chat needs
    // a page size of 20 to show all 15 messages at once, while chat-older uses 10 and so expects
    // only 10 rows.
    return {
        {QStringLiteral("support"), QStringLiteral("the support page with the sample reader's tickets"),
         QStringLiteral("Tool.pages.openSupport()"), 900, sampleReader,
         [](QQuickWindow *w) { return listShown(w, QStringLiteral("ticketList"), 10); }},
        {QStringLiteral("support-form"), QStringLiteral("the new-ticket form after Send with the message left empty"),
         kFind + QStringLiteral(R"(
            const page = Tool.pages.openSupport()
            page.openForm()
            const name = find(page.form, "ticketName").children[0]
            name.text = "ئەحمەد محەمەد"
            name.textEdited()
            find(page.form, "okButton").clicked()
         )"),
         900, sampleReader},
        {QStringLiteral("support-empty"), QStringLiteral("the support page of a reader without tickets"),
         QStringLiteral("Tool.pages.openSupport()"), 900, newReader},
        {QStringLiteral("chat"),
         QStringLiteral("a chat of 15 messages from both sides"),
         kOpenChat,
         900,
         fifteenMessages,
         [](QQuickWindow *w) { return listShown(w, QStringLiteral("chatList"), 15); },
         {QStringLiteral("--page-size"), QStringLiteral("20"), QStringLiteral("--support-delay-ms"),
          QStringLiteral("3600000")}},
        {QStringLiteral("chat-older"),
         QStringLiteral("the same chat scrolled up to its oldest message and More"),
         kFind + kOpenChat + QStringLiteral(R"(
            const top = Qt.createQmlObject("import QtQuick; Timer { interval: 700; running: true }", root)
            top.triggered.connect(function () {
                const list = find(Tool.stack.currentItem, "chatList")
                list.contentY = list.originY
            })
         )"),
         1500,
         fifteenMessages,
         [](QQuickWindow *w) { return listShown(w, QStringLiteral("chatList"), 10); },
         {QStringLiteral("--page-size"), QStringLiteral("10"), QStringLiteral("--support-delay-ms"),
          QStringLiteral("3600000")}},
        {QStringLiteral("chat-sending"),
         QStringLiteral("a chat while the reader's message is on its way"),
         kFind + kOpenChat + QStringLiteral(R"(
            const screen = Tool.stack.currentItem
            const input = find(screen, "chatInput")
            input.text = "Is there an English translation? سوپاس"
            find(screen, "sendButton").clicked()
         )"),
         900,
         {},
         [](QQuickWindow *w) { return listShown(w, QStringLiteral("chatList"), 3); },
         {QStringLiteral("--delay"), QStringLiteral("addChat=60000")}},
    };
}

const TourScreenList registered(80, supportScreens);
// ticket22 carries the number of kChatTicket, so the two must change together.
const TourControls controls{
    {"support", {"newTicketButton", "ticketList", "ticket22"}},
    {"support-form", {"ticketForm", "ticketName", "ticketMessage"}},
    {"support-empty", {"newTicketButton"}},
    {"chat", {"chatList", "moreButton", "chatInput", "sendButton"}},
    {"chat-older", {"chatList", "moreButton", "chatInput", "sendButton"}},
    {"chat-sending", {"chatList", "chatInput", "sendingIndicator"}},
};
} // namespace
