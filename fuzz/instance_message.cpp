// What a second launch sends the running program over the local socket: links, one a line in
// their encoded form. The bytes, as they could arrive, taken by the running program's reader.
// Every link comes from one whole line; a line (or an unfinished rest) past the link limit
// closes the connection; an unfinished line stays for later.

#include "support/fuzz_target.h"

#include "app/single_instance.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = Fuzz::bytes(data, size);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const SingleInstance::Received received = SingleInstance::takeLinks(device);
    const qsizetype lines = bytes.count('\n');
    if (received.links.size() > lines)
        Fuzz::broken("more links than whole lines");
    if (!received.tooLong) {
        if (received.links.size() != lines)
            Fuzz::broken("a whole line was left unread");
        if (device.bytesAvailable() > SingleInstance::kMaxLinkBytes)
            Fuzz::broken("an unfinished line past the limit was kept");
        const qsizetype rest = bytes.size() - (bytes.lastIndexOf('\n') + 1);
        if (device.bytesAvailable() != rest)
            Fuzz::broken("the unfinished line was not kept whole");
    }
    for (const QUrl &link : received.links) {
        if (link.toEncoded().size() > 3 * (SingleInstance::kMaxLinkBytes + 1))
            Fuzz::broken("a link longer than its line");
    }
    return 0;
}
