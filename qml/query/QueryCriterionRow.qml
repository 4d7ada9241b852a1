import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"
import "QueryCriteria.js" as Criteria

// One criterion of a query: level strip, type, property, operator, value and junction,
// with buttons to remove this row or add one below it.
Item {
    id: row

    // What the panel loaded when the screen was shown: highlightAuthors, zelbiAuthors,
    // groups, sources, metadataKeys and metadataValues(keyId).
    property var lists: null
    property bool isLast: true
    property bool canRemove: false
    property bool canAdd: true

    property int level: 0
    property alias typeIndex: typeCombo.currentIndex
    readonly property var type: Criteria.types[typeIndex]
    readonly property var keys: lists ? lists.metadataKeys : []
    readonly property int keyId: type.code === "PR" && propertyCombo.currentIndex >= 0
                                 && propertyCombo.currentIndex < keys.length
                                 ? keys[propertyCombo.currentIndex].keyId : -1
    readonly property string propertyName: propertyCombo.currentText
    readonly property var choices: lists ? Criteria.valueChoices(type.code, lists, keyId) : []
    readonly property string operatorText: operatorCombo.currentText
    readonly property string junctionText: junctionCombo.currentText
    readonly property int choiceIndex: valueCombo.currentIndex
    readonly property string valueText: valueCombo.editable ? valueCombo.editText : valueCombo.currentText

    signal removeClicked()
    signal addClicked()

    height: Units.dp(30)

    function serialise() {
        return Criteria.serialise(row)
    }

    // Tests and the panel set a row's parts as a user would choose them.
    function choose(typeCode, value, operator) {
        for (var i = 0; i < Criteria.types.length; ++i) {
            if (Criteria.types[i].code === typeCode)
                typeCombo.currentIndex = i
        }
        if (operator !== undefined)
            operatorCombo.currentIndex = Math.max(0, Criteria.operatorsFor(typeCode).indexOf(operator))
        if (value === undefined)
            return
        if (valueCombo.editable) {
            valueCombo.editText = value
            return
        }
        for (var j = 0; j < choices.length; ++j) {
            if (String(choices[j].value) === String(value) || choices[j].text === String(value))
                valueCombo.currentIndex = j
        }
    }

    function chooseProperty(index) {
        propertyCombo.currentIndex = index
    }

    // The 2 dp strip shows the level; the area around it takes the click.
    MouseArea {
        id: levelStrip
        objectName: "levelStrip"
        width: Units.dp(8)
        height: parent.height
        x: row.level * Units.dp(10)
        onClicked: row.level = row.level === 0 ? 1 : 0

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Units.dp(2)
            height: parent.height
            color: row.level === 0 ? "orange" : "#4f9de8"
        }
    }

    Row {
        anchors.left: levelStrip.right
        anchors.leftMargin: Units.dp(6)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Units.dp(4)

        ComboBox {
            id: typeCombo
            objectName: "typeCombo"
            width: Units.dp(60)
            model: Criteria.types.map(function (type) { return type.code })
        }
        ComboBox {
            id: propertyCombo
            objectName: "propertyCombo"
            width: Units.dp(150)
            enabled: row.type.code === "PR"
            // An empty list would show as "0": an empty entry stands in until there are keys.
            model: row.type.code !== "PR" ? [row.type.text]
                   : row.keys.length > 0 ? row.keys.map(function (key) { return key.key }) : [""]

            ComboPlaceholder {
                objectName: "propertyPlaceholder"
                empty: propertyCombo.currentText === ""
                text: qsTr("Select property...")
            }
        }
        ComboBox {
            id: operatorCombo
            objectName: "operatorCombo"
            width: Units.dp(50)
            model: Criteria.operatorsFor(row.type.code)
        }
        ComboBox {
            id: valueCombo
            objectName: "valueCombo"
            width: Units.dp(180)
            editable: row.type.typed
            model: row.choices.length > 0 ? row.choices.map(function (choice) { return String(choice.text) }) : [""]

            ComboPlaceholder {
                objectName: "valuePlaceholder"
                empty: row.valueText === "" && !(valueCombo.editable && valueCombo.activeFocus)
                text: qsTr("Select or input value...")
            }
        }
        ComboBox {
            id: junctionCombo
            objectName: "junctionCombo"
            width: Units.dp(75)
            visible: !row.isLast
            model: Criteria.junctions
        }
        Button {
            objectName: "removeButton"
            text: "-"
            width: Units.dp(24)
            visible: row.canRemove
            tooltip: qsTr("Remove this criterion.")
            onClicked: row.removeClicked()
        }
        Button {
            objectName: "addButton"
            text: "+"
            width: Units.dp(24)
            visible: row.canAdd
            tooltip: qsTr("Add another criterion.")
            onClicked: row.addClicked()
        }
    }
}
