.pragma library

// The ten canvas pictures of a report, in the order they are taken. sortType is the zelbi
// proxy's sort type (title 4/5, time stamp 8/9, 0 keeps the model's order).
var steps = [
    { file: "main_canvas_default.png", sortType: 0, counts: false },
    { file: "main_canvas_default_num.png", sortType: 0, counts: true },
    { file: "main_canvas_alpha_asc.png", sortType: 4, counts: false },
    { file: "main_canvas_alpha_asc_num.png", sortType: 4, counts: true },
    { file: "main_canvas_alpha_desc.png", sortType: 5, counts: false },
    { file: "main_canvas_alpha_desc_num.png", sortType: 5, counts: true },
    { file: "main_canvas_time_asc.png", sortType: 8, counts: false },
    { file: "main_canvas_time_asc_num.png", sortType: 8, counts: true },
    { file: "main_canvas_time_desc.png", sortType: 9, counts: false },
    { file: "main_canvas_time_desc_num.png", sortType: 9, counts: true }
]

function viewFile(prefix, zelbiId, counts) {
    return prefix + "_" + zelbiId + (counts ? "_num" : "") + ".png"
}
