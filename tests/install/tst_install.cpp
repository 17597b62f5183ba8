/*
 * Runs the project's install step once, into a temporary folder, then checks the result from three
 * sides: the file tree, the desktop entry and the behaviour of the executable. `initTestCase` has
 * to succeed first, because it fills `m_destDir` and sets `m_program`, which the later tests read
 * but do not change. The tests of the running program go through `startProgram`, each with its own
 * environment, and judge it by its output, its exit status and the requests that reach a local
 * service.
 */
#include "support/stand_in_service.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The program as `cmake --install` lays it out: installed into a scratch folder (DESTDIR),
// its files compared with the expected list, the installed executable run from there.
class TestInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_destDir;
    // Empty until `initTestCase` has installed the program, so `startProgram` is of use only after
    // that.
    QString m_program;

    // The installed program, run with `arguments` and the environment changed by `env`.
    QProcess *startProgram(const QStringList &arguments, const QProcessEnvironment &env)
    {
        // The test object owns the process, so a check that fails and returns early does not leak
        // it; the process object lives until the test object is destroyed.
        auto *process = new QProcess(this);
        process->setProcessEnvironment(env);
        // `start` returns before the program is running; callers have to wait for it to start or
        // finish before they judge it.
        process->start(m_program, arguments);
        return process;
    }

