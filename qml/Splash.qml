import QtQuick 2.12
import QtQuick.Window 2.12

// The splash screen: the splash picture centred on the screen for timeoutInterval ms.
Window {
    id: splash

    property int timeoutInterval: 2000

    // The splash has hidden itself; the main window shows now.
    signal timeout()

    title: "Velkaro"
    color: "transparent"
    flags: Qt.SplashScreen | Qt.FramelessWindowHint
    modality: Qt.ApplicationModal
    width: picture.sourceSize.width
    height: picture.sourceSize.height
    x: Screen.virtualX + (Screen.width - width) / 2
    y: Screen.virtualY + (Screen.height - height) / 2
    visible: true

    Image {
        id: picture
        source: "qrc:///qml/images/splash.png"
    }

    Timer {
        interval: splash.timeoutInterval
        running: true
        onTriggered: {
            splash.visible = false
            splash.timeout()
        }
    }
}
