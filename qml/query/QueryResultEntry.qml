import QtQuick 2.12
import "../singletons"
import "QueryResults.js" as Results

// One zelbi of a result: a circle sized by its count, its title and the count.
Item {
    id: entry

    property var zelbi
    property int count: 0
    property int largest: 0
    property bool chosen: false
    readonly property real diameter: Results.circleDiameter(count, largest, Units.dp(40))

    signal clicked()

    height: Units.dp(44)

    Rectangle {
        id: circle
        objectName: "circle"
        width: entry.diameter
        height: width
        radius: width / 2
        x: (Units.dp(40) - width) / 2
        anchors.verticalCenter: parent.verticalCenter
        color: entry.zelbi ? entry.zelbi.color : "grey"
    }

    Text {
        objectName: "title"
        anchors.left: parent.left
        anchors.leftMargin: Units.dp(48)
        anchors.right: countText.left
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: entry.zelbi && entry.zelbi.title !== "" ? entry.zelbi.title : qsTr("untitled")
        color: ApplicationStyle.source_text_color
        font.pointSize: 20
        font.underline: entry.chosen
    }

    Text {
        id: countText
        objectName: "count"
        anchors.right: parent.right
        anchors.rightMargin: Units.dp(8)
        anchors.verticalCenter: parent.verticalCenter
        text: entry.count
        color: ApplicationStyle.source_text_color
        font.pointSize: 20
        font.underline: entry.chosen
    }

    MouseArea {
        anchors.fill: parent
        onClicked: entry.clicked()
    }
}
