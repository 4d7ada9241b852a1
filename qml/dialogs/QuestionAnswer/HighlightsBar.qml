import QtQuick 2.12
import "../../singletons"

// The answer editor's highlights: one bar per highlight beside the lines it covers, in
// its zelbi's colour; hovering a bar names its zelbi.
Item {
    id: bar

    property alias model: repeater.model
    property Item textEdit: null
    readonly property int __barWidth: Units.dp(6)

    height: textEdit ? textEdit.height : 0

    Repeater {
        id: repeater
        delegate: Rectangle {
            readonly property rect __first: bar.textEdit ? bar.textEdit.positionToRectangle(model.start) : Qt.rect(0, 0, 0, 0)
            readonly property rect __last: bar.textEdit ? bar.textEdit.positionToRectangle(model.start + model.length) : Qt.rect(0, 0, 0, 0)
            x: Units.dp(2) + (index % Math.max(1, Math.floor(bar.width / (bar.__barWidth + Units.dp(2))))) * (bar.__barWidth + Units.dp(2))
            y: __first.y
            width: bar.__barWidth
            height: Math.max(__last.y + __last.height - __first.y, Units.dp(4))
            radius: width / 2
            color: model.color

            MouseArea {
                id: hover
                anchors.fill: parent
                hoverEnabled: true
            }

            Rectangle {
                visible: hover.containsMouse
                x: parent.width + Units.dp(2)
                width: tip.implicitWidth + Units.dp(8)
                height: tip.implicitHeight + Units.dp(4)
                color: ApplicationStyle.main_color
                z: 10
                Text {
                    id: tip
                    anchors.centerIn: parent
                    text: model.title === undefined ? "" : model.title
                    textFormat: Text.PlainText
                    color: ApplicationStyle.dialog_text_color_alternative
                    font.pixelSize: ApplicationStyle.label_font_size
                }
            }
        }
    }
}
