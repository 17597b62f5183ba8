import QtQuick
import Tovrel.Core

// The placeholder of a book card: a shimmering cover and two shimmering lines of text.
Column {
    objectName: "loadingBook"
    spacing: 6
    padding: 5
    ShimmerCard { width: 130; height: 200; cardWidth: 130; cardHeight: 200; radius: 8 }
    ShimmerCard { width: 130; height: 15; cardWidth: 130; cardHeight: 15; radius: 4 }
    ShimmerCard { width: 130; height: 15; cardWidth: 130; cardHeight: 15; radius: 4 }
}
