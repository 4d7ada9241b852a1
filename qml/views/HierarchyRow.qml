import QtQuick 2.12
import "../singletons"
import "../canvas"

// One zelbi of the hierarchy view: a circle on the column's line, pushed to the right with
// a branch of its own when it is a grandchild, and the arrow when it is the picked one.
Item {
    id: row

    // The hierarchy model's row: the zelbi's roles and its `level`.
    property var dataSource: null
    property bool first: false
    property bool last: false
    property bool picked: false
    property bool greyed: false
    property alias circle: circle
    readonly property int zelbiId: circle.zelbiId

    readonly property real __gap: first ? 0 : Units.dp(40)
    readonly property real __shift: dataSource && dataSource.level === 2 ? Units.dp(60) : 0
    readonly property real __circleMiddle: __gap + circle.height * circle.scale / 2
    readonly property color lineColor: "#6D7F93"
    readonly property real lineWidth: Units.dp(3)

    width: circle.width + Units.dp(60)
    height: circle.height * circle.scale + __gap

    Rectangle {
        objectName: "verticalLine"
        x: (row.width - width) / 2
        width: row.lineWidth
        height: row.last ? row.__circleMiddle : row.height
        color: row.lineColor
    }

    Rectangle {
        objectName: "branch"
        visible: row.__shift > 0
        x: row.width / 2
        y: row.__circleMiddle - height / 2
        width: row.__shift
        height: row.lineWidth
        color: row.lineColor
    }

    // Level 0 for the drop tracker: every circle here is a target of its own, whatever
    // its depth in the hierarchy.
    CircleZelbiBase {
        id: circle
        dataSource: row.dataSource
        level: 0
        greyed: row.greyed
        x: (row.width - width) / 2 + row.__shift
        y: row.__circleMiddle - height / 2
    }

    Image {
        objectName: "pickedArrow"
        visible: row.picked
        source: "qrc:///qml/images/zelbi_arrow_left.png"
        width: Units.dp(28)
        height: Units.dp(28)
        sourceSize: Qt.size(width, height)
        opacity: 0.8
        x: circle.x + circle.width / 2 + circle.width * circle.scale / 2 + Units.dp(10)
        y: row.__circleMiddle - height / 2
    }
}
