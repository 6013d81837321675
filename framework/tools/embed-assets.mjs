// Packs a built page folder into the program: every file Brotli-compressed into one blob that an
// assembler file includes, plus a C++ table of paths, offsets and the SHA-256 hashes of the scripts.
// usage: node embed-assets.mjs <dist> <out-dir> <symbol>
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync, writeFileSync, mkdirSync } from 'node:fs';
import { join, relative, resolve, sep } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const [distArg, outArg, symbol = 'framework_assets'] = process.argv.slice(2);
if (!distArg || !outArg) {
  console.error('usage: embed-assets.mjs <dist> <out-dir> [symbol]');
  process.exit(2);
}
const dist = resolve(distArg);
const out = resolve(outArg);
mkdirSync(out, { recursive: true });

function walk(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? walk(path) : [path];
  });
}

// Already-compressed formats gain nothing from the best (and slowest) quality.
const packed = /\.(woff2|png|jpe?g|webp|gif)$/i;
const files = walk(dist)
  .filter((f) => !relative(dist, f).split(sep).includes('.vite'))
  .sort();
if (!files.some((f) => relative(dist, f) === 'index.html')) {
  console.error(`embed-assets: ${dist} has no index.html; build the page first`);
  process.exit(1);
}

const cString = (s) => JSON.stringify(s);
const chunks = [];
const rows = [];
const scriptHashes = [];
const pageHashes = [];
let offset = 0;
for (const file of files) {
  const path = '/' + relative(dist, file).split(sep).join('/');
  const bytes = readFileSync(file);
  const quality = packed.test(path) ? 4 : 11;
  const compressed = brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: quality, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  });
  chunks.push(compressed);
  rows.push(`    {${cString(path)}, ${symbol} + ${offset}, ${compressed.length}u, ${bytes.length}u},`);
  offset += compressed.length;
  if (path.endsWith('.js')) {
    scriptHashes.push(`'sha256-${createHash('sha256').update(bytes).digest('base64')}'`);
  }
  if (path.endsWith('.html')) pageHashes.push(path);
}

writeFileSync(join(out, 'embedded_assets.bin'), Buffer.concat(chunks));
writeFileSync(
  join(out, 'embedded_assets.S'),
  `    .section .rodata\n    .global ${symbol}\n    .balign 16\n${symbol}:\n    .incbin ${cString(join(out, 'embedded_assets.bin'))}\n    .byte 0\n    .section .note.GNU-stack,"",@progbits\n`,
);
writeFileSync(
  join(out, 'embedded_assets.cpp'),
  `// Generated from the built page; do not edit.
#include "core/asset_table.h"

extern "C" const unsigned char ${symbol}[];

namespace {
const framework::EmbeddedAsset kAssets[] = {
${rows.join('\n')}
};
} // namespace

framework::AssetTable embeddedAssets() {
    QHash<QString, QStringList> pages;
${pageHashes.map((p) => `    pages.insert(QStringLiteral(${cString(p)}), {});`).join('\n')}
    return framework::AssetTable(kAssets, {${scriptHashes.map((h) => `QStringLiteral(${cString(h)})`).join(', ')}}, pages);
}
`,
);
console.log(`embed-assets: ${files.length} files, ${offset} bytes compressed`);