private Q_SLOTS:
    // Qt Test calls this before the other tests and runs none of them if a check here fails.
    void initTestCase()
    {
        QVERIFY(m_destDir.isValid());
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // DESTDIR is put in front of the prefix: with the folder /tmp/x and the prefix /usr, the
        // program lands in /tmp/x/usr/bin/tovrel and the real /usr is untouched.
        env.insert(QStringLiteral("DESTDIR"), m_destDir.path());
        install.setProcessEnvironment(env);
        // With both channels merged, the `readAll` below puts errors as well as progress into the
        // failure message.
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(TOVREL_CMAKE), {QStringLiteral("--install"), QStringLiteral(TOVREL_BUILD_DIR),
                                                     QStringLiteral("--prefix"), QStringLiteral("/usr")});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 install.readAll().constData());
        m_program = m_destDir.filePath(QStringLiteral("usr/bin/tovrel"));
    }

    // Compares the two lists in both directions, so a file that was forgotten fails as surely as
    // one that slipped in.
    void installsExactlyTheExpectedFiles()
    {
        QFile listFile(QStringLiteral(TOVREL_EXPECTED_FILES));
        QVERIFY(listFile.open(QIODevice::ReadOnly));
        QStringList expected;
        for (const QByteArray &raw : listFile.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            // Blank lines, including the piece after the last newline, and lines starting with #
            // are skipped. `replace` edits in place, hence the copy of the const `line`.
            if (!line.isEmpty() && !line.startsWith(u'#'))
                expected << QString(line).replace(QStringLiteral("@APP_ID@"), QStringLiteral(TOVREL_APP_ID));
        }
        QStringList installed;
        const QDir root(m_destDir.path());
        // Hidden adds dot files and System adds broken symbolic links, which a plain file listing
        // would leave out. Folders themselves are not listed.
        QDirIterator it(root.path(), QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            installed << root.relativeFilePath(it.next());
        expected.sort();
        installed.sort();
        QStringList missing, extra;
        for (const QString &path : expected) {
            if (!installed.contains(path))
                missing << path;
        }
        for (const QString &path : installed) {
            if (!expected.contains(path))
                extra << path;
        }
        QVERIFY2(missing.isEmpty() && extra.isEmpty(),
                 qPrintable(QStringLiteral("missing: %1; not expected: %2").arg(missing.join(u' '), extra.join(u' '))));

        // Everyone may read what was installed; only the program and its PDF engine are executable.
        for (const QString &path : installed) {
            const QFileInfo info(root.filePath(path));
            QVERIFY2(info.permissions() & QFile::ReadOther, qPrintable(path));
            // Compared as an equality, so a data file with the execute bit fails just as a program
            // without it does.
            QCOMPARE(bool(info.permissions() & QFile::ExeOther),
                     path == QStringLiteral("usr/bin/tovrel") ||
                         path == QStringLiteral("usr/lib/tovrel/tovrel-pdf-engine"));
        }
    }

    void desktopEntryHandlesTheLinkScheme()
    {
        QFile entry(m_destDir.filePath(QStringLiteral("usr/share/applications/%1.desktop").arg(TOVREL_APP_ID)));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        // The newlines on both sides make each check match a whole line: "Exec=tovrel %u --extra"
        // would not pass.
        QVERIFY(text.contains(QStringLiteral("\nExec=tovrel %u\n")));
        QVERIFY(text.contains(QStringLiteral("\nMimeType=x-scheme-handler/tovrel;\n")));
        QVERIFY(text.contains(QStringLiteral("\nIcon=%1\n").arg(TOVREL_APP_ID)));
    }

    // Help, the version and usage errors are answered without a display: the platform named
    // here does not exist, so a program that made its application object would fail.
    void commandLineIsAnsweredWithoutADisplay_data()
    {
        // The column names and types have to match the `QFETCH` lines of the test. `out` and `err`
        // are fragments to be found in the output, not the whole of it.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0
                                << QStringLiteral("Usage: tovrel [options] [link]") << QString();
        QTest::newRow("-h with a link") << QStringList{QStringLiteral("-h"), QStringLiteral("tovrel:///settings")} << 0
                                        << QStringLiteral("--version") << QString();
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0
                                   << QStringLiteral("tovrel " TOVREL_VERSION "\n") << QString();
        // "offscreen" has to be taken as the value of -platform and -reverse accepted alone, so
        // that --version is still reached and answered.
        QTest::newRow("Qt's own options pass through")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-reverse"),
                           QStringLiteral("--version")}
            << 0 << QStringLiteral("tovrel " TOVREL_VERSION "\n") << QString();
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--frobnicate")} << 2 << QString()
            << QStringLiteral("tovrel: Unknown option 'frobnicate'.\nTry 'tovrel --help' for more information.\n");
        QTest::newRow("unknown option after a link")
            << QStringList{QStringLiteral("tovrel:///settings"), QStringLiteral("-x")} << 2 << QString()
            << QStringLiteral("Unknown option 'x'");
        QTest::newRow("Qt option without its value")
            << QStringList{QStringLiteral("-platform")} << 2 << QString() << QStringLiteral("Missing value after");
    }

    void commandLineIsAnsweredWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        // Without these two variables the program cannot find the display of the session the test
        // runs in.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        QProcess *process = startProgram(arguments, env);
        QVERIFY(process->waitForFinished(30000));
        const QString printed = QString::fromLocal8Bit(process->readAllStandardOutput());
        const QString complaint = QString::fromLocal8Bit(process->readAllStandardError());
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QVERIFY2(process->exitCode() == status, qPrintable(printed + complaint));
        // An empty `out` or `err` is contained in any text, so such a row leaves that stream
        // unchecked here; the last check covers standard output for the failing rows.
        QVERIFY2(printed.contains(out), qPrintable(printed));
        QVERIFY2(complaint.contains(err), qPrintable(complaint));
        if (status != 0)
            QVERIFY(printed.isEmpty());
    }

    // The installed program, offscreen, on the stand-in service: it draws its first frame, asks
    // the service for the book its link names, and leaves cleanly when the system asks it to
    // (SIGTERM, as the end of a session does).
    void startsDrawsAndLeavesOnRequest()
    {
        if (!StandInService::built())
            QSKIP("the stand-in library service is not built");
        // Declared before the service, so it is destroyed after it: the folder outlives the
        // service that is given a log path in it.
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        StandInService service({}, scratch.filePath(QStringLiteral("requests.log")));
        QVERIFY(service.running());

        // Only the owner gets access, as the XDG rules demand of a runtime folder.
        QDir(scratch.path()).mkdir(QStringLiteral("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TOVREL_API_BASE"), service.apiBase());
        env.insert(QStringLiteral("TOVREL_SITE_URL"), service.origin());
        env.insert(QStringLiteral("TOVREL_DATA_DIR"), scratch.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("TOVREL_INSTANCE_NAME"), QStringLiteral("install-test"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tovrel.startup.debug=true"));
        QProcess *program = startProgram({QStringLiteral("tovrel:///ktebakan/install-check")}, env);
        QVERIFY(program->waitForStarted());

        // Each read empties the channel and a message may arrive in pieces, so the text is
        // gathered here and searched as a whole.
        QByteArray log;
        // `qWaitFor` keeps the event loop turning while it waits. A program that exits also ends
        // the wait, so a crash at startup is reported at once and not after two minutes.
        const bool drawn = QTest::qWaitFor(
            [&] {
                log += program->readAllStandardError();
                return log.contains("first frame shown") || program->state() == QProcess::NotRunning;
            },
            120000);
        // The wait also succeeds when the program has died, so its state is checked again.
        QVERIFY2(drawn && program->state() == QProcess::Running, log.constData());
        const auto askedForTheBook = [&] {
            const QList<QJsonObject> asked = service.requestsOf(QStringLiteral("findBookByLink"));
            return !asked.isEmpty() &&
                   asked.first()[QStringLiteral("fields")][QStringLiteral("deepLinkName")].toString() ==
                       QStringLiteral("install-check");
        };
        QVERIFY2(QTest::qWaitFor(askedForTheBook, 60000), "the link did not reach the service");

        // `terminate` sends SIGTERM, which a program can handle; `kill` would leave it no chance
        // to exit by itself.
        program->terminate();
        QVERIFY(program->waitForFinished(60000));
        log += program->readAllStandardError();
        // A process ended by the signal itself counts as `CrashExit`, so a normal exit with 0
        // shows that the program caught the request and finished by its own path.
        QVERIFY2(program->exitStatus() == QProcess::NormalExit && program->exitCode() == 0, log.constData());
    }
};

// The test itself needs only a core application with an event loop, so it runs without a display.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
