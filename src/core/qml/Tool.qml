pragma Singleton
import QtQuick
import QtQuick.Controls
import Tovrel.Core

// The shared UI helpers every page uses: navigation, messages, dialogs, placeholders,
// picture viewers, spacing and text styles.
QtObject {
    id: tool

    property var window: null
    property var stack: null
    property var snackBar: null
    // `alertKey`: the loading dialog while it is shown, else null.
    property var alertKey: null
    // Opens the program's pages by what they show (`Tool.pages.openBooks(id)`, …); the shell's
    // page router, which knows every page.
    property var pages: null
    // The window's Announcer: what a screen reader says of a change.
    property var announcer: null

    readonly property int textDirection: Lang.textDirection

    function attach(w, s, bar, router) {
        window = w
        stack = s
        snackBar = bar
        pages = router
    }

    // Pushes a page (a Component or a URL) with the horizontal slide; with `pushReplacement`
    // the page replaces the current one.
    function navigate(page, properties, pushReplacement) {
        if (!stack)
            return null
        const focused = window ? window.activeFocusItem : null
        const shown = pushReplacement ? stack.replace(page, properties || {}) : stack.push(page, properties || {})
        if (shown && !pushReplacement)
            _focusTrail = Array.from(_focusTrail).concat([focused])
        // The keyboard starts on the control the page names as its start (`firstFocus`), else on
        // its first control; a screen reader says the page's title.
        if (shown)
            _arrive(shown)
        return shown
    }

    function _arrive(page) {
        if (page.firstFocus) {
            page.firstFocus.forceActiveFocus(Qt.TabFocusReason)
        } else {
            page.forceActiveFocus()
            const first = page.nextItemInFocusChain(true)
            if (first && first !== page && _within(first, page))
                first.forceActiveFocus(Qt.TabFocusReason)
        }
        const title = _find(page, "pageTitle", 6)
        if (title && title.text !== "")
            announce(title.text)
    }

    function _within(item, ancestor) {
        for (let i = item; i; i = i.parent) {
            if (i === ancestor)
                return true
        }
        return false
    }

    // The first visible item called `name` at most `depth` levels below `item`.
    function _find(item, name, depth) {
        if (!item || depth < 0)
            return null
        if (item.objectName === name && item.visible)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = _find(item.children[i], name, depth - 1)
            if (found)
                return found
        }
        return null
    }

    // Closes the topmost dialog, else the topmost page.
    function popGator() {
        if (_dialogs.length > 0) {
            _dialogs[_dialogs.length - 1].close()
            return
        }
        if (stack && stack.depth > 1) {
            stack.pop()
            if (stack.currentItem)
                stack.currentItem.forceActiveFocus()
            const trail = Array.from(_focusTrail)
            _restoreFocus(trail.pop())
            _focusTrail = trail
        }
    }

    // The height at the window's foot that the snack bar leaves free on `page` (the controls a
    // page keeps there, which it names as `snackBarClearance`).
    function snackBarClearanceOf(page) {
        return page && page.snackBarClearance !== undefined ? page.snackBarClearance : 0
    }

    // Shows the tabs: closes the dialogs and sheets that a press outside may close and every
    // page above the shell (a link to a tab). A dialog that waits for its work stays.
    function closeAbove() {
        for (const open of Array.from(_dialogs).concat(Array.from(_sheets)).reverse()) {
            if (_backCloses(open))
                open.close()
        }
        if (!stack || stack.depth < 2)
            return
        stack.pop(null)
        const trail = Array.from(_focusTrail)
        _focusTrail = []
        if (stack.currentItem)
            stack.currentItem.forceActiveFocus()
        _restoreFocus(trail.length > 0 ? trail[0] : null)
    }

    // Whether the back key closes `open`: a press outside may close it, or it covers the whole
    // window and says so (`backCloses`: nothing lies outside it to press).
    function _backCloses(open) {
        return open.backCloses === true || (open.closePolicy & (Popup.CloseOnEscape | Popup.CloseOnPressOutside)) !== 0
    }

    // The back key (Alt+Left): closes the topmost dialog or sheet when its close policy lets a
    // press outside close it (a dialog that waits for its work, like a running download or the
    // loading dialog, stays), else goes back a page, unless the page answers the key itself
    // (`handlesBack`) or a popup of a page's own is open. True when the key was used.
    function goBack() {
        const open = _dialogs.length > 0 ? _dialogs[_dialogs.length - 1]
                   : _sheets.length > 0 ? _sheets[_sheets.length - 1] : null
        if (open) {
            if (_backCloses(open))
                open.close()
            return true
        }
        if (!stack || stack.depth < 2 || _popupShown())
            return false
        const page = stack.currentItem
        if (page && page.handlesBack === true)
            return false
        popGator()
        return true
    }

    // A sheet of a page's own (a Popup or a Drawer): it takes the keyboard's focus while it is
    // open, the back key closes it like a dialog, and the focus goes back where it was.
    function keepSheet(sheet) {
        let focused = null
        sheet.focus = true
        nameDialog(sheet)
        sheet.aboutToShow.connect(function () {
            focused = window ? window.activeFocusItem : null
            _sheets = Array.from(_sheets).concat([sheet])
        })
        sheet.closed.connect(function () {
            _sheets = Array.from(_sheets).filter(s => s !== sheet)
            _restoreFocus(focused)
        })
    }

    // A dialog or sheet (a Popup) is a dialog a screen reader names: by its `title`, else its
    // question, else the first text it shows (ToolCore.dialogName). The name follows the title
    // and the question; the first text is looked for once the dialog shows (what it shows may be
    // made only then).
    function nameDialog(popup) {
        const frame = function () {
            return popup.contentItem ? popup.contentItem.parent : null
        }
        popup.aboutToShow.connect(function () {
            const item = frame()
            if (item)
                item.Accessible.name = Qt.binding(function () {
                    return popup.title === undefined && popup.text === undefined ? "" : ToolCore.dialogName(popup)
                })
        })
        // (`opened` is also the name of a property, which hides the signal.)
        popup.openedChanged.connect(function () {
            const item = frame()
            if (popup.opened && item && item.Accessible.name === "")
                item.Accessible.name = ToolCore.dialogName(popup)
        })
    }

    // Moves the keyboard's focus from `item` to the nearest control that lies the way of the
    // arrow (dx, dy: -1, 0 or 1), among the controls near it in the keyboard's order: the arrows
    // of a grid of cards. False when there is none that way.
    function focusToward(item, dx, dy) {
        if (!item)
            return false
        const from = item.mapToItem(null, item.width / 2, item.height / 2)
        let best = null
        let bestScore = Infinity
        for (const forward of [true, false]) {
            let next = item
            for (let i = 0; i < 60; ++i) {
                next = next.nextItemInFocusChain(forward)
                if (!next || next === item)
                    break
                const to = next.mapToItem(null, next.width / 2, next.height / 2)
                const along = (to.x - from.x) * dx + (to.y - from.y) * dy
                const across = Math.abs((to.x - from.x) * dy) + Math.abs((to.y - from.y) * dx)
                if (along <= 4 || across > along * 2)
                    continue
                const score = along + 2 * across
                if (score < bestScore) {
                    best = next
                    bestScore = score
                }
            }
        }
        if (best)
            best.forceActiveFocus(Qt.TabFocusReason)
        return best !== null
    }

    // Scrolls the nearest view around the item with the keyboard's focus so that it shows; a
    // list that pages asks for more as the focus nears its end, as it does when scrolled.
    function revealFocus(item) {
        if (!item)
            return
        for (let view = item.parent; view; view = view.parent) {
            if (view.contentY === undefined || view.flickableDirection === undefined)
                continue
            if (view.contentHeight <= view.height)
                continue
            const place = item.mapToItem(view.contentItem, 0, 0, item.width, item.height)
            const top = view.originY - view.topMargin
            const bottom = view.originY + view.contentHeight + view.bottomMargin - view.height
            let y = view.contentY
            if (place.y < y)
                y = place.y - 8
            else if (place.y + place.height > y + view.height)
                y = place.y + place.height - view.height + 8
            view.contentY = Math.max(top, Math.min(bottom, y))
            return
        }
    }

    // The parts given that are not empty, one after the other: what a screen reader says of a card.
    function spoken(first, second, third, fourth) {
        const parts = []
        for (const part of [first, second, third, fourth]) {
            if (part !== undefined && part !== "")
                parts.push(part)
        }
        return parts.join(", ")
    }

    // Has a screen reader say `text` (a page loaded, a failure, a message come in).
    function announce(text) {
        try {
            if (announcer)
                announcer.say(text)
        } catch (e) {
            // The window is going, and its announcer with it.
        }
    }

    function showSnackBar(text) {
        if (snackBar)
            snackBar.show(text)
    }

    // options: btnOk (function), btnOkText, btnCancelText, buttonCancel, error, success,
    // warning, widget (a Component), title (what a screen reader calls a dialog without text).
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
    // Where the keyboard's focus was when each page above the shell was opened.
    property var _focusTrail: []
    // The page sheets open now, the last opened last.
    property var _sheets: []

    function _restoreFocus(item) {
        try {
            if (item && item.visible)
                item.forceActiveFocus()
        } catch (e) {
            // The item went with its page.
        }
    }

    // A popup of a page's own (not opened here) is showing and holds the keyboard (a tool tip
    // that shows under the pointer holds nothing, and does not keep the back key from the page).
    function _popupShown() {
        const top = window && window.contentItem ? window.contentItem.parent : null
        if (!top)
            return false
        for (let i = 0; i < top.children.length; ++i) {
            const layer = top.children[i]
            if (layer === window.contentItem)
                continue
            for (let j = 0; j < layer.children.length; ++j) {
                const shown = layer.children[j]
                if (shown.visible && (shown.focus || shown.activeFocus))
                    return true
            }
        }
        return false
    }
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
        // The keyboard works in the dialog, not behind it.
        dialog.focus = true
        nameDialog(dialog)
        const list = Array.from(_dialogs)
        list.push(dialog)
        _dialogs = list
        // The keyboard's focus goes back where it was when the dialog closes.
        const focused = window.activeFocusItem
        dialog.closed.connect(function () {
            _restoreFocus(focused)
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
