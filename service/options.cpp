/*
 * Turns the argument list into an Options value in a single pass from left to right. Each flag
 * other than help takes the next argument as its value, which is checked on the spot, so the first
 * mistake ends the parse and nothing half-filled reaches the caller. Numbers go through one
 * bounded conversion, and NAME=NUMBER rules are split first and then converted the same way. The
 * outcome has three forms: settings, a help text with helpWanted set, or an error message with
 * helpWanted false.
 */
#include "options.h"

#include <QHostAddress>

namespace {

// Accepts a whole decimal number within lo to hi, both included. Text such as "12a", an empty
// string or a number too large for int fails in toInt(). On failure `out` keeps its old value, so
// a default in Options is not disturbed.
bool toBoundedInt(const QString &text, int lo, int hi, int &out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// "NAME=NUMBER"
bool splitRule(const QString &text, std::string &name, QString &value)
{
    // The last "=" separates the two, so a name may itself contain one: "a=b=5" gives name "a=b"
    // and value "5".
    const qsizetype eq = text.lastIndexOf(QLatin1Char('='));
    // -1 means there is no "=", 0 means an empty name, and the last position means an empty value.
    // All three are refused before name and value are written.
    if (eq <= 0 || eq == text.size() - 1)
        return false;
    name = text.left(eq).toStdString();
    value = text.mid(eq + 1);
    return true;
}

} // namespace

QString usageText()
{
    // The defaults quoted in this text repeat the initialisers in Options, and the flags repeat
    // the chain in parseOptions(); a change to either has to be made here as well.
    return QStringLiteral("Usage: tovrel-library-service [options]\n"
                          "A stand-in for the library's web service, with sample data, for development and tests.\n"
                          "\n"
                          "  --host ADDRESS           loopback address to listen on (default 127.0.0.1)\n"
                          "  --port N                 port; 0 picks a free one (default 0)\n"
                          "                           The first line on stdout is \"port N\".\n"
                          "  --page-size N            items per page of paged lists (default 10)\n"
                          "  --support-delay-ms MS    time the support staff take to answer a ticket or a\n"
                          "                           message (default 3000)\n"
                          "  --staff-chatter-ms MS    every MS milliseconds the staff also write into each\n"
                          "                           answered chat read in the last minute (default 0: never)\n"
                          "  --pdf-size-mb N          make /files/books/1.pdf about N MB\n"
                          "  --volume-pages N         make /files/books/1.pdf N pages of text\n"
                          "  --sections N             list N sections (the sample ones, then empty ones)\n"
                          "  --log FILE               append one JSON line per request\n"
                          "  --font FILE              font file for the pictures and PDFs\n"
                          "  --fail NAME=STATUS       answer NAME with STATUS\n"
                          "  --malformed NAME         answer NAME with a body that is not JSON\n"
                          "  --delay NAME=MS          wait MS milliseconds before answering NAME\n"
                          "  --cut-file NAME          drop the connection halfway through file NAME\n"
                          "  --cut-after NAME=BYTES[xTIMES]\n"
                          "                           drop the connection after BYTES bytes of each answer\n"
                          "                           of file NAME (only the first TIMES answers)\n"
                          "  --change-after-cut NAME  serve another version of file NAME once an answer of\n"
                          "                           it was cut\n"
                          "  --no-ranges NAME         answer file NAME whole, ignoring Range\n"
                          "  --help                   show this text\n"
                          "\n"
                          "NAME is an endpoint (getBooks), a file under /files/ (books/3.pdf), a file name (3.pdf)\n"
                          "or * for every request. The fault flags may be given more than once.\n");
}

bool isLoopbackHost(const QString &host)
{
    // Matched as text and in lower case only, because QHostAddress parses numeric addresses and
    // does not look names up.
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    // Any other host name fails to parse and leaves a null address, so it counts as not loopback.
    return !address.isNull() && address.isLoopback();
}

std::optional<Options> parseOptions(const QStringList &args, QString &message, bool &helpWanted)
{
    Options o;
    helpWanted = false;
    // Returns nullopt so that a caller can set the message and leave in one statement; helpWanted
    // stays false, which marks the result as a mistake.
    auto fail = [&](const QString &why) {
        message = why;
        return std::nullopt;
    };
    // Starts at 1 because args[0] is the program's own name.
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &flag = args[i];
        // Tested before the check for a value, since help takes none. It counts only where a flag
        // is expected: in "--port --help" it is read as the port and refused.
        if (flag == QLatin1String("--help") || flag == QLatin1String("-h")) {
            helpWanted = true;
            message = usageText();
            return std::nullopt;
        }
        // The flag's name has not been looked at yet, so an unknown flag in last place ends here
        // too; hence the wording of the message.
        if (i + 1 >= args.size())
            return fail(QStringLiteral("%1 needs a value, or is unknown").arg(flag));
        // Steps onto the value, and the loop's own increment then moves to the next flag. A value
        // is taken even when it begins with "--".
        const QString value = args[++i];
        std::string name;
        QString number;
        if (flag == QLatin1String("--host")) {
            if (!isLoopbackHost(value))
                return fail(QStringLiteral("--host must be a loopback address, not %1").arg(value));
            o.host = value;
        } else if (flag == QLatin1String("--port")) {
            if (!toBoundedInt(value, 0, 65535, o.port))
                return fail(QStringLiteral("--port takes 0 to 65535"));
        } else if (flag == QLatin1String("--page-size")) {
            if (!toBoundedInt(value, 1, 100, o.pageSize))
                return fail(QStringLiteral("--page-size takes 1 to 100"));
        } else if (flag == QLatin1String("--support-delay-ms")) {
            if (!toBoundedInt(value, 0, 3600000, o.supportDelayMs))
                return fail(QStringLiteral("--support-delay-ms takes 0 to 3600000"));
        } else if (flag == QLatin1String("--staff-chatter-ms")) {
            if (!toBoundedInt(value, 0, 3600000, o.staffChatterMs))
                return fail(QStringLiteral("--staff-chatter-ms takes 0 to 3600000"));
        } else if (flag == QLatin1String("--pdf-size-mb")) {
            // The lower bound here, and those of --volume-pages and --sections, lie above 0: in
            // Options 0 means the setting was not given, and no flag can set it.
            if (!toBoundedInt(value, 1, 2048, o.pdfSizeMb))
                return fail(QStringLiteral("--pdf-size-mb takes 1 to 2048"));
        } else if (flag == QLatin1String("--volume-pages")) {
            if (!toBoundedInt(value, 3, 2000, o.volumePages))
                return fail(QStringLiteral("--volume-pages takes 3 to 2000"));
        } else if (flag == QLatin1String("--sections")) {
            if (!toBoundedInt(value, 1, 2000, o.sections))
                return fail(QStringLiteral("--sections takes 1 to 2000"));
        } else if (flag == QLatin1String("--log")) {
            o.logFile = value;
        } else if (flag == QLatin1String("--font")) {
            o.fontFile = value;
        } else if (flag == QLatin1String("--fail")) {
            int status = 0;
            // splitRule() has to run first, as it fills `number`; the || keeps an unsplit value
            // from being converted.
            if (!splitRule(value, name, number) || !toBoundedInt(number, 100, 599, status))
                return fail(QStringLiteral("--fail takes NAME=STATUS, STATUS 100 to 599"));
            // A second rule for the same name replaces the first. Names are stored as typed,
            // without a check that such an endpoint or file exists.
            o.fail[name] = status;
        } else if (flag == QLatin1String("--delay")) {
            int ms = 0;
            if (!splitRule(value, name, number) || !toBoundedInt(number, 0, 600000, ms))
                return fail(QStringLiteral("--delay takes NAME=MS, MS 0 to 600000"));
            o.delayMs[name] = ms;
        } else if (flag == QLatin1String("--malformed")) {
            o.malformed.insert(value.toStdString());
        } else if (flag == QLatin1String("--cut-file")) {
            o.cutFiles.insert(value.toStdString());
        } else if (flag == QLatin1String("--cut-after")) {
            // "3.pdf=1000x2" gives name "3.pdf" and parts "1000" and "2", so the first 2 answers
            // are cut after 1000 bytes. "3.pdf=1000" gives one part and leaves times at 0, which
            // cuts every answer. A value that does not split gives no parts, and bytesOk then
            // stays false.
            const QStringList parts = splitRule(value, name, number) ? number.split(QLatin1Char('x')) : QStringList();
            bool bytesOk = false;
            Options::Cut cut;
            cut.bytes = parts.isEmpty() ? 0 : parts.first().toLongLong(&bytesOk);
            // The size is tested before the last part is read as TIMES, so "1000x2x3" is refused,
            // as is "1000x" with its empty last part. TIMES starts at 1; every answer is asked for
            // by leaving it out.
            if (!bytesOk || cut.bytes < 0 || parts.size() > 2 ||
                (parts.size() == 2 && !toBoundedInt(parts.last(), 1, 1000000, cut.times)))
                return fail(QStringLiteral("--cut-after takes NAME=BYTES or NAME=BYTESxTIMES"));
            o.cutAfter[name] = cut;
        } else if (flag == QLatin1String("--change-after-cut")) {
            o.changeAfterCut.insert(value.toStdString());
        } else if (flag == QLatin1String("--no-ranges")) {
            o.noRanges.insert(value.toStdString());
        } else {
            return fail(QStringLiteral("unknown option %1").arg(flag));
        }
    }
    return o;
}
