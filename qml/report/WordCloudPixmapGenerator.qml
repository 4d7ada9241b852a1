import QtQuick 2.12
import "../singletons"

// The word cloud has no pictures: its generator only paces a short progress of nine steps,
// 60 ms apart from its creation, so the dialog shows that work is under way.
Item {
    id: generator

    readonly property int totalSteps: 9
    property int step: 0
    property bool cancelled: false

    signal progress(int percent, string status)
    signal completed(bool cancelled)

    visible: false

    function cancel() {
        cancelled = true
        ticker.stop()
        step = 0
        CentralManager.animationsOn = true
        completed(true)
    }

    onStepChanged: {
        CentralManager.animationsOn = !(step >= 1 && step <= totalSteps)
        if (step > totalSteps) {
            ticker.stop()
            step = 0
            completed(false)
        } else if (step > 0) {
            progress(Math.round(step / totalSteps * 100), qsTr("Generating WordCloud..."))
        }
    }

    Timer {
        id: ticker
        interval: 60
        repeat: true
        running: true
        onTriggered: {
            if (!generator.cancelled)
                generator.step += 1
        }
    }
}
