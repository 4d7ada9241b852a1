import QtQuick 2.12
import QtQuick.Window 2.12
import "../singletons"
import "../views/CodingCount.js" as CodingCount

// One zelbi drawn as a circle: its colour as a gradient, a ring when it has children, its
// title and, when asked for, its coding count. Levels 0 to 2 share this drawing; the
// trackers find circles by `type` and `level`.
Rectangle {
    id: circle

    // The zelbi's model row: zelbiId, title, description, color, x, y, parentZelbiId,
    // visible, highlightsCount, scale, hasChildren.
    property var dataSource: null
    property int level: 0
    // "zelbi" for the circles the trackers look for.
    property string type: "zelbi"
    readonly property real scaledR: Units.dp(25)

    readonly property int zelbiId: __role("zelbiId", -1)
    readonly property int parentZelbiId: __role("parentZelbiId", -1)
    readonly property string zelbiTitle: __role("title", "")
    readonly property string title: zelbiTitle === "" ? "Untitled" : zelbiTitle
    readonly property string description: __role("description", "")
    readonly property color zelbiColor: {
        var c = __role("color", "")
        return c === "" || Qt.colorEqual(c, "transparent") ? "#ffffff" : c
    }
    readonly property bool hasChildren: __role("hasChildren", false)
    readonly property int ownCount: __role("highlightsCount", 0)

    property real canvasX: __role("x", 0)
    property real canvasY: __role("y", 0)
    property real canvasXAuto: 0
    property real canvasYAuto: 0
    property bool forceAutoPosition: false
    property bool manualPosition: false
    property bool isDragging: false
    property bool hovered: false
    property bool expanded: false
    // Drawn as a possible drop target.
    property bool greyed: false
    // Title and count stand out: hovered, or a top-level circle.
    readonly property bool highlighted: hovered || level === 0
    property bool showNumberOfCodings: CentralManager.showNumberOfCodingsInZelbis
    property int totalCount: ownCount
    readonly property string codingText: CodingCount.text(ownCount, totalCount)
    property bool showContextMenu: false
    // Set by the drop tracker when a drop took (or refused) this circle, so the release
    // that follows leaves it alone.
    property bool dropped: false
    // The ring of this circle's children, when it has one.
    property Item childPath: null

    // The zelbi model's scale of the circle with the most codings.
    readonly property real largestScale: 1.5
    property color __fill: greyed ? "grey" : zelbiColor
    property bool __made: false
    readonly property real __border: Units.dp(2)

    function __role(name, fallback) {
        if (!dataSource)
            return fallback
        var value = dataSource[name]
        return value === undefined || value === null ? fallback : value
    }

    // Own highlights plus those of the children and grandchildren.
    function refreshCount() {
        if (!showNumberOfCodings || zelbiId <= 0) {
            totalCount = ownCount
            return
        }
        totalCount = Math.max(CodingCount.total(bzxFile, zelbiId), ownCount)
    }

    width: scaledR * 2
    height: scaledR * 2
    radius: width / 2
    // The disc below draws the zelbi.
    color: "transparent"
    scale: __role("scale", 1.0)
    z: hovered ? 4 : 0

    Behavior on scale {
        enabled: CentralManager.animationsOn
        NumberAnimation { duration: 200 }
    }
    Behavior on __fill {
        enabled: CentralManager.animationsOn
        ColorAnimation { duration: 200 }
    }

    // The totals of every circle follow the store's counts (CentralManager tells them when
    // they were read again), not the circles: a child's circle may not be made yet. While
    // the circle is made its first id and count arrive one by one; the total is read once,
    // when it is complete.
    onOwnCountChanged: if (__made) refreshCount()
    onShowNumberOfCodingsChanged: if (__made) refreshCount()
    onZelbiIdChanged: if (__made) refreshCount()
    Component.onCompleted: {
        __made = true
        refreshCount()
    }

    Connections {
        target: CentralManager
        function onNotifyZelbiUpdated() { circle.refreshCount() }
        function onNotifyHighlightsCountChanged() { circle.refreshCount() }
    }

    // The disc, drawn once into a texture of its own and shown as one quad. Drawn as
    // shapes, its rounded gradient, border and rings are thousands of vertices that every
    // frame of a canvas of a hundred circles sent through again. The texture is as large as
    // the circle at its largest scale, so a grown circle stays sharp; the labels stay out
    // of it, as they may reach beyond the disc. Under a hidden parent, as in the report's
    // off-screen pictures, no layer is drawn: there the shapes are. Neither is one under the
    // software scene graph, which paints a rounded rectangle directly: a layer there
    // only adds a texture that each frame's dirty regions and paints go through again.
    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        border.width: circle.__border
        border.color: Qt.darker(circle.__fill, 2)
        gradient: Gradient {
            GradientStop { position: 0.0; color: circle.__fill }
            GradientStop { position: 1.0; color: Qt.darker(circle.__fill, 1.5) }
        }
        layer.enabled: visible && GraphicsInfo.api !== GraphicsInfo.Software
        layer.smooth: true
        layer.textureSize: Qt.size(width * circle.largestScale * Screen.devicePixelRatio,
                                   height * circle.largestScale * Screen.devicePixelRatio)

        // The ring that tells a circle has children.
        Rectangle {
            id: childrenRing
            visible: circle.hasChildren
            anchors.fill: parent
            anchors.margins: circle.__border * 1.5
            radius: width / 2
            color: "transparent"
            border.width: Units.dp(0.6)
            border.color: Qt.darker(circle.__fill, 1.7)

            Rectangle {
                anchors.fill: parent
                anchors.margins: Units.dp(2)
                radius: width / 2
                color: "transparent"
                border.width: Units.dp(3)
                border.color: "white"
                opacity: circle.level === 0 ? 0.5 : 0.7
            }
        }
    }

    CircleLabel {
        id: titleLabel
        anchors.centerIn: parent
        anchors.verticalCenterOffset: circle.showNumberOfCodings ? -height / 3 : 0
        text: circle.title
        highlighted: circle.highlighted
    }

    CircleLabel {
        visible: circle.showNumberOfCodings
        anchors.top: titleLabel.bottom
        anchors.topMargin: Units.dp(2)
        anchors.horizontalCenter: parent.horizontalCenter
        text: circle.codingText
        highlighted: circle.highlighted
    }
}
