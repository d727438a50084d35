// The web edition end to end in one browser (tests/web/chromium.test.mjs and
// firefox.test.mjs run it, one process each, side by side): the page plays
// the show on a virtual clock and its frames and the sound that went through
// its Web Audio graph are compared with the native program's capture of the
// same show times; the page's screen, after the window changed its size and
// shape, is compared with the native frame drawn at that size; served by a
// plain static server that sends no headers the page isolates itself and
// plays in real time with its sound until Escape ends it; a missing pack and
// a damaged entry show the native messages on the page.
//
// After scripts/web.sh; the native build (build/) gives the reference
// captures, the pack tool and the content. SORVANEL_WEB_SITE and
// SORVANEL_NATIVE_BUILD override the folders.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { launchBrowser, openPage, waitFor } from './Browser.mjs';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.SORVANEL_WEB_SITE || join(root, 'build-web');
export const native = process.env.SORVANEL_NATIVE_BUILD || join(root, 'build');
// The run with sound: one frame inside each part of the show that has a
// picture by then, in seconds of show time, and the seconds of sound checked
// for each part. The Web Audio graph plays in real time, so this run takes
// as long as the show time it covers.
const kShow = { width: 640, height: 480, fps: 5, seconds: 205 };
const kParts = [
  { name: 'intro', frameAt: 16, sound: [2, 26] },
  { name: 'title', frameAt: 40, sound: [30, 75] },
  { name: 'cave', frameAt: 100, sound: [90, 140] },
  { name: 'closing', frameAt: 160, sound: [146, 178] },
  { name: 'scroller', sound: [185, 200] },
];
// The silent run for the end scroller's text. The scroller (from about
// frame 888 at 5 frames per second) moves by presented frames, not by show
// time: its first line enters the band about 1400 frames in, and frame 2790
// shows its first two lines.
const kScroller = { width: 320, height: 240, fps: 5, seconds: 560, frame: 2790 };
// The window the page opens in, and the one it is changed to during the
// show (wider than 16:9: bars at the sides); the show ends inside the title
// scene, whose last frame is on the screen then.
const kResize = { from: [800, 600], to: [1000, 400], fps: 5, seconds: 34 };
export const kMinPsnr = 30;
const kSilence = 0.002; // RMS below this (of full scale) is silence
const kLit = 100; // a channel above this is text on the scroller's black

function packEntries() {
  const manifest = readFileSync(join(root, 'demo/DemoManifest.h'), 'utf8');
  const block = manifest.match(/kPackManifest = \{([^}]*)\}/)[1];
  return [...block.matchAll(/"([^"]+)"/g)].map((m) => m[1]);
}

// The site copied to a scratch folder, with a pack whose cave picture holds
// garbage beside the real one.
function scratchSite() {
  const folder = mkdtempSync(join(tmpdir(), 'sorvanel-web-'));
  cpSync(site, join(folder, 'site'), { recursive: true });
  const content = join(folder, 'content');
  cpSync(join(native, 'content'), content, { recursive: true });
  writeFileSync(join(content, 'greendirt.jpg'), 'this is not what the entry should hold\n');
  const files = packEntries().map((name) => join(content, name));
  execFileSync(join(native, 'bin/xbq'), ['create', '--store', join(folder, 'site/DAMAGED.XBQ'), ...files]);
  return folder;
}

