import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "../common"
import "../singletons"

// The panel of both generation dialogs: a title, "Progress:" with a bar that moves to each
// reported percentage, the current line and "Cancel".
DialogInnerBackground {
    id: panel

    property string title
    property int percent: 0
    property string status: ""
    readonly property alias shownValue: bar.value

    signal cancelClicked()

    width: Units.dp(420)
    height: column.implicitHeight + Units.dp(40)
    anchors.centerIn: parent

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: Units.dp(20)
        spacing: Units.dp(12)

        Text {
            objectName: "title"
            text: panel.title
            color: "orange"
            font.pixelSize: Units.dp(20)
        }
        Text {
            text: qsTr("Progress:")
            color: "white"
            font.pixelSize: Units.dp(14)
        }
        ProgressBar {
            id: bar
            objectName: "progressBar"
            width: parent.width
            minimumValue: 0
            maximumValue: 100
            value: panel.percent
            Behavior on value {
                NumberAnimation { duration: 500; easing.type: Easing.Linear }
            }
        }
        Text {
            objectName: "statusLine"
            text: panel.status
            color: "white"
            font.pixelSize: Units.dp(14)
        }
        OrangeButton {
            objectName: "cancelButton"
            anchors.right: parent.right
            text: qsTr("Cancel")
            onClicked: panel.cancelClicked()
        }
    }
}
