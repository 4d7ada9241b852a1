// Writes a page's style sheet: @font-face rules whose fonts are embedded as data
// addresses, then the given style sheets in order. Arguments: output, then
// "--font=family:weight:font file" for each font and the path of each style sheet.
'use strict';
const fs = require('fs');
const path = require('path');

const [output, ...inputs] = process.argv.slice(2);
const fonts = inputs.filter((a) => a.startsWith('--font=')).map((a) => a.substring('--font='.length));
const sheets = inputs.filter((a) => !a.startsWith('--font='));
let css = '/* Fonts: Lato and Open Sans, SIL Open Font License 1.1 */\n';
for (const spec of fonts) {
    const [family, weight, ...file] = spec.split(':');
    const data = fs.readFileSync(file.join(':')).toString('base64');
    css += `@font-face { font-family: "${family}"; font-style: normal; font-weight: ${weight}; `
        + `src: url(data:font/ttf;base64,${data}) format("truetype"); }\n`;
}
for (const sheet of sheets)
    css += fs.readFileSync(sheet, 'utf8');
fs.mkdirSync(path.dirname(output), {recursive: true});
fs.writeFileSync(output, css);
