import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import Velkaro 1.4
import "../singletons"
import "../search"

// The "Source Properties" page: the current source's title, icon and property values.
Rectangle {
    id: panel

    property int sourceId: CentralManager.currentSourceId
    property string sourceTitle: ""
    property string sourceIcon: "md_generic"
    // The source whose title the field holds: a source tab takes no focus, so the field
    // may still hold an unfinished edit of it when the current source changes.
    property int __shownSourceId: -1
    readonly property alias titleField: titleField
    readonly property alias iconButton: iconButton
    readonly property alias keyRows: keyRows
    readonly property alias keyModel: keyModel
    readonly property alias orderCombo: orderCombo

    color: ApplicationStyle.main_color

    // Leaving a source, by whatever route, stores what was typed for it first; a title
    // typed for the source still shown stays in the field while other sources change.
    function reloadSource() {
        var leaving = __shownSourceId !== sourceId
        if (leaving)
            storeTitle()
        var typing = !leaving && titleField.text !== sourceTitle
        var source = bzxFile.source(sourceId)
        __shownSourceId = sourceId
        sourceTitle = source.title === undefined ? "" : source.title
        sourceIcon = source.icon === undefined || source.icon === "" ? "md_generic" : source.icon
        if (!typing || !titleField.activeFocus)
            titleField.text = sourceTitle
    }

    // A blank title is refused: the stored one comes back.
    function storeTitle() {
        var title = titleField.text.trim()
        if (title === "" || title === sourceTitle || __shownSourceId <= 0) {
            titleField.text = sourceTitle
            return
        }
        // Stored once: leaving right after must not send it again.
        titleField.text = title
        sourceTitle = title
        undoManager.updateSourceTitle(__shownSourceId, title)
    }

    onSourceIdChanged: reloadSource()
    // Leaving the page by a tab, which takes no focus either, stores what was typed.
    onVisibleChanged: {
        if (!visible)
            storeTitle()
    }
    Component.onCompleted: reloadSource()

    Connections {
        target: bzxFile.getSourceModel()
        ignoreUnknownSignals: true
        function onModelUpdated(model) {
            if (model.sourceId === panel.sourceId)
                panel.reloadSource()
        }
        function onModelReset() { panel.reloadSource() }
        function onRowsInserted() { panel.reloadSource() }
        function onDataChanged() { panel.reloadSource() }
    }

    // A closing project takes what was typed for its source; the next project's source
    // of the same id must not get it.
    Connections {
        target: bzxFile
        function onAboutToClose() {
            panel.storeTitle()
            panel.__shownSourceId = -1
        }
    }

    Connections {
        target: CentralManager
        function onPromptDialogAccepted(value, data) {
            if (data && data.id === "__newMetadataValue" && value.trim() !== "")
                undoManager.addMetadataKeyAndValue(data.key, value.trim(), data.sourceId)
        }
    }

    MetadataKeyModel {
        id: keyModel
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ApplicationStyle.default_margin
        spacing: Units.dp(8)

        RowLayout {
            Layout.fillWidth: true
            spacing: Units.dp(8)

            Button {
                text: "\u2715"
                Layout.preferredWidth: Units.dp(26)
                onClicked: CentralManager.showMetadataPanel = false
            }

            SourceIconButton {
                id: iconButton
                icon: panel.sourceIcon
                onIconChosen: undoManager.updateSourceIcon(panel.sourceId, icon)
            }

            Text {
                Layout.fillWidth: true
                text: qsTr("Source Properties")
                color: ApplicationStyle.default_text_color
                font.pixelSize: ApplicationStyle.dialog_text_font_size
            }

            Button {
                text: qsTr("Properties Overview")
                onClicked: CentralManager.showMetadataOverviewPanel = true
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Label {
                text: qsTr("Title:")
                color: ApplicationStyle.default_text_color
            }

            TextField {
                id: titleField
                Layout.fillWidth: true
                onEditingFinished: panel.storeTitle()
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Label {
                text: qsTr("Order:")
                color: ApplicationStyle.default_text_color
            }

            PlainTextComboBox {
                id: orderCombo
                Layout.fillWidth: true
                model: keyModel.getSortTypesDropDown()
                textRole: "name"
                Accessible.description: qsTr("Change sort order of property keys.")
                onActivated: keyModel.sortType = model[index].value
            }
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            style: ApplicationStyle.scrollViewStyle

            Column {
                width: scroll.viewport.width
                spacing: Units.dp(25)

                Repeater {
                    id: keyRows
                    model: keyModel
                    MetadataKeyRow {
                        width: parent.width
                        keyId: model.keyId
                        key: model.key
                        multipleChoice: model.multipleChoice
                        sourceId: panel.sourceId
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Button {
                text: "+"
                tooltip: qsTr("Quickly add a new property.")
                onClicked: CentralManager.showInlineMetadataKeyValueEditor = 1
            }

            Item { Layout.fillWidth: true }

            Button {
                text: qsTr("Properties and Values Editor")
                onClicked: CentralManager.showMetadataEditor = true
            }
        }
    }
}
