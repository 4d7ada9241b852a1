import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

Menu {
    id: menu

    // The manual is a PDF on the maker's web site; the application helper knows where.
    readonly property url manualUrl: appHelper.manualUrl

    MenuItem {
        text: qsTr("Show Introduction")
        onTriggered: CentralManager.showIntroSlider = true
    }
    MenuItem {
        text: qsTr("Download Manual")
        onTriggered: {
            if (!appHelper.openUrl(menu.manualUrl))
                CentralManager.showAlert(qsTr("Download Manual"),
                                         qsTr("The manual could not be opened.\n\nAddress: %1").arg(menu.manualUrl))
        }
    }
    MenuItem {
        text: qsTr("About")
        onTriggered: CentralManager.showAboutDialog = true
    }
}
