/*
 * Checks the two ways a web address is turned into another form. A text from the service becomes a
 * QUrl fit for fetching, or an empty one when it is not an http or https address with a host. For
 * reading, letters in an encoded address are decoded while characters with a meaning of their own
 * stay encoded, and the result must still lead back to the address it came from.
 */
#include "core/network/web_address.h"

#include <QTest>

class TestWebAddress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void addressesFromTheService_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fetched"); // what goes on the wire; empty when refused
        QTest::newRow("https") << "https://library.example/files/books/1.pdf"
                               << "https://library.example/files/books/1.pdf";
        QTest::newRow("http on loopback") << "http://127.0.0.1:8080/files/books/1.pdf"
                                          << "http://127.0.0.1:8080/files/books/1.pdf";
        QTest::newRow("upper-case scheme") << "HTTPS://library.example/a.pdf"
                                           << "https://library.example/a.pdf";
        // What a browser does with what it is given: encode rather than refuse.
        QTest::newRow("space") << "http://127.0.0.1:8080/files/covers/cover art/b1.png"
                               << "http://127.0.0.1:8080/files/covers/cover%20art/b1.png";
        // Each letter is encoded as its UTF-8 bytes: the first, U+06A9, becomes DA A9, and the
        // space becomes 20.
        QTest::newRow("Kurdish name") << "https://library.example/files/books/کتێب 1.pdf"
                                      << "https://library.example/files/books/"
                                         "%DA%A9%D8%AA%DB%8E%D8%A8%201.pdf";
        // The percent sign of an existing sequence is kept; encoding it again would ask for
        // a%2520b.png.
        QTest::newRow("already encoded") << "https://library.example/a%20b.png"
                                         << "https://library.example/a%20b.png";
        QTest::newRow("square brackets") << "https://library.example/c/[1].png"
                                         << "https://library.example/c/[1].png";
        QTest::newRow("spaces around") << "  https://library.example/a.png\n"
                                       << "https://library.example/a.png";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("qrc") << "qrc:/assets/images/logo.png"
                             << "";
        QTest::newRow("data") << "data:application/pdf;base64,JVBERi0="
                              << "";
        QTest::newRow("ftp") << "ftp://library.example/a.pdf"
                             << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        // The scheme alone is not enough: with three slashes the host is empty and /etc/passwd is
        // just a path.
        QTest::newRow("no host") << "http:///etc/passwd"
                                 << "";
        // Nothing is resolved against a base, so a text without a scheme is refused, with or
        // without a host.
        QTest::newRow("relative") << "/files/books/1.pdf"
                                  << "";
        QTest::newRow("scheme-relative") << "//library.example/a.pdf"
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
        // A drive letter and its colon read like a scheme named c, which is not a web one.
        QTest::newRow("Windows path") << "C:\\Users\\a.pdf"
                                      << "";
    }
    void addressesFromTheService()
    {
        QFETCH(QString, text);
        QFETCH(QString, fetched);
        const QUrl url = WebAddress::fromService(text);
        // Compares the fully encoded form; a refused text must give an empty QUrl, whose string is
        // empty like the column.
        QCOMPARE(url.toString(QUrl::FullyEncoded), fetched);
        QCOMPARE(WebAddress::isWeb(url), !fetched.isEmpty());
    }

    void readableAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("readable");
        QTest::newRow("Kurdish slug") << "https://library.example/ktebakan/%DA%A9%D8%AA%DB%8E%D8%A8"
                                      << "https://library.example/ktebakan/کتێب";
        QTest::newRow("Arabic slug") << "https://library.example/ktebakan/%D8%AA%D9%81%D8%B3%D9%8A%D8%B1"
                                     << "https://library.example/ktebakan/تفسير";
        QTest::newRow("Latin slug") << "https://library.example/ktebakan/tafsir-42"
                                    << "https://library.example/ktebakan/tafsir-42";
        // What would end or change the address inside a text stays encoded.
        QTest::newRow("space") << "https://library.example/ktebakan/a%20b"
                               << "https://library.example/ktebakan/a%20b";
        // Decoded, this would be a/b, two segments where the address has one; a question mark
        // would start a query and a hash a fragment.
        QTest::newRow("slash in a slug") << "https://library.example/ktebakan/a%2Fb"
                                         << "https://library.example/ktebakan/a%2Fb";
        QTest::newRow("question mark") << "https://library.example/ktebakan/a%3Fb"
                                       << "https://library.example/ktebakan/a%3Fb";
        QTest::newRow("hash") << "https://library.example/ktebakan/a%23b"
                              << "https://library.example/ktebakan/a%23b";
        // Text that cannot be read as an address comes back unchanged, and is left out of the way
        // back checked below.
        QTest::newRow("not an address") << "%%"
                                        << "%%";
    }
    void readableAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, readable);
        QCOMPARE(WebAddress::readable(address), readable);
        // The readable form names the same address.
        if (address != QLatin1String("%%"))
            QCOMPARE(QUrl(WebAddress::readable(address)).toString(QUrl::FullyEncoded), address);
    }
};

QTEST_GUILESS_MAIN(TestWebAddress)
#include "tst_web_address.moc"
