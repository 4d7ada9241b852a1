import QtQuick 2.12
import QtQml 2.14
import QtQuick.Controls 1.4

// A checkable entry whose tick follows a state kept elsewhere: choosing it toggles the
// tick before the state changes, so the state is bound back in rather than by a plain
// binding, which the toggle would break.
MenuItem {
    id: item

    property bool current: false

    checkable: true

    property Binding __tick: Binding {
        target: item
        property: "checked"
        value: item.current
        restoreMode: Binding.RestoreNone
    }

    // A choice the state did not follow (or did not change) leaves the tick as it was.
    onToggled: Qt.callLater(function () { item.checked = item.current })
}
