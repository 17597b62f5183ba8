#pragma once

#include <QString>

#include <functional>

class QWindow;

// Hands local files to the desktop: opening a file with its default application and sharing a
// file together with a text. Pages call these; nothing here knows about books.
class PlatformShare
{
public:
    // Asks the desktop to open `path` with the application registered for its type. Whether
    // that application started is not known; false only when the request itself was refused.
    static bool openWithDefaultApp(const QString &path);

    enum class Outcome {
        SystemSheet, // the system's Share dialog is open for the window (Windows)
        Clipboard,   // the file is on the clipboard and shown selected in the file manager
        Failed,      // the file does not exist, or nothing could be done
    };
    // Shares the file at `path` with `text` (a caption the receiving application may use).
    // Windows: the system Share dialog of `window`. Elsewhere: the file goes on the clipboard
    // as a file (with `text` as its plain-text form) and the file manager shows it selected;
    // the caller says so to the reader.
    static Outcome shareFile(const QString &path, const QString &text, QWindow *window = nullptr);

    // Shares a text (a web link, say). Windows: the system Share dialog of `window`, titled
    // `title`. Elsewhere: the text goes on the clipboard (Clipboard); the caller says so.
    static Outcome shareText(const QString &text, const QString &title, QWindow *window = nullptr);

    // Shows `path` selected in the desktop's file manager (its folder when that cannot be done).
    static void revealInFileManager(const QString &path);
    // Tests: replaces the file-manager step so that no other program is started; empty restores it.
    static void setRevealerForTests(std::function<void(const QString &)> revealer);
};