// Serves `folder` on 127.0.0.1: with the isolation headers (the project's
// server), or as a plain static host that sends none (Python's own).
export function serve(folder, { plain = false } = {}) {
  const args = plain ? ['-u', '-c', 'import http.server, socketserver, sys, functools\n' +
    'h = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])\n' +
    'h.func.log_message = lambda *a: None\n' +
    's = http.server.ThreadingHTTPServer(("127.0.0.1", 0), h)\n' +
    'print(f"http://127.0.0.1:{s.server_address[1]}/", flush=True)\ns.serve_forever()', folder]
    : [join(root, 'scripts/web_serve.py'), folder, '0'];
  const server = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolveAddress, reject) => {
    server.stdout.once('data', (line) => resolveAddress({ server, address: String(line).trim() }));
    server.once('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
}

// The 16:9 band of the window, as the engine fits it.
export function band(width, height) {
  if (width * 9 > height * 16) {
    const w = Math.trunc((height * 16) / 9);
    return { x: Math.trunc((width - w) / 2), y: 0, width: w, height };
  }
  const h = Math.trunc((width * 9) / 16);
  return { x: 0, y: Math.trunc((height - h) / 2), width, height: h };
}

// PSNR of two RGBA pictures over `area` (the whole picture by default).
export function psnr(a, b, width, height, area = { x: 0, y: 0, width, height }) {
  let squares = 0;
  for (let row = area.y; row < area.y + area.height; ++row)
    for (let column = area.x; column < area.x + area.width; ++column)
      for (let channel = 0; channel < 3; ++channel) {
        const i = (row * width + column) * 4 + channel;
        const d = a[i] - b[i];
        squares += d * d;
      }
  const mse = squares / (area.width * area.height * 3);
  return mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse);
}

// The brightest channel of each pixel, averaged over `area`.
export function brightness(rgba, width, area) {
  let sum = 0;
  for (let row = area.y; row < area.y + area.height; ++row)
    for (let column = area.x; column < area.x + area.width; ++column) {
      const i = (row * width + column) * 4;
      sum += Math.max(rgba[i], rgba[i + 1], rgba[i + 2]);
    }
  return sum / (area.width * area.height);
}

// Pixels of the band with any channel above kLit.
function litPixels(rgba, width, height) {
  const { x, y, width: w, height: h } = band(width, height);
  let lit = 0;
  for (let row = y; row < y + h; ++row)
    for (let column = x; column < x + w; ++column) {
      const i = (row * width + column) * 4;
      if (rgba[i] > kLit || rgba[i + 1] > kLit || rgba[i + 2] > kLit) ++lit;
    }
  return lit;
}

// Runs `program` and returns its standard output; its standard error is
// shown unless `quiet`.
function run(program, args, { cwd, quiet = false, input = null }) {
  return new Promise((resolveRun, reject) => {
    const chunks = [];
    const child = spawn(program, args, { cwd, stdio: [input ? 'pipe' : 'ignore', 'pipe', quiet ? 'ignore' : 'inherit'] });
    child.stdout.on('data', (chunk) => chunks.push(chunk));
    child.once('error', reject);
    child.once('exit', (code) => (code === 0 ? resolveRun(Buffer.concat(chunks)) : reject(new Error(`${program} ended with ${code}`))));
    if (input) child.stdin.end(input);
  });
}

// The page's screen as RGBA rows, and its size in device pixels.
export async function screenshot(page) {
  const png = Buffer.from(await page.screenshot({ type: 'png' }));
  const size = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const rgba = await run('ffmpeg', ['-v', 'error', '-i', '-', '-f', 'rawvideo', '-pix_fmt', 'rgba', '-'], { input: png });
  return { width: size, height, rgba };
}

// With SORVANEL_WEB_KEEP=FOLDER, pictures a test compared are kept there as PNG.
export async function keepPicture(name, rgba, width, height) {
  const folder = process.env.SORVANEL_WEB_KEEP;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  await run('ffmpeg', ['-v', 'error', '-y', '-f', 'rawvideo', '-pix_fmt', 'rgba', '-s', `${width}x${height}`, '-i', '-',
    join(folder, `${name}.png`)], { input: rgba });
}

