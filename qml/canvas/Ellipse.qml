import QtQuick 2.12

// An ellipse inscribed in w × h, as four cubic arcs from the bottom through the left, top
// and right quarters. Control points at 0.551784 of the radius make each arc match its
// quarter circle closely, so children are spaced evenly around their parent.
Path {
    id: ellipse

    property real w: 0
    property real h: 0
    readonly property real rx: w / 2
    readonly property real ry: h / 2
    readonly property real kx: 0.551784 * rx
    readonly property real ky: 0.551784 * ry

    startX: rx
    startY: h

    PathCubic {
        x: 0; y: ellipse.ry
        control1X: ellipse.rx - ellipse.kx; control1Y: ellipse.h
        control2X: 0; control2Y: ellipse.ry + ellipse.ky
    }
    PathCubic {
        x: ellipse.rx; y: 0
        control1X: 0; control1Y: ellipse.ry - ellipse.ky
        control2X: ellipse.rx - ellipse.kx; control2Y: 0
    }
    PathCubic {
        x: ellipse.w; y: ellipse.ry
        control1X: ellipse.rx + ellipse.kx; control1Y: 0
        control2X: ellipse.w; control2Y: ellipse.ry - ellipse.ky
    }
    PathCubic {
        x: ellipse.rx; y: ellipse.h
        control1X: ellipse.w; control1Y: ellipse.ry + ellipse.ky
        control2X: ellipse.rx + ellipse.kx; control2Y: ellipse.h
    }
}
