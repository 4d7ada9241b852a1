// Draws the Velkaro logo as a PNG: three overlapping zelbi circles beside one another,
// the way a coded theme looks on the canvas. Written with Node's own zlib, no packages.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const width = 240;
const height = 120;
const circles = [
    {x: 60, y: 60, r: 52, rgb: [0x00, 0x69, 0xb7]},
    {x: 130, y: 60, r: 44, rgb: [0xff, 0x9c, 0x00]},
    {x: 190, y: 60, r: 36, rgb: [0xb1, 0xc9, 0x01]},
];
// A "V" drawn with two strokes inside the first circle.
const strokes = [
    {ax: 36, ay: 36, bx: 60, by: 88, w: 9},
    {ax: 84, ay: 36, bx: 60, by: 88, w: 9},
];

const pixels = Buffer.alloc(width * height * 4);

function blend(i, rgb, alpha) {
    const a0 = pixels[i + 3] / 255;
    const a = alpha + a0 * (1 - alpha);
    if (a <= 0)
        return;
    for (let c = 0; c < 3; ++c)
        pixels[i + c] = Math.round((rgb[c] * alpha + pixels[i + c] * a0 * (1 - alpha)) / a);
    pixels[i + 3] = Math.round(a * 255);
}

function coverage(distanceInside) {
    return Math.max(0, Math.min(1, distanceInside + 0.5));
}

function segmentDistance(px, py, s) {
    const dx = s.bx - s.ax, dy = s.by - s.ay;
    const t = Math.max(0, Math.min(1, ((px - s.ax) * dx + (py - s.ay) * dy) / (dx * dx + dy * dy)));
    return Math.hypot(px - (s.ax + t * dx), py - (s.ay + t * dy));
}

for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
        const i = (y * width + x) * 4;
        const px = x + 0.5, py = y + 0.5;
        for (const c of circles)
            blend(i, c.rgb, 0.85 * coverage(c.r - Math.hypot(px - c.x, py - c.y)));
        for (const s of strokes)
            blend(i, [255, 255, 255], coverage(s.w / 2 - segmentDistance(px, py, s)));
    }
}

const crcTable = new Int32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k)
        c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c;
});

function crc32(buffer) {
    let c = -1;
    for (const byte of buffer)
        c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
}

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'ascii');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}

const header = Buffer.alloc(13);
header.writeUInt32BE(width, 0);
header.writeUInt32BE(height, 4);
header[8] = 8;   // bits per channel
header[9] = 6;   // RGBA
const rows = Buffer.alloc(height * (width * 4 + 1));
for (let y = 0; y < height; ++y)
    pixels.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);

const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows, {level: 9})),
    chunk('IEND', Buffer.alloc(0)),
]);
fs.mkdirSync(path.dirname(process.argv[2]), {recursive: true});
fs.writeFileSync(process.argv[2], png);
