import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import Velkaro 1.4
import "../singletons"

// The four further criteria of the search, joined by AND or OR.
ColumnLayout {
    id: block

    readonly property int rowCount: 4
    property bool isAndOperator: true
    property var properties: []
    property var valueLists: ({ authors: [], zelbis: [], groups: [] })

    // A criterion was changed by the user.
    signal edited()

    spacing: Units.dp(4)

    function row(index) {
        return rows.itemAt(index)
    }

    function serialise() {
        var criteria = []
        for (var i = 0; i < rows.count; ++i) {
            var criterion = rows.itemAt(i).serialise()
            if (criterion)
                criteria.push(criterion)
        }
        return criteria
    }

    // Rows beyond the criteria given are cleared.
    function restore(criteria, isAnd) {
        for (var i = 0; i < rows.count; ++i)
            rows.itemAt(i).restore(criteria && i < criteria.length ? criteria[i] : null)
        isAndOperator = isAnd !== false
    }

    function clear() {
        for (var i = 0; i < rows.count; ++i)
            rows.itemAt(i).clear()
    }

    function refreshProperties() {
        var entries = [{ text: "-", kind: "none", keyId: 0 },
                       { text: qsTr("Author"), kind: "author", keyId: 0 },
                       { text: qsTr("Zelbi"), kind: "zelbi", keyId: 0 },
                       { text: qsTr("Group"), kind: "group", keyId: 0 }]
        var keys = keyModel.getAllItems()
        for (var i = 0; i < keys.length; ++i)
            entries.push({ text: String(keys[i].key), kind: "property", keyId: keys[i].keyId })
        properties = entries
        __refreshRows()
    }

    function refreshValues(groupsOnly) {
        var lists = {
            authors: valueLists.authors,
            zelbis: valueLists.zelbis,
            groups: bzxFile.groups().map(function (group) {
                var level = group.groupId !== undefined ? group.groupId : group.level
                var title = group.title !== undefined ? group.title : group.levelDescription
                return { text: level + ": " + title, value: level }
            })
        }
        if (!groupsOnly) {
            lists.authors = bzxFile.answerAuthors().filter(function (author) {
                return author !== ""
            }).map(function (author) {
                return { text: author, value: author }
            })
            lists.zelbis = bzxFile.zelbis().map(function (zelbi) {
                var title = zelbi.title === undefined || zelbi.title === "" ? qsTr("Untitled") : zelbi.title
                return { text: "#" + zelbi.zelbiId + ": " + title, value: zelbi.zelbiId }
            })
        }
        valueLists = lists
        __refreshRows()
    }

    function __refreshRows() {
        for (var i = 0; i < rows.count; ++i)
            rows.itemAt(i).refresh()
    }

    RowLayout {
        Layout.fillWidth: true

        Label {
            text: qsTr("Other Criteria")
            color: ApplicationStyle.default_text_color
            Layout.fillWidth: true
        }

        Text {
            id: operatorLabel
            objectName: "criteriaOperator"
            text: block.isAndOperator ? qsTr("AND") : qsTr("OR")
            color: ApplicationStyle.link_color
            font.bold: true

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    block.isAndOperator = !block.isAndOperator
                    block.edited()
                }
            }
        }

        Button {
            text: qsTr("Clear Criteria")
            onClicked: {
                block.clear()
                block.edited()
            }
        }
    }

    Repeater {
        id: rows
        model: block.rowCount

        CriteriaRow {
            Layout.fillWidth: true
            properties: block.properties
            valueLists: block.valueLists
            onEdited: block.edited()
        }
    }

    Connections {
        target: CentralManager
        function onNotifySourcesChanged() { block.refreshValues(false) }
        function onNotifyZelbisChanged() { block.refreshValues(false) }
        function onNotifyGroupsChanged() { block.refreshValues(true) }
    }

    Connections {
        target: bzxFile.getGroupModel()
        ignoreUnknownSignals: true
        function onModelUpdated() { block.refreshValues(true) }
    }

    // The keys by name; any change of them refreshes the property combos.
    MetadataKeyModel {
        id: keyModel
        sortType: MetadataKeyModel.SortAlphaNumericAscending
        onRowsInserted: Qt.callLater(block.refreshProperties)
        onRowsRemoved: Qt.callLater(block.refreshProperties)
        onDataChanged: Qt.callLater(block.refreshProperties)
        onModelReset: Qt.callLater(block.refreshProperties)
    }

    Connections {
        target: bzxFile
        function onIsOpenedChanged() {
            block.refreshProperties()
            block.refreshValues(false)
        }
    }

    Component.onCompleted: {
        refreshProperties()
        refreshValues(false)
    }
}
