import QtQuick 2.12
import QtQml 2.14
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "../singletons"

// The line under the canvas (and at the bottom of the query screen): the zelbi name
// filter, the zoom of the circle canvas, the coded share of the sources, and the
// passing messages of the program.
Rectangle {
    id: statusBar

    // The query screen shows its totals here, and has neither filter nor zoom.
    property bool queryMode: false
    property string permanentText: ""
    readonly property alias zoom: zoomSlider.value
    readonly property alias nameFilter: nameField
    readonly property alias nameFilterButton: searchButton
    readonly property alias zoomSlider: zoomSlider
    readonly property string temporaryMessage: __message
    readonly property string figures: queryMode ? "" : qsTr("Source Coded: %1% (%2% total)")
                                                        .arg(__sourcePercentage).arg(__globalPercentage)

    property var __sourceModel: bzxFile.getSourceModel()
    property int __sourcePercentage: 0
    property int __globalPercentage: __sourceModel ? __sourceModel.globalPercentageCoded : 0
    property string __message: ""
    // The name filter gives way to the right-hand side when the canvas column is narrow:
    // first its button (the field filters as it is typed), then the field itself.
    readonly property real __leftRoom: width - rightRow.width - Units.dp(22)
                                       - (permanentLabel.visible ? permanentLabel.implicitWidth + leftRow.spacing : 0)
    readonly property bool __filterShown: !queryMode && !CentralManager.showingOverlapOrHierarchy

    // Shows a message for timeout ms; 0 keeps it until it is dismissed.
    function showMessage(message, timeout) {
        __message = message
        messageTimer.stop()
        if (timeout > 0) {
            messageTimer.interval = timeout
            messageTimer.start()
        }
    }

    // Hides the message only when it is the one shown: a later message stays.
    function dismissMessage(message) {
        if (message !== __message)
            return
        messageTimer.stop()
        __message = ""
    }

    function refreshSourcePercentage() {
        var model = __sourceModel
        var id = CentralManager.currentSourceId
        var percentage = 0
        for (var i = 0; model && id > 0 && i < model.count; ++i) {
            if (model.get(i, "sourceId") === id) {
                var value = model.get(i, "sourcePercentageCoded")
                percentage = value === undefined || value === null ? 0 : value
                break
            }
        }
        __sourcePercentage = percentage
    }

    implicitHeight: queryMode ? Units.dp(33) : Units.dp(34)
    color: ApplicationStyle.bar_background_color

    Timer {
        id: messageTimer
        onTriggered: statusBar.__message = ""
    }

    Row {
        id: leftRow
        anchors.left: parent.left
        anchors.leftMargin: Units.dp(6)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Units.dp(6)

        Text {
            id: permanentLabel
            anchors.verticalCenter: parent.verticalCenter
            text: statusBar.permanentText
            visible: text !== ""
            textFormat: Text.PlainText
            color: ApplicationStyle.default_text_color
            font.pixelSize: ApplicationStyle.label_font_size
        }

        TextField {
            id: nameField
            anchors.verticalCenter: parent.verticalCenter
            width: Units.dp(120)
            visible: statusBar.__filterShown && width <= statusBar.__leftRoom
            placeholderText: qsTr("Zelbi name")
            onTextChanged: bzxFile.filterZelbisByName(text)
        }

        Button {
            id: searchButton
            anchors.verticalCenter: parent.verticalCenter
            visible: nameField.visible
                     && nameField.width + leftRow.spacing + implicitWidth <= statusBar.__leftRoom
            text: qsTr("Search Zelbis by Name")
            onClicked: bzxFile.filterZelbisByName(nameField.text)
        }
    }

    // The passing message sits between the two sides and gives way to neither.
    Text {
        anchors.left: leftRow.right
        anchors.right: rightRow.left
        anchors.margins: Units.dp(10)
        anchors.verticalCenter: parent.verticalCenter
        text: statusBar.__message
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: ApplicationStyle.default_text_color
        font.pixelSize: ApplicationStyle.label_font_size
    }

    Row {
        id: rightRow
        anchors.right: parent.right
        anchors.rightMargin: Units.dp(6)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Units.dp(6)

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: zoomSlider.visible
            text: qsTr("Zoom:")
            color: ApplicationStyle.default_text_color
            font.pixelSize: ApplicationStyle.label_font_size
        }

        Slider {
            id: zoomSlider
            anchors.verticalCenter: parent.verticalCenter
            width: Units.dp(80)
            minimumValue: 1.0
            maximumValue: 2.5
            value: 1.0
            visible: !statusBar.queryMode && !CentralManager.showAsTreeView && !CentralManager.showingOverlapOrHierarchy
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: statusBar.figures
            color: ApplicationStyle.default_text_color
            font.pixelSize: ApplicationStyle.label_font_size
        }
    }

    Binding {
        target: CentralManager
        property: "canvasZoom"
        value: zoomSlider.value
        when: !statusBar.queryMode
        restoreMode: Binding.RestoreNone
    }

    Connections {
        target: CentralManager
        function onShowStatusMessage(message, timeout) { statusBar.showMessage(message, timeout) }
        function onDismissStatusMessage(message) { statusBar.dismissMessage(message) }
        function onCurrentSourceIdChanged() { statusBar.refreshSourcePercentage() }
        function onNotifyHighlightsChanged() { statusBar.refreshSourcePercentage() }
        function onNotifySourcesChanged() { statusBar.refreshSourcePercentage() }
        function onHasFileOpenChanged() { statusBar.__sourceModel = bzxFile.getSourceModel() }
    }

    Connections {
        target: statusBar.__sourceModel
        ignoreUnknownSignals: true
        function onGlobalPercentageCodedChanged() { statusBar.refreshSourcePercentage() }
        function onModelUpdated() { statusBar.refreshSourcePercentage() }
    }

    Component.onCompleted: refreshSourcePercentage()
}