// The native program's capture of `show` (width, height, fps, seconds) in
// folder/name: the numbered frames as RGBA (-1: the last), and the sound's
// RMS per second.
export async function nativeCapture(folder, name, show, frames) {
  const work = join(folder, name);
  mkdirSync(work, { recursive: true });
  copyFileSync(join(native, 'DATA.XBQ'), join(work, 'DATA.XBQ'));
  await run(join(native, 'bin/sorvanel'), ['--capture', 'show.mkv', '--size', `${show.width}x${show.height}`,
    '--fps', String(show.fps), '--seconds', String(show.seconds)], { cwd: work, quiet: true });
  const last = show.fps * show.seconds - 1;
  const numbers = frames.map((n) => (n < 0 ? last : n));
  const select = numbers.map((n) => `eq(n\\,${n})`).join('+');
  const raw = await run('ffmpeg', ['-v', 'error', '-i', 'show.mkv', '-vf', `select=${select}`, '-vsync', '0',
    '-f', 'rawvideo', '-pix_fmt', 'rgba', '-'], { cwd: work });
  const size = show.width * show.height * 4;
  const pictures = new Map(frames.map((n, i) => [n, raw.subarray(i * size, (i + 1) * size)]));
  const pcm = await run('ffmpeg', ['-v', 'error', '-i', 'show.mkv', '-vn', '-f', 's16le', '-ac', '2', '-ar', '44100', '-'],
    { cwd: work });
  const samples = new Int16Array(pcm.buffer, pcm.byteOffset, pcm.length >> 1);
  const rms = [];
  for (let start = 0; start < samples.length; start += 88200) {
    let squares = 0;
    const end = Math.min(samples.length, start + 88200);
    for (let i = start; i < end; ++i) squares += (samples[i] / 32768) ** 2;
    rms.push(Math.sqrt(squares / (end - start)));
  }
  return { pictures, rms };
}

// The page's test mode on `page` (already loaded with its query) until the
// show ends: its exit code, messages, captured frames and the sound it
// recorded per second. `start` starts it (a click by default).
export async function playInTestMode(page, { start = () => page.click('#start') } = {}) {
  if (start) {
    assert.equal(await page.evaluate('window.sorvanel.phase'), 'ready', page.lines.join('\n'));
    await start();
  }
  await waitFor(page, 'window.sorvanel.exitCode !== null', 20 * 60, 'the show to end');
  return page.evaluate(`(async () => ({
    exitCode: window.sorvanel.exitCode, messages: window.sorvanel.messages, sound: window.sorvanel.sound,
    captures: Object.fromEntries(Object.entries(window.sorvanel.captures).map(([n, c]) =>
      [n, btoa(Array.from(c.pixels, (b) => String.fromCharCode(b)).join(''))])),
    soundBySecond: (await window.sorvanel.soundBySecond()).map((bin) => bin ? Math.sqrt(bin.squares / bin.samples) : 0),
  }))()`);
}

export function testQuery(show, frames = [], extra = '') {
  const size = show.width ? `&size=${show.width}x${show.height}` : '';
  return `?test${extra}&fps=${show.fps}&seconds=${show.seconds}${size}&capture=${frames.join(',')}`;
}

function capturedFrame(result, frame, what) {
  assert.ok(result.captures[frame], `no frame ${frame} (${what}) came back`);
  return Buffer.from(result.captures[frame], 'base64');
}

