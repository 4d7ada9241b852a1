import QtQuick 2.12
import "../singletons"
import "IntroSteps.js" as IntroSteps

// The introduction: the main window's picture with an overlay marking one part of it per
// step, and a row to move between the nine steps. "Close" ends it for good; the host then
// clears the per-user setting that shows it at start.
Rectangle {
    id: slider

    property var dialogBase: null
    readonly property int stepCount: IntroSteps.steps.length
    // 0-based index of the shown step.
    property int currentStep: 0
    readonly property var step: IntroSteps.steps[currentStep]
    property string shownOverlay: step.image

    anchors.fill: parent
    color: "black"
    opacity: 0

    Component.onCompleted: opacity = 1
    Behavior on opacity {
        NumberAnimation { duration: 200 }
    }

    function goTo(index) {
        currentStep = Math.max(0, Math.min(stepCount - 1, index))
    }

    function close() {
        opacity = 0
        closeDelay.start()
    }

    onCurrentStepChanged: overlaySwap.restart()

    Timer {
        id: closeDelay
        interval: 200
        onTriggered: {
            if (slider.dialogBase)
                slider.dialogBase.close()
        }
    }

    SequentialAnimation {
        id: overlaySwap
        NumberAnimation { target: overlay; property: "opacity"; to: 0; duration: 100 }
        ScriptAction { script: slider.shownOverlay = slider.step.image }
        NumberAnimation { target: overlay; property: "opacity"; to: 1; duration: 100 }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel.accepted = true
    }

    Text {
        id: title
        anchors.top: parent.top
        anchors.topMargin: Units.dp(20)
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Introduction")
        font.pixelSize: Units.dp(29)
        color: "orange"
    }

    IntroSliderStepIndicator {
        objectName: "closeButton"
        anchors.verticalCenter: title.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: Units.dp(20)
        width: Units.dp(80)
        label: qsTr("Close")
        // The only way out: it stands out from the black page as the steps' dark blue does not.
        textColor: ApplicationStyle.link_color
        onClicked: slider.close()
    }

    Item {
        id: pictureArea
        anchors.top: title.bottom
        anchors.topMargin: Units.dp(12)
        anchors.bottom: stepText.top
        anchors.bottomMargin: Units.dp(12)
        anchors.left: parent.left
        anchors.right: parent.right

        Image {
            id: base
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            source: "../images/slides/main.png"
        }
        Image {
            id: overlay
            objectName: "overlay"
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            source: "../images/" + slider.shownOverlay
        }
    }

    IntroSliderStep {
        id: stepText
        objectName: "stepText"
        anchors.bottom: indicators.top
        anchors.bottomMargin: Units.dp(12)
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width
        heading: qsTr(slider.step.heading)
        description: qsTr(slider.step.description)
    }

    Row {
        id: indicators
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Units.dp(20)
        anchors.horizontalCenter: parent.horizontalCenter

        IntroSliderStepIndicator {
            objectName: "previousButton"
            label: "<<"
            onClicked: slider.goTo(slider.currentStep - 1)
        }
        Repeater {
            model: slider.stepCount
            IntroSliderStepIndicator {
                objectName: "stepButton" + (index + 1)
                label: index + 1
                current: slider.currentStep === index
                onClicked: slider.goTo(index)
            }
        }
        IntroSliderStepIndicator {
            objectName: "nextButton"
            label: ">>"
            onClicked: slider.goTo(slider.currentStep + 1)
        }
    }
}
