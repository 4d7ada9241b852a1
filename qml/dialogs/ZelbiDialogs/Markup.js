.pragma library

// User text placed inside markup of the dialogs' own: every character that markup would
// read is escaped, so a title shows as typed.
function escaped(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                       .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
}

function titleOrUntitled(title) {
    return title === undefined || title === null || title === "" ? qsTr("Untitled") : title
}
