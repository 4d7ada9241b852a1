import QtQuick 2.12

// The root document: the splash shows first, then hands over to the main window.
QtObject {
    id: root

    property var mainWindow: MainWindow {
        visible: false
    }

    property var splash: Splash {
        onTimeout: root.mainWindow.show()
    }
}
