import QtQuick 2.12
import QtQuick.Controls 1.4
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/common"
import "../support/Contrast.js" as Contrast

TestCase {
    id: test
    name: "ApplicationStyle"
    when: windowShown

    Component { id: orangeButton; OrangeButton { text: "Save" } }
    Component { id: whiteButton; Button { text: "List"; style: ApplicationStyle.whiteListButtonStyle } }
    Component { id: lightButton; Button { text: "Light"; style: ApplicationStyle.lightButtonStyle } }
    Component { id: checkBox; CheckBox { text: "Tick"; checked: true; style: ApplicationStyle.checkBoxStyle } }
    Component { id: toggle; Switch { checked: true; style: ApplicationStyle.switchStyle } }
    Component { id: progress; ProgressBar { value: 0.5; style: ApplicationStyle.progressBarStyle } }
    Component { id: scrollView; ScrollView { style: ApplicationStyle.scrollViewStyle; Item { width: 500; height: 500 } } }
    Component { id: plainScrollView; ScrollView { style: ApplicationStyle.plainScrollViewStyle } }

    // Every shared style draws a control of a real size.
    function test_stylesMakeControls_data() {
        return [
            { tag: "orange button", component: orangeButton },
            { tag: "white list button", component: whiteButton },
            { tag: "light button", component: lightButton },
            { tag: "check box", component: checkBox },
            { tag: "switch", component: toggle },
            { tag: "progress bar", component: progress },
            { tag: "scroll view", component: scrollView },
            { tag: "plain scroll view", component: plainScrollView }
        ]
    }

    function test_stylesMakeControls(data) {
        var control = createTemporaryObject(data.component, test)
        verify(control)
        waitForRendering(control, generousWait)
        verify(control.implicitWidth > 0 || control.width > 0)
    }

    function findText(item, text) {
        if (item.text === text && item.color !== undefined && item.hasOwnProperty("textFormat"))
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = findText(item.children[i], text)
            if (found)
                return found
        }
        return null
    }

    // A style's label is drawn in the theme's colour, in either theme.
    function test_buttonLabelsTakeTheThemeColour_data() {
        return [
            { tag: "light button, dark", component: lightButton, label: "Light", dark: true, colour: "#fefff5" },
            { tag: "light button, light", component: lightButton, label: "Light", dark: false, colour: "#151515" }
        ]
    }

    function test_buttonLabelsTakeTheThemeColour(data) {
        CentralManager.darkTheme = data.dark
        var control = createTemporaryObject(data.component, test)
        waitForRendering(control, generousWait)
        var label = findText(control, data.label)
        verify(label, "no label")
        verify(Qt.colorEqual(label.color, data.colour), label.color + " is not " + data.colour)
        CentralManager.darkTheme = true
    }

    function test_switchGrooveIsFiftyByTwentyFour() {
        var control = createTemporaryObject(toggle, test)
        waitForRendering(control, generousWait)
        compare(control.implicitWidth, Units.dp(50))
        compare(control.implicitHeight, Units.dp(24))
    }

    function test_themesRecolour_data() {
        return [
            { tag: "dark", dark: true, canvas: "#0f1140", text: "#facf6e", dialog: "#181a5f" },
            { tag: "light", dark: false, canvas: "#dcdcff", text: "#130057", dialog: "#c8c8f0" }
        ]
    }

    function test_themesRecolour(data) {
        CentralManager.darkTheme = data.dark
        verify(Qt.colorEqual(ApplicationStyle.canvas_background_color, data.canvas))
        verify(Qt.colorEqual(ApplicationStyle.dialog_text_color, data.text))
        verify(Qt.colorEqual(ApplicationStyle.dialog_background_color, data.dialog))
        CentralManager.darkTheme = true
    }

    // Hints (empty lists, empty fields) can be read on every background they are drawn on:
    // body text contrast on the canvas and dialogs, a placeholder's lesser one in fields.
    function test_hintsAreReadable_data() {
        var rows = []
        ;[true, false].forEach(function (dark) {
            var theme = dark ? "dark, " : "light, "
            rows.push({ tag: theme + "canvas", dark: dark, background: "canvas_background_color", least: 4.5 })
            rows.push({ tag: theme + "dialog", dark: dark, background: "dialog_background_color", least: 4.5 })
            rows.push({ tag: theme + "text field", dark: dark, background: "textfield_background_color", least: 3 })
        })
        return rows
    }

    function test_hintsAreReadable(data) {
        CentralManager.darkTheme = data.dark
        var ratio = Contrast.ratio(ApplicationStyle.hint_text_color, ApplicationStyle[data.background])
        CentralManager.darkTheme = true
        verify(ratio >= data.least, "contrast " + ratio.toFixed(2))
    }

    function test_unitsFollowThePixelDensity() {
        var density = Units.__pixelDensity
        Units.__pixelDensity = 320 / 25.4
        compare(Units.dpi, 320)
        compare(Units.dp(20), 40)
        Units.__pixelDensity = 1.0
        compare(Units.dp(20), 20)
        Units.__pixelDensity = density
    }
}
