// Incoming links: a command-line argument (text, taken when it looks like one of our links) and a
// link handed over by a second launch (encoded bytes), routed to their action. The route keeps the
// link's path whole.

#include "support/fuzz_target.h"

#include "app/link_router.h"

namespace {
void route(const QUrl &link)
{
    const LinkRoute r = LinkRoute::of(link);
    if (r.path != link.path())
        Fuzz::broken("the route does not keep the link's path");
    if (LinkRoute::actionName(r.action).isEmpty())
        Fuzz::broken("an action without a name");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    const QString argument = QString::fromUtf8(bytes);
    if (LinkRouter::isLink(argument))
        route(QUrl(argument));
    route(QUrl(argument));
    route(QUrl::fromEncoded(bytes));
    return 0;
}