// The tests of one browser; `extra(context)` adds a browser's own, with
// context.served (the site with headers), context.folder and context.launch().
export function describeBrowser(kind, { scroller = false, extra = null } = {}) {
  describe(`the web edition in ${kind}`, { timeout: 40 * 60 * 1000 }, () => {
    const context = { folder: null, served: null, plain: null, browsers: [] };
    context.launch = async (size) => {
      const launched = await launchBrowser(kind, size);
      context.browsers.push(launched);
      return launched;
    };
    context.open = async (launched, query, options) => {
      const page = await openPage(launched, `${context.served.address}${query}`, options);
      await waitFor(page, `window.sorvanel && window.sorvanel.phase !== 'loading'`, 120, 'the page to load');
      return page;
    };

    before(async () => {
      assert.ok(existsSync(join(site, 'sorvanel.wasm')), `${site} holds no build: run scripts/web.sh`);
      context.folder = scratchSite();
      context.served = await serve(join(context.folder, 'site'));
      context.plain = await serve(join(context.folder, 'site'), { plain: true });
    });

    after(async () => {
      for (const launched of context.browsers) await launched.close();
      for (const served of [context.served, context.plain]) if (served) served.server.kill();
      if (context.folder) rmSync(context.folder, { recursive: true, force: true });
    });

    it('plays every part like the native program, with sound', { timeout: 25 * 60 * 1000 }, async () => {
      const frames = kParts.filter((part) => part.frameAt).map((part) => part.frameAt * kShow.fps);
      // The native captures run while the browser plays.
      const references = Promise.all([
        nativeCapture(context.folder, 'native', kShow, frames),
        scroller ? nativeCapture(context.folder, 'native-scroller', kScroller, [kScroller.frame]) : null,
      ]);
      references.catch(() => {});
      const launched = await context.launch({ width: kShow.width, height: kShow.height });
      const page = await context.open(launched, testQuery(kShow, frames), { width: kShow.width, height: kShow.height });
      const result = await playInTestMode(page);
      const [reference, scrollerReference] = await references;
      assert.equal(result.exitCode, 0, JSON.stringify(result.messages));
      assert.equal(result.sound, 'playing', page.lines.join('\n'));
      const lines = [];
      for (const part of kParts) {
        let picture = '';
        if (part.frameAt) {
          const frame = part.frameAt * kShow.fps;
          const pixels = capturedFrame(result, frame, part.name);
          const value = psnr(pixels, reference.pictures.get(frame), kShow.width, kShow.height, band(kShow.width, kShow.height));
          picture = `${value.toFixed(1)} dB at ${part.frameAt} s; `;
          assert.ok(value >= kMinPsnr, `${part.name}: ${value.toFixed(1)} dB`);
        }
        const [from, to] = part.sound;
        const loudNative = reference.rms.slice(from, to).filter((r) => r > kSilence).length;
        const loudWeb = result.soundBySecond.slice(from, to).filter((r, s) => r > kSilence && reference.rms[from + s] > kSilence).length;
        lines.push(`${kind} ${part.name}: ${picture}sound in ${loudWeb} of the ${loudNative} seconds the native capture has sound`);
        assert.ok(loudNative > 0, `${part.name}: the native capture is silent from ${from} to ${to} s`);
        assert.equal(loudWeb, loudNative, `${part.name}: the page is silent where the native capture is not`);
      }
      await page.close();
      if (scroller) {
        const silent = await context.open(launched, testQuery(kScroller, [kScroller.frame], '&mute'),
          { width: kShow.width, height: kShow.height });
        const run = await playInTestMode(silent);
        assert.equal(run.exitCode, 0, JSON.stringify(run.messages));
        const pixels = capturedFrame(run, kScroller.frame, 'scroller');
        const expected = scrollerReference.pictures.get(kScroller.frame);
        const { width, height } = kScroller;
        assert.ok(litPixels(expected, width, height) > 200, 'the native scroller frame shows no text');
        const value = psnr(pixels, expected, width, height, band(width, height));
        lines.push(`${kind} scroller: ${value.toFixed(1)} dB at frame ${kScroller.frame} (${width}x${height}, ` +
          `${litPixels(pixels, width, height)} text pixels on the page, ${litPixels(expected, width, height)} natively)`);
        assert.ok(value >= kMinPsnr, `scroller: ${value.toFixed(1)} dB`);
        await silent.close();
      }
      console.log(lines.join('\n'));
    });

    it('draws at the size the window has after it changes, as the native program draws at that size', async () => {
      const [width, height] = kResize.to;
      const show = { fps: kResize.fps, seconds: kResize.seconds };
      const reference = nativeCapture(context.folder, 'native-resized', { width, height, ...show }, [-1]);
      reference.catch(() => {});
      const launched = await context.launch({ width: kResize.from[0], height: kResize.from[1] });
      const page = await context.open(launched, testQuery(show, [0], `&mute&screen=${show.fps * show.seconds - 1}`),
        { width: kResize.from[0], height: kResize.from[1] });
      await page.click('#start');
      await waitFor(page, 'window.sorvanel.framesShown >= 10', 120, 'frames on the canvas');
      assert.deepEqual(await page.evaluate('window.sorvanel.frameSize'), kResize.from);
      await page.setViewport({ width, height, deviceScaleFactor: 1 });
      const result = await playInTestMode(page, { start: null });
      assert.equal(result.exitCode, 0, JSON.stringify(result.messages));
      const first = capturedFrame(result, 0, 'the first frame');
      assert.equal(first.length, kResize.from[0] * kResize.from[1] * 4);
      assert.deepEqual(await page.evaluate('window.sorvanel.frameSize'), [width, height]);
      const screen = await screenshot(page);
      assert.deepEqual([screen.width, screen.height], [width, height]);
      const expected = (await reference).pictures.get(-1);
      const inBand = band(width, height);
      const value = psnr(screen.rgba, expected, width, height);
      await keepPicture(`${kind}-resized-page`, screen.rgba, width, height);
      await keepPicture(`${kind}-resized-native`, expected, width, height);
      console.log(`${kind} screen at ${width}x${height} after a resize from ${kResize.from.join('x')}: ${value.toFixed(1)} dB ` +
        `against the native frame, band ${inBand.width}x${inBand.height} at x ${inBand.x}`);
      assert.ok(brightness(expected, width, inBand) > 20, 'the native frame shows nothing in its band');
      assert.ok(value >= kMinPsnr, `${value.toFixed(1)} dB`);
      await page.close();
    });

    it('isolates itself on a host that sends no headers and plays in real time with sound, in and out of full screen, until Escape', { timeout: 5 * 60 * 1000 }, async () => {
      const launched = await context.launch({ width: 640, height: 480 });
      const page = await openPage(launched, `${context.plain.address}?size=640x480`);
      await waitFor(page, `window.sorvanel && window.sorvanel.phase === 'ready'`, 120, 'the page to be ready');
      assert.equal(await page.evaluate('window.sorvanel.isolatedBy'), 'service worker');
      await page.click('#start');
      await waitFor(page, 'window.sorvanel.framesShown >= 30', 120, 'frames on the canvas');
      await waitFor(page, `window.sorvanel.sound !== 'starting'`, 30, 'the sound to start');
      assert.equal(await page.evaluate('window.sorvanel.sound'), 'playing', page.lines.join('\n'));
      await page.click('#fullscreen');
      await waitFor(page, 'document.fullscreenElement !== null', 10, 'full screen');
      await page.click('#fullscreen');
      await waitFor(page, 'document.fullscreenElement === null', 10, 'the end of full screen');
      const shown = await page.evaluate('window.sorvanel.framesShown');
      await waitFor(page, `window.sorvanel.framesShown >= ${shown + 10}`, 60, 'frames after full screen');
      await page.keyboard.press('Escape');
      await waitFor(page, 'window.sorvanel.exitCode !== null', 60, 'the show to end');
      assert.equal(await page.evaluate('window.sorvanel.exitCode'), 0);
      assert.equal(await page.evaluate('window.sorvanel.phase'), 'ended');
      await page.close();
    });

    it('says when the pack cannot be fetched, and which entry is damaged, in the native words', { timeout: 5 * 60 * 1000 }, async () => {
      const launched = await context.launch({ width: 640, height: 480 });
      const missing = await context.open(launched, '?pack=MISSING.XBQ');
      await waitFor(missing, 'window.sorvanel.messages.length > 0', 60, 'a message');
      const [message] = await missing.evaluate('window.sorvanel.messages');
      assert.equal(message.caption, 'QORGL exception');
      assert.equal(message.text, 'Data not present error, maybe error in file.');
      assert.match(message.detail, /MISSING\.XBQ: HTTP 404/);
      assert.equal(await missing.evaluate(`getComputedStyle(document.getElementById('message')).display`), 'block');
      await missing.close();

      const damaged = await context.open(launched, '?pack=DAMAGED.XBQ');
      await damaged.click('#start');
      await waitFor(damaged, 'window.sorvanel.messages.length > 0', 120, 'a message');
      const [box] = await damaged.evaluate('window.sorvanel.messages');
      assert.equal(box.caption, 'Error');
      assert.match(box.text, /^Data integrity error!\n\ngreendirt\.jpg: picture missing or damaged/);
      await waitFor(damaged, 'window.sorvanel.exitCode !== null', 60, 'the program to end');
      assert.equal(await damaged.evaluate('window.sorvanel.exitCode'), 1);
      await damaged.close();
    });

    if (extra) extra(context);
  });
}
