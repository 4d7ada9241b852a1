.pragma library

// How well a text stands out from what it is drawn on: the contrast ratio of the web's
// accessibility guidelines, 1 (none) to 21 (black on white). Body text wants 4.5 or more.

function __channel(value) {
    return value <= 0.03928 ? value / 12.92 : Math.pow((value + 0.055) / 1.055, 2.4)
}

function luminance(colour) {
    return 0.2126 * __channel(colour.r) + 0.7152 * __channel(colour.g) + 0.0722 * __channel(colour.b)
}

// The colour a text of the given colour and opacity shows on an opaque background.
function painted(colour, opacity, background) {
    var alpha = colour.a * opacity
    return Qt.rgba(colour.r * alpha + background.r * (1 - alpha), colour.g * alpha + background.g * (1 - alpha),
                   colour.b * alpha + background.b * (1 - alpha), 1)
}

function ratio(text, background) {
    var a = luminance(text)
    var b = luminance(background)
    return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05)
}

// The ratio of a Text item as shown on the background, its opacity blended in.
function ofText(item, background) {
    return ratio(painted(item.color, item.opacity, background), background)
}
