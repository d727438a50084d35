// Measures the web edition in headless Chromium, for the notes rather than as
// a test: the download besides the pack (gzip-compressed, as a host would
// serve it), page load to the first frame on the canvas, frames per second
// of real-time playback at 640 x 480 and 1280 x 720, and the gaps the sound
// worklet played. node tests/web/measure.mjs [SECONDS_PER_SIZE] after scripts/web.sh.
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { Browser } from './Browser.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.SORVANEL_WEB_SITE || join(root, 'build-web');
const seconds = Number(process.argv[2] || 40);

let raw = 0;
let compressed = 0;
for (const name of readdirSync(site)) {
  if (name === 'DATA.XBQ') continue;
  const bytes = readFileSync(join(site, name));
  raw += bytes.length;
  compressed += gzipSync(bytes, { level: 9 }).length;
}
console.log(`download besides the pack: ${(raw / 1048576).toFixed(2)} MB, ${(compressed / 1048576).toFixed(2)} MB gzip-compressed`);

const server = spawn('python3', [join(root, 'scripts/web_serve.py'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((r) => server.stdout.once('data', (line) => r(String(line).trim())));
try {
  for (const [width, height] of [[640, 480], [1280, 720]]) {
    const browser = Browser.launch({ width, height });
    try {
      const page = await browser.open(`${address}?size=${width}x${height}`, { width, height });
      await page.waitFor(`window.sorvanel && window.sorvanel.phase === 'ready'`, 120, 'the page to load');
      const ready = await page.evaluate('performance.now() - window.sorvanel.loadStart');
      await page.click('#start');
      await page.waitFor('window.sorvanel.firstFrameMs !== null', 120, 'the first frame');
      const first = await page.evaluate('window.sorvanel.firstFrameMs');
      const startFrames = await page.evaluate('window.sorvanel.framesShown');
      const startTime = Date.now();
      await new Promise((r) => setTimeout(r, seconds * 1000));
      const frames = (await page.evaluate('window.sorvanel.framesShown')) - startFrames;
      const elapsed = (Date.now() - startTime) / 1000;
      const gaps = await page.evaluate('window.sorvanel.underruns()');
      console.log(`${width}x${height}: loaded in ${(ready / 1000).toFixed(2)} s, first frame ${((first - ready) / 1000).toFixed(2)} s after ` +
        `the start click (${(first / 1000).toFixed(2)} s after load began, click included); ` +
        `${(frames / elapsed).toFixed(1)} frames per second over ${elapsed.toFixed(0)} s; ${gaps} sound gaps of 128 frames`);
    } finally {
      await browser.close();
    }
  }
} finally {
  server.kill();
}
