// Writes the character tables of the symbol fonts that come from the dingbat-to-unicode package
// (npm, pinned by package-lock.json) as C++ arrays for symbolfonts.cpp: for each font, the
// Unicode character it draws at each code from 0x20 to 0xFF, 0 where it draws none or the
// package names a private-use code point.
//   node symbolfonttables.js <dingbats.js of the package> <output .inc>
'use strict';
const fs = require('fs');
const path = require('path');

const [source, output] = process.argv.slice(2);
if (!source || !output) {
    console.error('usage: symbolfonttables.js <dingbats.js> <output.inc>');
    process.exit(2);
}
const module_ = require(path.resolve(source));
const entries = module_.default || module_;
const fonts = [['Wingdings 2', 'wingdings2Characters'], ['Wingdings 3', 'wingdings3Characters']];

const isPrivateUse = (code) => (code >= 0xE000 && code <= 0xF8FF) || code >= 0xF0000;
let text = '// Written by io/import/tools/symbolfonttables.js from the dingbat-to-unicode package.\n';
for (const [typeface, name] of fonts) {
    const table = new Array(224).fill(0);
    let mapped = 0;
    for (const entry of entries) {
        if (entry['Typeface name'] !== typeface)
            continue;
        const code = parseInt(entry['Dingbat hex'], 16);
        const unicode = parseInt(entry['Unicode hex'], 16);
        if (code >= 0x20 && code <= 0xFF && unicode > 0 && unicode <= 0x10FFFF && !isPrivateUse(unicode)) {
            table[code - 0x20] = unicode;
            ++mapped;
        }
    }
    if (mapped < 100) {
        console.error(`symbolfonttables.js: only ${mapped} characters of ${typeface} in ${source}`);
        process.exit(1);
    }
    const rows = [];
    for (let row = 0; row < 224; row += 8) {
        const cells = table.slice(row, row + 8).map((code) => '0x' + code.toString(16).toUpperCase().padStart(5, '0'));
        rows.push('        ' + cells.join(', ') + ', // ' + (row + 0x20).toString(16).toUpperCase());
    }
    text += `const uint ${name}[224] = {\n${rows.join('\n')}\n};\n`;
}
fs.writeFileSync(output + '.tmp', text);
fs.renameSync(output + '.tmp', output);
