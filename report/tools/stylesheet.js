// Writes a page's style sheet: @font-face rules whose fonts are embedded as data
// addresses, then the page's own rules. Arguments: output, own style sheet, then
// "family:weight:font file" for each font.
'use strict';
const fs = require('fs');
const path = require('path');

const [output, own, ...fonts] = process.argv.slice(2);
let css = '/* Fonts: Lato and Open Sans, SIL Open Font License 1.1 */\n';
for (const spec of fonts) {
    const [family, weight, ...file] = spec.split(':');
    const data = fs.readFileSync(file.join(':')).toString('base64');
    css += `@font-face { font-family: "${family}"; font-style: normal; font-weight: ${weight}; `
        + `src: url(data:font/ttf;base64,${data}) format("truetype"); }\n`;
}
css += fs.readFileSync(own, 'utf8');
fs.mkdirSync(path.dirname(output), {recursive: true});
fs.writeFileSync(output, css);
