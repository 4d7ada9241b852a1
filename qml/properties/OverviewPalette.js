.pragma library

// The colours of the properties overview, by a value's position modulo their count.
var colours = ["#0069b7", "#b1c901", "#424242", "#ff9c00", "#00c3b7", "#3fc00d", "#e60081", "#a2a2a2", "#ab016c",
               "#1abee3", "#b68407", "#e541b4", "#b115be", "#133b5e", "#c00000", "#987677", "#5c9805", "#db0000",
               "#705655", "#f8d300", "#60507f", "#a3b9c7", "#c9bdb1", "#922635", "#016f94"]

function colour(position) {
    return colours[position % colours.length]
}

function percent(factor) {
    return Math.round(Number(factor) * 100) + "%"
}
