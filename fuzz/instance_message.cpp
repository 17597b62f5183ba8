// What a second launch writes to the running program's local socket, read into a link. The
// reading must agree with reading the same bytes line by line from a device, as the socket
// did before the reading had a function of its own.

#include "support/fuzz_target.h"

#include "app/single_instance.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using Kind = SingleInstance::Message::Kind;
    const QByteArray received = Fuzz::bytes(data, size);
    const SingleInstance::Message message = SingleInstance::readMessage(received);
    if (message.length < 0 || message.length > received.size())
        Fuzz::broken("the message claims bytes that were not received");

    QBuffer device;
    device.setData(received);
    device.open(QIODevice::ReadOnly);
    constexpr qint64 kMaxLinkBytes = 8192;
    if (!device.canReadLine()) {
        const Kind expected = device.bytesAvailable() > kMaxLinkBytes ? Kind::TooLong : Kind::Incomplete;
        if (message.kind != expected || message.length != 0)
            Fuzz::broken("an unfinished line read differently");
        return 0;
    }
    const QByteArray line = device.readLine(kMaxLinkBytes);
    if (message.kind != Kind::Link || message.length != line.size() ||
        message.link != QUrl::fromEncoded(line.trimmed()))
        Fuzz::broken("a line read differently");
    return 0;
}
