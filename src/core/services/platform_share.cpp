/*
 * Hands files and text to the desktop: opens a file, shows it in its folder, or shares it. Sharing
 * tries the Windows Share dialog where that is compiled in and a window is known; otherwise, or
 * when the dialog fails, it fills the clipboard, and a shared file is also shown in its folder.
 * Revealing tries to have the file selected and falls back to opening the folder. The outcome
 * tells which way was taken, not whether the user completed the share.
 */
#include "core/services/platform_share.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QProcess>
#include <QUrl>
#include <QWindow>

#if defined(TOVREL_HAVE_DBUS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#endif

#if defined(Q_OS_WIN) && __has_include(<winrt/Windows.ApplicationModel.DataTransfer.h>) &&                         \
    __has_include(<shobjidl_core.h>)
// Defined only when both Windows headers are present; without it the sharing methods compile to
// the clipboard way alone.
#define TOVREL_WINDOWS_SHARE 1
#include <windows.h>

#include <shobjidl_core.h>
#include <winrt/Windows.ApplicationModel.DataTransfer.h>
#include <winrt/Windows.Foundation.Collections.h>
#include <winrt/Windows.Foundation.h>
#include <winrt/Windows.Storage.h>
#endif

Q_LOGGING_CATEGORY(lcShare, "tovrel.share")

namespace {
std::function<void(const QString &)> &revealerOverride()
{
    static std::function<void(const QString &)> revealer;
    return revealer;
}

#if defined(TOVREL_WINDOWS_SHARE)
// The Share dialog of the window: the file as a storage item (none when `path` is empty), the
// text beside it; `name` is the dialog's title (the file's name when empty).
bool showShareSheet(HWND window, const QString &path, const QString &text, const QString &name = QString())
{
    using namespace winrt::Windows::ApplicationModel::DataTransfer;
    using winrt::Windows::Storage::IStorageItem;
    using winrt::Windows::Storage::StorageFile;
    try {
        winrt::init_apartment(winrt::apartment_type::single_threaded);
    } catch (...) {
        // Already initialised by the toolkit: fine.
    }
    try {
        // A desktop program has window handles and no CoreWindow, so the manager has to be
        // obtained for a given HWND through the interop interface.
        auto interop = winrt::get_activation_factory<DataTransferManager, IDataTransferManagerInterop>();
        DataTransferManager manager{nullptr};
        winrt::check_hresult(
            interop->GetForWindow(window, winrt::guid_of<DataTransferManager>(), winrt::put_abi(manager)));
        // One request is answered per call; the handler of an earlier share is removed first.
        static winrt::event_token token{};
        static DataTransferManager lastManager{nullptr};
        if (lastManager && token.value)
            lastManager.DataRequested(token);
        // On Windows wchar_t is 16 bits wide, as are QString's units, so the text can be read in
        // place; the hstring makes its own copy.
        const winrt::hstring filePath(reinterpret_cast<const wchar_t *>(path.utf16()), uint32_t(path.size()));
        const winrt::hstring caption(reinterpret_cast<const wchar_t *>(text.utf16()), uint32_t(text.size()));
        const QString shown = name.isEmpty() ? QFileInfo(path).fileName() : name;
        const winrt::hstring title(reinterpret_cast<const wchar_t *>(shown.utf16()), uint32_t(shown.size()));
        const bool withFile = !path.isEmpty();
        // The handler holds its own copies of the strings, because the dialog may ask for the data
        // after this function has returned.
        token = manager.DataRequested(
            [filePath, caption, title, withFile](DataTransferManager const &,
                                                 DataRequestedEventArgs const &args) -> winrt::fire_and_forget {
                DataRequest request = args.Request();
                // The deferral keeps the request open while the file is looked up. Each path must
                // complete it, or the dialog goes on waiting for its data.
                auto deferral = request.GetDeferral();
                request.Data().Properties().Title(title);
                request.Data().SetText(caption);
                if (!withFile) {
                    deferral.Complete();
                    co_return;
                }
                try {
                    StorageFile file = co_await StorageFile::GetFileFromPathAsync(filePath);
                    request.Data().SetStorageItems(winrt::single_threaded_vector<IStorageItem>({file}));
                } catch (...) {
                    // A failure here is shown inside the dialog; it cannot change the result of
                    // showShareSheet, so the caller does not fall back to the clipboard for it.
                    request.FailWithDisplayText(L"The file could not be read.");
                }
                deferral.Complete();
            });
        lastManager = manager;
        // The handler must be registered by now, since showing the dialog is what raises the
        // request for data.
        winrt::check_hresult(interop->ShowShareUIForWindow(window));
        return true;
    } catch (const winrt::hresult_error &error) {
        qCWarning(lcShare) << "the Share dialog could not be shown:"
                           << QString::fromWCharArray(error.message().c_str());
        return false;
    }
}
#endif
} // namespace

