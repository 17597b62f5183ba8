// Runs a fuzz target once over each file of the folders (or the files) named on the command
// line, in name order, so that the seeds of every target stay readable without libFuzzer.
// A reader that crashes ends the program as it would end the fuzzer.

#include "fuzz_target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {
bool replay(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return false;
    }
    const QByteArray data = f.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size()));
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    // Gone before the exit handlers run, while Qt's own globals still exist.
    QCoreApplication app(argc, argv);
    int count = 0;
    bool ok = argc > 1;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            const QFileInfoList files = QDir(path).entryInfoList(QDir::Files, QDir::Name);
            if (files.isEmpty()) {
                std::fprintf(stderr, "no seeds in %s\n", qPrintable(path));
                ok = false;
            }
            for (const QFileInfo &file : files) {
                ok = replay(file.filePath()) && ok;
                ++count;
            }
        } else {
            ok = replay(path) && ok;
            ++count;
        }
    }
    std::printf("replayed %d input(s)\n", count);
    return ok ? 0 : 1;
}
