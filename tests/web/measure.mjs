// Measures the web edition in Chromium and Firefox, for the notes rather
// than as a test: the download besides the pack (gzip-compressed, as a host
// would serve it), page load to ready, start click to the first frame on the
// canvas, frames per second of real-time playback at 640 x 480 and
// 1280 x 720, and the gaps the sound worklet played (each a render quantum,
// 128 frames, it found the ring short of).
//   node tests/web/measure.mjs [SECONDS_PER_SIZE] [--load N] [--browser chromium|firefox]
// after scripts/web.sh. --load N runs N busy loops beside the browser for
// the whole run; `taskset -c 0,1 node tests/web/measure.mjs ...` keeps the
// browser and the loops on two cores.
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { kBrowsers, launchBrowser, openPage, waitFor } from './Browser.mjs';
import { serve, site } from './WebSuite.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const loops = Number(option('--load', 0));
const browsers = option('--browser', null) ? [option('--browser', null) ?? args[0]] : kBrowsers;
const seconds = Number(args[0] || 40);

let raw = 0;
let compressed = 0;
for (const name of readdirSync(site)) {
  if (name === 'DATA.XBQ') continue;
  const bytes = readFileSync(join(site, name));
  raw += bytes.length;
  compressed += gzipSync(bytes, { level: 9 }).length;
}
console.log(`download besides the pack: ${(raw / 1048576).toFixed(2)} MB, ${(compressed / 1048576).toFixed(2)} MB gzip-compressed`);

const busy = Array.from({ length: loops }, () => spawn(process.execPath, ['-e', 'for (;;) {}'], { stdio: 'ignore' }));
const served = await serve(site);
try {
  for (const kind of browsers) {
    for (const [width, height] of [[640, 480], [1280, 720]]) {
      const launched = await launchBrowser(kind, { width, height });
      try {
        const page = await openPage(launched, `${served.address}?size=${width}x${height}`, { width, height });
        await waitFor(page, `window.sorvanel && window.sorvanel.phase === 'ready'`, 120, 'the page to load');
        const ready = await page.evaluate('performance.now() - window.sorvanel.loadStart');
        await page.click('#start');
        await waitFor(page, 'window.sorvanel.firstFrameMs !== null', 120, 'the first frame');
        const first = await page.evaluate('window.sorvanel.firstFrameMs - (window.sorvanel.startMs - window.sorvanel.loadStart)');
        await waitFor(page, `window.sorvanel.sound !== 'starting'`, 30, 'the sound');
        const startFrames = await page.evaluate('window.sorvanel.framesShown');
        const startGaps = await page.evaluate('window.sorvanel.underruns()');
        const startTime = Date.now();
        await new Promise((r) => setTimeout(r, seconds * 1000));
        const frames = (await page.evaluate('window.sorvanel.framesShown')) - startFrames;
        const elapsed = (Date.now() - startTime) / 1000;
        const gaps = (await page.evaluate('window.sorvanel.underruns()')) - startGaps;
        const sound = await page.evaluate('window.sorvanel.sound');
        console.log(`${kind} ${width}x${height}${loops ? ` with ${loops} busy loops` : ''}: ready ${(ready / 1000).toFixed(2)} s ` +
          `after load began, first frame ${(first / 1000).toFixed(2)} s after the start click; ` +
          `${(frames / elapsed).toFixed(1)} frames per second over ${elapsed.toFixed(0)} s; sound ${sound}, ` +
          `${gaps} gaps in those ${elapsed.toFixed(0)} s`);
      } finally {
        await launched.close();
      }
    }
  }
} finally {
  served.server.kill();
  for (const loop of busy) loop.kill();
}