bool PlatformShare::openWithDefaultApp(const QString &path)
{
    // fromLocalFile takes the text as a path, so a "#" or "?" in a file name is not read as part
    // of a URL's syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void PlatformShare::setRevealerForTests(std::function<void(const QString &)> revealer)
{
    revealerOverride() = std::move(revealer);
}

void PlatformShare::revealInFileManager(const QString &path)
{
    // A revealer set for tests replaces the desktop call on every platform and gets the path as it
    // was passed in.
    if (revealerOverride()) {
        revealerOverride()(path);
        return;
    }
    // The file manager is another process with its own working folder, so a relative path would
    // not lead it to the file.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(absolute).absolutePath());
#if defined(Q_OS_WIN)
    // Explorer reads its own command line: /select,"<path>" as one piece.
    QProcess explorer;
    explorer.setProgram(QStringLiteral("explorer.exe"));
    // Ordinary arguments would be quoted by Qt as a whole when they hold spaces. Native ones are
    // passed as written, so "C:\a b\c.jpg" arrives as /select,"C:\a b\c.jpg".
    explorer.setNativeArguments(QStringLiteral("/select,\"") + QDir::toNativeSeparators(absolute) + QLatin1Char('"'));
    // Only a failure to start leads to the plain folder below; what Explorer does afterwards is
    // not seen here.
    if (explorer.startDetached())
        return;
#elif defined(TOVREL_HAVE_DBUS)
    // The freedesktop file-manager interface selects the file in its folder; without an answer
    // the folder opens instead. The call does not hold the window up.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(absolute).toString()} << QString();
        // The application owns the watcher, so it outlives this call, and it deletes itself once
        // finished. An error, including no answer within 5000 ms, opens the folder instead.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folder](QDBusPendingCallWatcher *self) {
            if (self->isError())
                QDesktopServices::openUrl(folder);
            self->deleteLater();
        });
        // The answer is still to come at this point; going on would open the folder in addition to
        // the selected file.
        return;
    }
#endif
    QDesktopServices::openUrl(folder);
}

PlatformShare::Outcome PlatformShare::shareFile(const QString &path, const QString &text, QWindow *window)
{
    // A missing file or a folder ends the share here, before the dialog or the clipboard is
    // touched.
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcShare) << "nothing to share at" << path;
        return Outcome::Failed;
    }
#if defined(TOVREL_WINDOWS_SHARE)
    // The focused window stands in when the caller gives none; if there is none either, the
    // clipboard is used.
    if (!window)
        window = QGuiApplication::focusWindow();
    if (window && showShareSheet(reinterpret_cast<HWND>(window->winId()), QFileInfo(path).absoluteFilePath(), text))
        return Outcome::SystemSheet;
#else
    Q_UNUSED(window)
#endif
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // The clipboard takes ownership in setMimeData, so the object is not deleted here.
    auto *data = new QMimeData;
    // One clipboard entry carries the file for programs that accept files and the text for those
    // that take only text.
    data->setUrls({url});
    // File managers of GNOME and its relatives paste from this form.
    data->setData(QStringLiteral("x-special/gnome-copied-files"), "copy\n" + url.toEncoded());
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
    revealInFileManager(path);
    return Outcome::Clipboard;
}

PlatformShare::Outcome PlatformShare::shareText(const QString &text, const QString &title, QWindow *window)
{
#if defined(TOVREL_WINDOWS_SHARE)
    if (!window)
        window = QGuiApplication::focusWindow();
    // The empty path makes the dialog offer text without a file, and the title takes the place of
    // the file name.
    if (window && showShareSheet(reinterpret_cast<HWND>(window->winId()), QString(), text, title))
        return Outcome::SystemSheet;
#else
    Q_UNUSED(title)
    Q_UNUSED(window)
#endif
    QGuiApplication::clipboard()->setText(text);
    // Unlike shareFile, this has no file to check or reveal, so it does not return Failed.
    return Outcome::Clipboard;
}
