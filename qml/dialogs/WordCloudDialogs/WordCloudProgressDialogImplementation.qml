import QtQuick 2.12
import "../../report"
import "../../singletons"

// Paces a short progress, then has the helper write the word cloud's data. The host deletes
// the folder when this closes.
FocusScope {
    id: dialog

    property var dialogBase: null
    // The application helper; tests hand in one that records what it is asked.
    property var helper: appHelper
    readonly property alias generator: generator
    readonly property string outputFolder: CentralManager.wordCloudOutputFolder

    anchors.fill: parent

    function __close() {
        if (dialogBase)
            dialogBase.close()
    }

    WordCloudPixmapGenerator {
        id: generator
        onProgress: {
            panel.percent = percent
            panel.status = status
        }
        onCompleted: {
            if (!cancelled && !dialog.helper.writeWordCloudData(dialog.outputFolder)) {
                CentralManager.showAlert(qsTr("WordCloud Error"),
                                         qsTr("Failed to write data. Please make sure you have write permissions. "
                                              + "Alternatively try a different folder.\n\nOutput path: %1")
                                         .arg(dialog.outputFolder))
            }
            dialog.__close()
        }
    }

    GenerationProgressPanel {
        id: panel
        title: qsTr("Generating WordCloud...")
        onCancelClicked: generator.cancel()
    }

    Timer {
        interval: 500
        running: true
        onTriggered: {
            // Starts the pacing over, unless it already ended.
            if (!generator.cancelled && generator.step > 0)
                generator.step = 1
        }
    }
}
