import QtQuick 2.12
import "../singletons"

// The heading and description of the current step. A new step fades the texts out over
// 100 ms, swaps them and fades them in again.
Item {
    id: stepText

    property string heading
    property string description
    property string shownHeading: heading
    property string shownDescription: description

    implicitHeight: headingText.implicitHeight + Units.dp(8) + descriptionText.height

    onHeadingChanged: swap.restart()
    onDescriptionChanged: swap.restart()

    SequentialAnimation {
        id: swap
        NumberAnimation { target: stepText; property: "opacity"; to: 0; duration: 100 }
        ScriptAction {
            script: {
                stepText.shownHeading = stepText.heading
                stepText.shownDescription = stepText.description
            }
        }
        NumberAnimation { target: stepText; property: "opacity"; to: 1; duration: 100 }
    }

    Text {
        id: headingText
        objectName: "heading"
        anchors.horizontalCenter: parent.horizontalCenter
        text: stepText.shownHeading
        font.pixelSize: Units.dp(20)
        font.bold: true
        color: "white"
    }

    Text {
        id: descriptionText
        objectName: "description"
        anchors.top: headingText.bottom
        anchors.topMargin: Units.dp(8)
        anchors.horizontalCenter: parent.horizontalCenter
        horizontalAlignment: Text.AlignHCenter
        text: stepText.shownDescription
        font.pixelSize: Units.dp(16)
        color: "white"
        height: fontMetrics.height * 3.1
    }

    FontMetrics {
        id: fontMetrics
        font: descriptionText.font
    }
}
