// Reads Gregorian dates "YYYY-MM-DD", one a line, from standard input and prints each with its
// Umm al-Qura date: "2026-12-15<TAB>1448-07-06". A line that is no date gets "invalid", a date
// without a Hijri date (before the Hijri epoch or after year 9999) gets "out of range".
#include "core/services/hijri.h"

#include <QByteArray>

#include <cstdio>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {
QDate gregorianDay(const std::string &line)
{
    const QByteArrayView text(line.data(), qsizetype(line.size()));
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return {};
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9')
            return {};
    }
    return QDate(text.first(4).toInt(), text.sliced(5, 2).toInt(), text.sliced(8, 2).toInt());
}
} // namespace

int main()
{
#ifdef _WIN32
    // Lines end in "\n" on every platform: the output is data, not text for a console.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    std::string line;
    char converted[32];
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::cout << line << '\t';
        const QDate day = gregorianDay(line);
        if (!day.isValid()) {
            std::cout << "invalid\n";
            continue;
        }
        const auto hijri = hijriDate(day);
        if (!hijri) {
            std::cout << "out of range\n";
            continue;
        }
        std::snprintf(converted, sizeof converted, "%04d-%02d-%02d", hijri->year, hijri->month, hijri->day);
        std::cout << converted << '\n';
    }
    return 0;
}
