import QtQuick
import Tovrel.Core

// Has a screen reader say a page's list loading, its end and its failure (LoadAnnouncement):
// `busy` while it loads, `doneText` what the page shows once it has come.
LoadAnnouncement {
    onSpoken: (text) => Tool.announce(text)
}
