import QtQuick 2.12
import Velkaro 1.4
import "../singletons"

// The off-screen canvas of a report picture: 2000 × 2000 units scaled by 3, holding the
// canvas's own level-0 circle delegate per top-level zelbi of the model, given its row,
// the picture's scale, counts and forced automatic positions. The circle document is
// loaded by name; while it is missing the surface still draws its background and is
// grabbed as it is.
Item {
    id: surface

    property var model: null
    property bool showCounts: false
    property bool forceAutoArrange: false
    property string delegateDocument: "canvas/CircleZelbiLevel0Delegate.qml"
    property url folder: Qt.resolvedUrl("../")
    // Every delegate has finished loading (or failed to).
    readonly property bool ready: repeater.count === (model ? model.count : 0) && __pending === 0
    readonly property int count: repeater.count
    property int __pending: 0

    // The circle drawn for the model's row, or null.
    function circleAt(row) {
        var loader = repeater.itemAt(row)
        return loader && loader.item ? loader.item.circle : null
    }

    width: 2000
    height: 2000
    scale: 3
    transformOrigin: Item.TopLeft

    Rectangle {
        anchors.fill: parent
        color: ApplicationStyle.canvas_background_color
    }

    Repeater {
        id: repeater
        model: surface.model
        delegate: Loader {
            id: circle
            property int row: index
            x: 20
            y: 20
            width: 1960
            height: 1960
            asynchronous: false
            Component.onCompleted: {
                surface.__pending += 1
                setSource(surface.folder + surface.delegateDocument, {
                    dataSource: model,
                    canvasBaseScale: 1.6,
                    showNumberOfCodings: Qt.binding(function () { return surface.showCounts }),
                    forceAutoPosition: Qt.binding(function () { return surface.forceAutoArrange }),
                    row: Qt.binding(function () { return circle.row }),
                    rowCount: Qt.binding(function () { return repeater.count })
                })
            }
            onStatusChanged: {
                if (status === Loader.Ready || status === Loader.Error) {
                    if (status === Loader.Error && row === 0)
                        console.warn("Report canvas circles not available, drawing the bare canvas:",
                                     surface.delegateDocument)
                    surface.__pending -= 1
                }
            }
        }
    }
}
