// Writes docx-bundle.js: the browser builds of the docx library and of file-saver, one
// after the other, and the global through which the report page reaches both.
// Arguments: output, docx browser build, file-saver build.
'use strict';
const fs = require('fs');
const path = require('path');

const [output, docx, fileSaver] = process.argv.slice(2);
const bundle = fs.readFileSync(docx, 'utf8') + '\n;\n' + fs.readFileSync(fileSaver, 'utf8') + '\n;\n'
    + 'window.DocxBundle = {docx: docx, filesaver: {saveAs: saveAs}};\n';
fs.mkdirSync(path.dirname(output), {recursive: true});
fs.writeFileSync(output, bundle);
