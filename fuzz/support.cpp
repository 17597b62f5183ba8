// The answers the support pages read: a page of tickets ("getSupports": {"data", "total",
// "current_page"}), a new ticket ("createSupport"), a list of chat messages ("getChat",
// "getNewChat", "getOlderChat": a bare array) and a message just sent ("addChat"). bytes ->
// JSON -> the reader, as the repository reads them; a refusal is a std::exception, which the
// caller turns into its error state. Tickets are kept in "supports" and messages in
// "chats<ticket id>": what is read must read back from its cached form equal.

#include "support/fuzz_target.h"

#include "core/json/json_read.h"
#include "features/support/support_records.h"
#include "features/support/support_repository.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    QJsonObject answer;
    if (Fuzz::read([&] { answer = JsonRead::parseObject(bytes, "getSupports"); })) {
        Fuzz::read([&] {
            const SupportPageEntity page = SupportRepositoryImpl::readPage(answer);
            QList<SupportModel> tickets;
            for (const SupportEntity &ticket : page.data)
                tickets.append(SupportEntityToModel::toModel(ticket));
            Fuzz::checkCachedForm(tickets, "supports");
        });
        Fuzz::read([&] {
            Fuzz::checkCachedForm(QList<SupportModel>{SupportModel::fromCreatedJson(answer)}, "createSupport");
        });
        Fuzz::read([&] { Fuzz::checkCachedForm(QList<ChatModel>{ChatModel::fromAddedJson(answer)}, "addChat"); });
        return 0;
    }
    Fuzz::read([&] {
        QList<ChatModel> messages;
        for (const QJsonValue &element : JsonRead::parseArray(bytes, "chat"))
            messages.append(ChatModel::fromJson(JsonRead::toObject(element, "a chat message")));
        Fuzz::checkCachedForm(messages, "chats");
    });
    return 0;
}
