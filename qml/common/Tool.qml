pragma Singleton
import QtQuick
import Tovrel

// The shared UI helpers every page uses: navigation, messages, dialogs, placeholders,
// picture viewers, spacing and text styles.
QtObject {
    id: tool

    property var window: null
    property var stack: null
    property var snackBar: null
    // `alertKey`: the loading dialog while it is shown, else null.
    property var alertKey: null
    // Opens the program's pages by what they show (`Tool.pages.openBooks(id)`, …).
    property var pages: null

    readonly property int textDirection: Lang.textDirection

    function attach(w, s, bar) {
        window = w
        stack = s
        snackBar = bar
        if (!pages)
            pages = Qt.createComponent(Qt.resolvedUrl("Pages.qml")).createObject(tool)
    }

    // Pushes a page (a Component or a URL) with the horizontal slide; with `pushReplacement`
    // the page replaces the current one.
    function navigate(page, properties, pushReplacement) {
        if (!stack)
            return null
        return pushReplacement ? stack.replace(page, properties || {}) : stack.push(page, properties || {})
    }

    // Closes the topmost dialog, else the topmost page.
    function popGator() {
        if (_dialogs.length > 0) {
            _dialogs[_dialogs.length - 1].close()
            return
        }
        if (stack && stack.depth > 1)
            stack.pop()
    }

    function showSnackBar(text) {
        if (snackBar)
            snackBar.show(text)
    }

    // options: btnOk (function), btnOkText, btnCancelText, buttonCancel, error, success,
    // warning, widget (a Component).
    function quickDialog(text, options) {
        return _open(_quickDialog, Object.assign({ text: text }, options || {}))
    }

    function loadingDialog() {
        const dialog = _open(_loadingDialog, {})
        alertKey = dialog
        return dialog
    }

    // Closes the topmost page or dialog, but only while a loading dialog is shown.
    function popLoading() {
        if (alertKey && alertKey.opened !== undefined && alertKey.visible)
            popGator()
    }

    // Opens a dialog of a page's own (a Popup file, by URL) so that popGator and the back key
    // close it like the others.
    function openDialog(url, properties) {
        return _open(url, properties || {})
    }

    function showImageDialog(source) {
        return _open(_imageViewer, { source: source })
    }

    function showImageDialogList(links, startIndex) {
        return _open(_gallery, { links: ToolCore.galleryOrder(links, startIndex) })
    }

    // A text style: the colour made fully opaque, the given size, the program's font.
    function textStyle(color, fontSize) {
        return { color: Qt.rgba(color.r, color.g, color.b, 1), pixelSize: fontSize, family: Theme.fontFamily }
    }

    // The outline of text fields: all corners rounded by `radius`, in `color` or the
    // placeholder base colour.
    function border(radius, color) {
        return { radius: radius, color: color !== undefined ? color : Theme.baseColorShimmer, width: 1 }
    }

    function size() {
        return window ? Qt.size(window.width, window.height) : Qt.size(0, 0)
    }

    property list<QtObject> _dialogs
    // Dialogs are made from their files when first opened (they use this singleton themselves).
    property var _components: ({})
    readonly property string _quickDialog: "QuickDialog.qml"
    readonly property string _loadingDialog: "LoadingDialog.qml"
    readonly property string _imageViewer: "ImageViewer.qml"
    readonly property string _gallery: "Gallery.qml"

    function _open(file, properties) {
        if (!window)
            return null
        if (!_components[file])
            _components[file] = Qt.createComponent(Qt.resolvedUrl(file))
        const dialog = _components[file].createObject(window.contentItem, properties)
        if (!dialog) {
            console.warn(_components[file].errorString())
            return null
        }
        const list = Array.from(_dialogs)
        list.push(dialog)
        _dialogs = list
        dialog.closed.connect(function () {
            _dialogs = Array.from(_dialogs).filter(d => d !== dialog)
            if (alertKey === dialog)
                alertKey = null
            if (typeof dialog.destroy === "function")
                dialog.destroy()
        })
        dialog.open()
        return dialog
    }
}
