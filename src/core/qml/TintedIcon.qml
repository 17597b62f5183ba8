import QtQuick
import Tovrel.Core

// One of the program's own pictures in one colour.
Image {
    property string name
    property color color: "black"
    property real size: 24
    width: size
    height: size
    sourceSize.width: Math.round(size * 2)
    sourceSize.height: Math.round(size * 2)
    fillMode: Image.PreserveAspectFit
    source: ToolCore.tintedSource(name, color)
    smooth: true
}
