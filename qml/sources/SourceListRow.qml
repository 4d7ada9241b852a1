import QtQuick 2.12
import "../singletons"

// One row of the sources list: icon, title, author and time, share coded, delete button.
Rectangle {
    id: row

    property int sourceId: -1
    property string title: ""
    property string icon: ""
    property string author: ""
    property var timestamp
    property int percentageCoded: 0
    property bool showPercentage: true
    property bool selected: false
    readonly property string byLine: qsTr("By: %1 on %2")
            .arg(author === "" ? qsTr("(Unknown)") : author)
            .arg(Qt.formatDateTime(timestamp, "dd.MM.yyyy HH:mm"))

    signal chosen()
    signal removeRequested()

    height: Units.dp(52)
    color: selected ? ApplicationStyle.listview_highlight_color
                    : (hover.containsMouse ? ApplicationStyle.not_selected_tab : "transparent")

    MouseArea {
        id: hover
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.chosen()
    }

    Image {
        id: iconImage
        anchors.left: parent.left
        anchors.leftMargin: Units.dp(6)
        anchors.verticalCenter: parent.verticalCenter
        width: Units.dp(36)
        height: width
        source: "qrc:///qml/images/" + (row.icon === "" ? "md_generic" : row.icon) + ".png"
        fillMode: Image.PreserveAspectFit
    }

    Column {
        anchors.left: iconImage.right
        anchors.leftMargin: Units.dp(8)
        anchors.right: percentage.left
        anchors.rightMargin: Units.dp(6)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Units.dp(2)

        Text {
            width: parent.width
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: ApplicationStyle.default_text_color
            font.pixelSize: Units.dp(15)
            font.bold: true
        }
        Text {
            width: parent.width
            text: row.byLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: ApplicationStyle.dialog_text_color_alternative
            font.pixelSize: Units.dp(11)
        }
    }

    Text {
        id: percentage
        anchors.right: removeButton.left
        anchors.rightMargin: Units.dp(6)
        anchors.verticalCenter: parent.verticalCenter
        visible: row.showPercentage
        width: visible ? implicitWidth : 0
        text: row.percentageCoded + "%"
        textFormat: Text.PlainText
        color: ApplicationStyle.link_color
        font.pixelSize: Units.dp(13)
    }

    IconButton {
        id: removeButton
        anchors.right: parent.right
        anchors.rightMargin: Units.dp(4)
        anchors.verticalCenter: parent.verticalCenter
        glyph: "\u2715"
        tooltip: qsTr("Delete this source.")
        onClicked: row.removeRequested()
    }
}
