pragma Singleton
import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "."

// Colours, sizes and the shared control styles of both themes. Every view takes its
// colours from here, so switching CentralManager.darkTheme recolours the whole interface.
QtObject {
    // Not "style": inside a style's Text that name is the Text's own style property.
    id: appStyle

    property bool dark: CentralManager.darkTheme

    readonly property color main_color: dark ? "#3d3a35" : "#dadada"
    readonly property color main_color_opaque: "#35353d"
    readonly property color border_color: "darkgrey"
    readonly property color canvas_background_color: dark ? "#0f1140" : "#dcdcff"
    readonly property color source_text_color: dark ? "#fefff5" : "#000000"
    readonly property color bar_background_color: dark ? "black" : "#dadada"
    readonly property color selected_tab: dark ? main_color : "#ffffff"
    readonly property color selected_tab_alternative: dark ? "black" : "#ffffff"
    readonly property color not_selected_tab: dark ? "#51515e" : "#e1e1ff"
    readonly property color not_selected_tab_alternative: dark ? "#1d1b19" : "#e1e1ff"
    readonly property color highlights_bar_color: dark ? "#070820" : "#d1d1d1ff"
    readonly property color memo_background_color: dark ? "#0a0c31" : "#e6e6ff"
    readonly property color default_text_color: dark ? "#facf6e" : "#130057"
    readonly property color dialog_text_color: default_text_color
    readonly property color dialog_text_color_alternative: dark ? "#fefff5" : "#151515"
    readonly property color source_background_color: dark ? "black" : "white"
    readonly property color listview_highlight_color: dark ? "#646464" : "#f0f0f0"
    readonly property color textfield_background_color: dark ? "#535361" : "#f0f0f0"
    readonly property color dialog_background_color: dark ? "#181a5f" : "#c8c8f0"
    readonly property color dialog_highlight_color: dark ? "#888888" : "#dddddd"
    // Hints in place of empty lists and in empty fields, readable on the canvas, dialog and
    // text field colours of either theme.
    readonly property color hint_text_color: dark ? "#bbbbbb" : "#4d4d66"
    readonly property color link_color: "#fc8f00"
    readonly property color orrange_button_color: "#fc8f00"

    readonly property real default_margin: Units.dp(10)
    readonly property real default_dialog_margin: Units.dp(20)
    readonly property real dialog_text_font_size_small: Units.dp(13)
    readonly property real dialog_text_font_size: Units.dp(16)
    readonly property real dialog_header_font_size: Units.dp(28)
    readonly property real label_font_size: Units.dp(13)
    readonly property real scroll_bar_size: isTouchDevice() ? Units.dp(36) : Units.dp(13)
    readonly property string source_text_font_family: "Lato"

    function isTouchDevice() {
        return typeof appHelper !== "undefined" && appHelper !== null && appHelper.isTouchEnabledDevice === true
    }

    property Component orangeButtonStyle: ButtonStyle {
        background: Item {
            implicitWidth: Units.dp(100)
            implicitHeight: Units.dp(32)
            BorderImage {
                anchors.fill: parent
                source: "qrc:///qml/images/button_dark_orange.png"
                border { left: 8; right: 8; top: 8; bottom: 8 }
                opacity: control.pressed ? 0.8 : (control.enabled ? 1.0 : 0.5)
            }
        }
        label: Text {
            text: control.text
            color: "white"
            font.pixelSize: Units.dp(16)
            font.family: "Lato"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    property Component whiteListButtonStyle: ButtonStyle {
        background: Rectangle {
            implicitWidth: Units.dp(100)
            implicitHeight: Units.dp(28)
            color: control.pressed ? "#e6e6e6" : "white"
            border.color: "#3c76b0"
            border.width: 1
            radius: Units.dp(3)
        }
        label: Text {
            text: control.text
            color: "#3c76b0"
            font.pixelSize: Units.dp(13)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    property Component lightButtonStyle: ButtonStyle {
        background: Rectangle {
            implicitWidth: Units.dp(100)
            implicitHeight: Units.dp(28)
            color: control.pressed ? appStyle.dialog_highlight_color : appStyle.textfield_background_color
            border.color: appStyle.border_color
            radius: Units.dp(3)
        }
        label: Text {
            text: control.text
            color: appStyle.dialog_text_color_alternative
            font.pixelSize: Units.dp(13)
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    property Component switchStyle: SwitchStyle {
        groove: Item {
            implicitWidth: Units.dp(50)
            implicitHeight: Units.dp(24)
            Image {
                anchors.fill: parent
                source: control.checked ? "qrc:///qml/images/switch_on.png" : "qrc:///qml/images/switch_off.png"
            }
        }
        handle: Item {
            implicitWidth: Units.dp(25)
            implicitHeight: Units.dp(24)
        }
    }

    property Component scrollViewStyle: ScrollViewStyle {
        transientScrollBars: false
        minimumHandleLength: Units.dp(50)
        incrementControl: Item {}
        decrementControl: Item {}
        handle: Rectangle {
            implicitWidth: appStyle.scroll_bar_size
            implicitHeight: appStyle.scroll_bar_size
            radius: width / 2
            color: appStyle.orrange_button_color
        }
        scrollBarBackground: Rectangle {
            implicitWidth: appStyle.scroll_bar_size
            implicitHeight: appStyle.scroll_bar_size
            color: "white"
            opacity: 0.6
            radius: width / 2
        }
        corner: Item {}
    }

    property Component plainScrollViewStyle: ScrollViewStyle {
        transientScrollBars: false
        handle: Item {}
        scrollBarBackground: Item {}
        incrementControl: Item {}
        decrementControl: Item {}
        corner: Item {}
    }

    property Component progressBarStyle: ProgressBarStyle {
        background: Rectangle {
            implicitWidth: Units.dp(200)
            implicitHeight: Units.dp(8)
            radius: height / 2
            color: "white"
            opacity: 0.8
        }
        progress: Rectangle {
            radius: height / 2
            color: appStyle.orrange_button_color
        }
    }

    property Component checkBoxStyle: CheckBoxStyle {
        indicator: Item {
            implicitWidth: Units.dp(18)
            implicitHeight: Units.dp(18)
            Image {
                anchors.fill: parent
                source: control.checked ? "qrc:///qml/images/tickbox_checked.png"
                                        : "qrc:///qml/images/tickbox_unchecked.png"
            }
        }
        // Named by the singleton: in a control's style, "style" is the control's own.
        label: Text {
            text: control.text
            color: ApplicationStyle.dialog_text_color
            font.pixelSize: ApplicationStyle.label_font_size
        }
    }

    // The entering page fades in while the leaving one fades out.
    property StackViewDelegate stackViewDelegate: StackViewDelegate {
        function transitionFinished(properties) {
            properties.exitItem.opacity = 1
        }
        pushTransition: StackViewTransition {
            PropertyAnimation { target: enterItem; property: "opacity"; from: 0; to: 1 }
            PropertyAnimation { target: exitItem; property: "opacity"; from: 1; to: 0 }
        }
    }
}
