import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/canvas"

// A circle is painted in its zelbi's colour wherever it is drawn: on the screen, and under
// a hidden parent, as the report draws its off-screen pictures.
TestCase {
    id: test
    name: "CircleDisc"
    when: windowShown
    visible: true
    width: 400
    height: 200

    Component {
        id: circleComponent
        CircleZelbiBase {
            dataSource: ({ zelbiId: 7, title: "Trust", color: "#e02020", hasChildren: true, scale: 1.0 })
        }
    }

    Item {
        id: shown
        width: 200
        height: 200
    }

    Item {
        id: hidden
        width: 200
        height: 200
        visible: false
    }

    // Reads the pixels of a grabbed picture.
    Canvas {
        id: reader
        x: 200
        width: 200
        height: 200
        renderStrategy: Canvas.Immediate
    }

    // The colour of the circle's picture, grabbed as the report grabs, at (x, y).
    function grabbedPixel(item, x, y) {
        var url = ""
        verify(item.grabToImage(function (result) { url = String(result.url) }, Qt.size(item.width, item.height)))
        tryVerify(function () { return url !== "" }, generousWait)
        reader.loadImage(url)
        tryVerify(function () { return reader.isImageLoaded(url) }, generousWait)
        var context = reader.getContext("2d")
        context.clearRect(0, 0, reader.width, reader.height)
        context.drawImage(url, 0, 0)
        var data = context.getImageData(x, y, 1, 1).data
        return { r: data[0] / 255, g: data[1] / 255, b: data[2] / 255 }
    }

    function reddish(colour) {
        return colour.r > 0.6 && colour.g < 0.3 && colour.b < 0.3
    }

    function test_paintedInItsColour_data() {
        return [{ tag: "on the screen", parent: shown }, { tag: "under a hidden parent", parent: hidden }]
    }

    function test_paintedInItsColour(data) {
        var circle = createTemporaryObject(circleComponent, data.parent)
        verify(circle)
        waitForRendering(test, generousWait)
        // Between the centre's label and the rings: the gradient's light half.
        var colour = grabbedPixel(circle, Math.round(circle.width / 2), Math.round(circle.height / 6))
        verify(reddish(colour), JSON.stringify(colour))
    }
}
