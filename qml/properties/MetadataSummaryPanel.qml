import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import Velkaro 1.4
import "../singletons"

// The "Properties Overview" page: for every property how its values spread over all
// sources, or over the sources coded with the zelbis of zelbiIds while the hierarchy view
// shows it.
Rectangle {
    id: panel

    property var zelbiIds: []
    readonly property bool forZelbis: CentralManager.showMetadataForZelbi
    // One entry { keyId, key, rows } per key, in the key model's order.
    property var blocks: []
    readonly property alias blockRepeater: blockRepeater

    color: ApplicationStyle.main_color

    function reload() {
        var keys = keyModel.getAllItems()
        var result = []
        for (var i = 0; i < keys.length; ++i) {
            var keyId = keys[i].keyId
            var rows = forZelbis ? bzxFile.metadataOverviewForKeyAndZelbiId(keyId, zelbiIds)
                                 : bzxFile.metadataOverviewForKeyId(keyId)
            result.push({ keyId: keyId, key: keys[i].key, rows: rows })
        }
        blocks = result
    }

    function close() {
        CentralManager.showMetadataOverviewPanel = false
    }

    onVisibleChanged: {
        if (visible)
            reload()
    }
    onZelbiIdsChanged: reload()
    onForZelbisChanged: reload()
    Component.onCompleted: reload()

    Connections {
        target: CentralManager
        function onNotifyMetadataUpdated() { panel.__reloadIfVisible() }
    }

    // Keys come and go with their own signals: a visible page follows them too.
    MetadataKeyModel {
        id: keyModel
        onRowsInserted: panel.__reloadIfVisible()
        onRowsRemoved: panel.__reloadIfVisible()
        onModelReset: panel.__reloadIfVisible()
        onDataChanged: panel.__reloadIfVisible()
    }

    function __reloadIfVisible() {
        if (visible)
            Qt.callLater(reload)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ApplicationStyle.default_margin
        spacing: Units.dp(10)

        RowLayout {
            Layout.fillWidth: true

            Button {
                objectName: "closeButton"
                visible: !panel.forZelbis
                text: "\u2715"
                Layout.preferredWidth: Units.dp(26)
                onClicked: panel.close()
            }

            Text {
                Layout.fillWidth: true
                text: qsTr("Properties Overview")
                color: ApplicationStyle.default_text_color
                font.pixelSize: ApplicationStyle.dialog_text_font_size
            }

            Button {
                objectName: "closeOverviewButton"
                visible: !panel.forZelbis
                text: qsTr("Close Overview")
                onClicked: panel.close()
            }
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            style: ApplicationStyle.scrollViewStyle

            Column {
                width: scroll.viewport.width
                spacing: Units.dp(20)

                Repeater {
                    id: blockRepeater
                    model: panel.blocks
                    MetadataSummaryBlock {
                        width: parent.width
                        key: modelData.key
                        rows: modelData.rows
                    }
                }
            }
        }
    }
}
