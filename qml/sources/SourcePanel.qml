import QtQuick 2.12
import QtQuick.Controls 1.4
import Velkaro 1.4
import "../singletons"

// The answers of the current source, one item per question, loaded in the background.
// Each source's reading position is kept while the project stays open, so coming back to a
// source shows the place the user left.
Item {
    id: panel

    // Carries text drags over the window; handed to every answer item.
    property var textDrag: null
    property int currentSourceId: -1
    // [{sourceId, position: [answer index, text position]}]
    property var scrollPositions: []
    readonly property alias answers: answerModel
    readonly property alias flickable: scroll.flickableItem
    readonly property alias questionBar: questionBar
    readonly property alias scrollAnimation: scrollAnimation
    readonly property int itemCount: repeater.count
    // The answer items whose text and columns are in place.
    property int loadedCount: 0
    readonly property bool allLoaded: repeater.count > 0 && loadedCount >= repeater.count
    // Everything loaded, the reading position is about to be restored: the view will move.
    readonly property bool restoringPosition: restoreDelay.running
    readonly property bool showsEmptyText: bzxFile.questionModel.count === 0 || currentSourceId <= 0
    readonly property string emptyText: CentralManager.singleQuestionMode || currentSourceId <= 0
            ? qsTr("No Source to Display\n\nYou can create or import a source\nusing the (+) icon in the tab bar.")
            : qsTr("No Questions to Display\n\nEither import new data\n or use the questions editor (top right icon above).")

    // Counted from the items: another source with as many answers keeps the same items,
    // which load again without being made again.
    function recountLoaded() {
        var loaded = 0
        for (var i = 0; i < repeater.count; ++i) {
            var item = answerItem(i)
            if (item && item.loaded)
                ++loaded
        }
        loadedCount = loaded
    }

    function answerItem(index) {
        var loader = repeater.itemAt(index)
        return loader ? loader.item : null
    }

    function savePosition(sourceId) {
        if (sourceId <= 0)
            return
        var position = currentPosition()
        var kept = scrollPositions.filter(function (entry) { return entry.sourceId !== sourceId })
        if (position)
            kept.push({ sourceId: sourceId, position: position })
        scrollPositions = kept
    }

    // The answer item at the top of the view and the text position at that height; -1
    // while the top is above the item's text (its question).
    function currentPosition() {
        var top = flickable.contentY
        for (var i = 0; i < repeater.count; ++i) {
            var loader = repeater.itemAt(i)
            if (!loader || !loader.item)
                continue
            if (loader.y + loader.height > top) {
                var text = loader.item.textView
                if (!text)
                    return [i, -1]
                var inText = text.mapFromItem(column, 0, top)
                return [i, inText.y < 0 ? -1 : Math.max(0, text.positionAt(0, inText.y))]
            }
        }
        return null
    }

    function savedPosition(sourceId) {
        for (var i = 0; i < scrollPositions.length; ++i) {
            if (scrollPositions[i].sourceId === sourceId)
                return scrollPositions[i].position
        }
        return null
    }

    function maxContentY() {
        return Math.max(0, flickable.contentHeight - flickable.height)
    }

    function restorePosition(sourceId) {
        var position = savedPosition(sourceId)
        var item = position ? answerItem(position[0]) : null
        if (!item) {
            flickable.contentY = 0
            return
        }
        var text = item.textView
        var y = position[1] < 0 || !text ? repeater.itemAt(position[0]).y
                                : text.mapToItem(column, 0, text.positionToRectangle(position[1]).y).y
        flickable.contentY = Math.min(maxContentY(), Math.max(0, y))
    }

    function scrollToAnswer(index) {
        var loader = repeater.itemAt(index)
        if (!loader)
            return
        scrollAnimation.stop()
        scrollAnimation.to = Math.min(maxContentY(), loader.y)
        scrollAnimation.start()
    }

    Connections {
        target: CentralManager
        function onCurrentSourceIdChanged() {
            panel.savePosition(panel.currentSourceId)
            panel.currentSourceId = CentralManager.currentSourceId
            panel.recountLoaded()
        }
    }

    Connections {
        target: bzxFile
        function onIsOpenedChanged() { panel.scrollPositions = [] }
    }

    Component.onCompleted: currentSourceId = CentralManager.currentSourceId

    onAllLoadedChanged: {
        if (allLoaded)
            restoreDelay.restart()
    }

    Timer {
        id: restoreDelay
        interval: 50
        onTriggered: panel.restorePosition(panel.currentSourceId)
    }

    AnswerModel {
        id: answerModel
        sourceId: panel.currentSourceId
        onModelReset: panel.recountLoaded()
    }

    // The column backgrounds run the whole height, behind the items.
    Row {
        anchors.top: questionBar.bottom
        anchors.bottom: parent.bottom
        Rectangle {
            width: CentralManager.showMemosPanel ? CentralManager.memoColumnWidth : 0
            height: parent.height
            color: ApplicationStyle.memo_background_color
        }
        Rectangle {
            width: Units.dp(25)
            height: parent.height
            color: ApplicationStyle.memo_background_color
        }
        Rectangle {
            width: CentralManager.highlightsColumnWidth
            height: parent.height
            color: ApplicationStyle.highlights_bar_color
        }
    }

    QuestionBar {
        id: questionBar
        anchors.left: parent.left
        anchors.right: parent.right
        y: repeater.count < 2 ? -height : 0
        visible: y > -height
        questions: {
            var texts = []
            for (var i = 0; i < repeater.count; ++i) {
                var loader = repeater.itemAt(i)
                texts.push(loader ? loader.question : "")
            }
            return texts
        }
        onQuestionChosen: panel.scrollToAnswer(index)
        Behavior on y {
            enabled: CentralManager.animationsOn
            NumberAnimation { duration: 200 }
        }
    }

    ScrollView {
        id: scroll
        anchors.top: questionBar.visible ? questionBar.bottom : parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        style: ApplicationStyle.scrollViewStyle
        verticalScrollBarPolicy: Qt.ScrollBarAlwaysOn
        horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff

        Column {
            id: column
            width: scroll.viewport.width
            spacing: Units.dp(20)

            Repeater {
                id: repeater
                model: answerModel
                delegate: Loader {
                    id: loader
                    readonly property string question: model.question === undefined ? "" : model.question
                    readonly property string answer: model.answer === undefined ? "" : model.answer
                    // Counted only for an answer whose markup could be too long to show.
                    readonly property int shownLength: answer.length > appHelper.maximumShownLength()
                                                       ? appHelper.shownLength(answer) : 0
                    readonly property bool tooLong: shownLength > appHelper.maximumShownLength()
                    readonly property var pieces: tooLong ? [] : appHelper.answerPieces(answer)
                    width: column.width
                    asynchronous: true
                    // The notice is in place as soon as it is made.
                    onLoaded: panel.recountLoaded()
                    sourceComponent: tooLong ? tooLongNotice : (pieces.length > 1 ? longAnswer : wholeAnswer)

                    property Component wholeAnswer: AnswerItem {
                        answerId: model.answerId
                        questionId: model.questionId
                        sourceId: model.sourceId
                        question: loader.question
                        answer: loader.answer
                        textDrag: panel.textDrag
                        onLoadedChanged: panel.recountLoaded()
                    }
                    property Component longAnswer: LongAnswerItem {
                        answerId: model.answerId
                        questionId: model.questionId
                        sourceId: model.sourceId
                        question: loader.question
                        pieces: loader.pieces
                        textDrag: panel.textDrag
                        flickable: scroll.flickableItem
                        topInContent: loader.y
                        onLoadedChanged: panel.recountLoaded()
                    }
                    // An answer longer than any import takes (an older project's) is not laid
                    // out: that would stop the window for minutes and could exhaust memory.
                    property Component tooLongNotice: Text {
                        readonly property bool loaded: true
                        readonly property var textView: null
                        readonly property int sourceId: model.sourceId
                        objectName: "textTooLongNotice"
                        width: column.width
                        height: implicitHeight + Units.dp(60)
                        leftPadding: CentralManager.highlightsColumnWidth * 1.25
                        rightPadding: Units.dp(20)
                        topPadding: Units.dp(30)
                        wrapMode: Text.Wrap
                        color: ApplicationStyle.default_text_color
                        font.family: ApplicationStyle.source_text_font_family
                        font.pointSize: CentralManager.sourceFontSize
                        text: qsTr("This text is not shown: it has %1 characters, more than the %2 characters a source's text can have. To work with it, split its file into several smaller files and import those as sources.")
                              .arg(Number(loader.shownLength).toLocaleString(Qt.locale(), "f", 0))
                              .arg(Number(appHelper.maximumShownLength()).toLocaleString(Qt.locale(), "f", 0))
                    }
                }
            }
        }
    }

    NumberAnimation {
        id: scrollAnimation
        target: scroll.flickableItem
        property: "contentY"
        duration: 300
        easing.type: Easing.InOutCubic
    }

    Text {
        anchors.centerIn: parent
        width: parent.width - Units.dp(40)
        visible: panel.showsEmptyText
        text: panel.emptyText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: ApplicationStyle.default_text_color
        font.pixelSize: Units.dp(16)
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: visible
        visible: !panel.showsEmptyText && !panel.allLoaded && repeater.count > 0
    }
}
