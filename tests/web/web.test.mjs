// The web edition end to end, in Debian's headless Chromium (WebGL 2 on
// SwiftShader): the page from the local server plays the show on a virtual
// clock, and its frames and the sound that went through its Web Audio graph
// are compared with the native program's capture of the same show times;
// a second, silent run at another size goes on into the end scroller until
// its text shows; Escape ends a real-time show; a missing pack and a damaged
// entry show the native messages on the page.
//
// node --test tests/web/ after scripts/web.sh; the native build (build/) gives
// the reference capture, the pack tool and the content. SORVANEL_WEB_SITE,
// SORVANEL_NATIVE_BUILD override the folders.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { Browser } from './Browser.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = process.env.SORVANEL_WEB_SITE || join(root, 'build-web');
const native = process.env.SORVANEL_NATIVE_BUILD || join(root, 'build');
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
const kMinPsnr = 30;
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

function serve(folder) {
  const server = spawn('python3', [join(root, 'scripts/web_serve.py'), folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolveAddress, reject) => {
    server.stdout.once('data', (line) => resolveAddress({ server, address: String(line).trim() }));
    server.once('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
}

// The 16:9 band of the window, as the engine fits it.
function band(width, height) {
  if (width * 9 > height * 16) {
    const w = Math.round((height * 16) / 9);
    return { x: Math.floor((width - w) / 2), y: 0, width: w, height };
  }
  const h = Math.round((width * 9) / 16);
  return { x: 0, y: Math.floor((height - h) / 2), width, height: h };
}

function psnrOverBand(a, b, width, height) {
  const { x, y, width: w, height: h } = band(width, height);
  let squares = 0;
  for (let row = y; row < y + h; ++row)
    for (let column = x; column < x + w; ++column)
      for (let channel = 0; channel < 3; ++channel) {
        const i = (row * width + column) * 4 + channel;
        const d = a[i] - b[i];
        squares += d * d;
      }
  const mse = squares / (w * h * 3);
  return mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse);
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
function run(program, args, { cwd, quiet = false }) {
  return new Promise((resolveRun, reject) => {
    const chunks = [];
    const child = spawn(program, args, { cwd, stdio: ['ignore', 'pipe', quiet ? 'ignore' : 'inherit'] });
    child.stdout.on('data', (chunk) => chunks.push(chunk));
    child.once('error', reject);
    child.once('exit', (code) => (code === 0 ? resolveRun(Buffer.concat(chunks)) : reject(new Error(`${program} ended with ${code}`))));
  });
}

// The native program's capture of `show` (size, fps, seconds) in
// folder/name: the numbered frames as RGBA, and the sound's RMS per second.
async function nativeCapture(folder, name, show, frames) {
  const work = join(folder, name);
  mkdirSync(work, { recursive: true });
  copyFileSync(join(native, 'DATA.XBQ'), join(work, 'DATA.XBQ'));
  await run(join(native, 'bin/sorvanel'), ['--capture', 'show.mkv', '--size', `${show.width}x${show.height}`,
    '--fps', String(show.fps), '--seconds', String(show.seconds)], { cwd: work, quiet: true });
  const select = frames.map((n) => `eq(n\\,${n})`).join('+');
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

// Runs the page's test mode for `show` and returns its exit code, messages,
// captured frames and the sound it recorded per second.
async function playInTestMode(openPage, show, frames, extra = '') {
  const page = await openPage(`test${extra}&fps=${show.fps}&seconds=${show.seconds}&size=${show.width}x${show.height}` +
    `&capture=${frames.join(',')}`);
  assert.equal(await page.evaluate('window.sorvanel.phase'), 'ready', page.console.join('\n'));
  await page.click('#start');
  await page.waitFor('window.sorvanel.exitCode !== null', 20 * 60, 'the show to end');
  return page.evaluate(`(async () => ({
    exitCode: window.sorvanel.exitCode, messages: window.sorvanel.messages,
    captures: Object.fromEntries(Object.entries(window.sorvanel.captures).map(([n, c]) =>
      [n, btoa(Array.from(c.pixels, (b) => String.fromCharCode(b)).join(''))])),
    sound: (await window.sorvanel.soundBySecond()).map((bin) => bin ? Math.sqrt(bin.squares / bin.samples) : 0),
  }))()`);
}

function capturedFrame(result, frame, what) {
  assert.ok(result.captures[frame], `no frame ${frame} (${what}) came back`);
  return Buffer.from(result.captures[frame], 'base64');
}

describe('the web edition in headless Chromium', { timeout: 40 * 60 * 1000 }, () => {
  let folder;
  let served;
  let browser;

  before(async () => {
    assert.ok(existsSync(join(site, 'sorvanel.wasm')), `${site} holds no build: run scripts/web.sh`);
    folder = scratchSite();
    served = await serve(join(folder, 'site'));
    browser = Browser.launch();
  });

  after(async () => {
    if (browser) await browser.close();
    if (served) served.server.kill();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  async function openPage(query) {
    const page = await browser.open(`${served.address}?${query}`, { width: kShow.width, height: kShow.height });
    await page.waitFor(`window.sorvanel && window.sorvanel.phase !== 'loading'`, 120, 'the page to load');
    return page;
  }

  it('plays every part like the native program, with sound', { timeout: 25 * 60 * 1000 }, async () => {
    const frames = kParts.filter((part) => part.frameAt).map((part) => part.frameAt * kShow.fps);
    // Both native captures run while the browser plays.
    const references = Promise.all([
      nativeCapture(folder, 'native', kShow, frames),
      nativeCapture(folder, 'native-scroller', kScroller, [kScroller.frame]),
    ]);
    references.catch(() => {});
    const result = await playInTestMode(openPage, kShow, frames);
    const [reference, scrollerReference] = await references;
    assert.equal(result.exitCode, 0, JSON.stringify(result.messages));
    const lines = [];
    for (const part of kParts) {
      let picture = '';
      if (part.frameAt) {
        const frame = part.frameAt * kShow.fps;
        const pixels = capturedFrame(result, frame, part.name);
        writeFileSync(join(folder, `web-${part.name}.rgba`), pixels);
        const psnr = psnrOverBand(pixels, reference.pictures.get(frame), kShow.width, kShow.height);
        picture = `${psnr.toFixed(1)} dB at ${part.frameAt} s; `;
        assert.ok(psnr >= kMinPsnr, `${part.name}: ${psnr.toFixed(1)} dB`);
      }
      const [from, to] = part.sound;
      const loudNative = reference.rms.slice(from, to).filter((r) => r > kSilence).length;
      const loudWeb = result.sound.slice(from, to).filter((r, s) => r > kSilence && reference.rms[from + s] > kSilence).length;
      lines.push(`${part.name}: ${picture}sound in ${loudWeb} of the ${loudNative} seconds the native capture has sound`);
      assert.ok(loudNative > 0, `${part.name}: the native capture is silent from ${from} to ${to} s`);
      assert.equal(loudWeb, loudNative, `${part.name}: the page is silent where the native capture is not`);
    }

    const scroller = await playInTestMode(openPage, kScroller, [kScroller.frame], '&mute');
    assert.equal(scroller.exitCode, 0, JSON.stringify(scroller.messages));
    const pixels = capturedFrame(scroller, kScroller.frame, 'scroller');
    const expected = scrollerReference.pictures.get(kScroller.frame);
    const { width, height } = kScroller;
    assert.ok(litPixels(expected, width, height) > 200, 'the native scroller frame shows no text');
    const psnr = psnrOverBand(pixels, expected, width, height);
    lines.push(`scroller: ${psnr.toFixed(1)} dB at frame ${kScroller.frame} (${width}x${height}, ` +
      `${litPixels(pixels, width, height)} text pixels on the page, ${litPixels(expected, width, height)} natively)`);
    console.log(lines.join('\n'));
    assert.ok(psnr >= kMinPsnr, `scroller: ${psnr.toFixed(1)} dB`);
  });

  it('ends the show on Escape', { timeout: 5 * 60 * 1000 }, async () => {
    const page = await openPage(`size=${kShow.width}x${kShow.height}`);
    await page.click('#start');
    await page.waitFor('window.sorvanel.framesShown >= 30', 120, 'frames on the canvas');
    await page.key('Escape', 'Escape', 27);
    await page.waitFor('window.sorvanel.exitCode !== null', 60, 'the show to end');
    assert.equal(await page.evaluate('window.sorvanel.exitCode'), 0);
    assert.equal(await page.evaluate('window.sorvanel.phase'), 'ended');
  });

  it('says when the pack cannot be fetched, in the native words', { timeout: 3 * 60 * 1000 }, async () => {
    const page = await openPage('pack=MISSING.XBQ');
    await page.waitFor('window.sorvanel.messages.length > 0', 60, 'a message');
    const [message] = await page.evaluate('window.sorvanel.messages');
    assert.equal(message.caption, 'QORGL exception');
    assert.equal(message.text, 'Data not present error, maybe error in file.');
    assert.match(message.detail, /MISSING\.XBQ: HTTP 404/);
    assert.equal(await page.evaluate(`getComputedStyle(document.getElementById('message')).display`), 'block');
  });

  it('says which entry is damaged, in the native words', { timeout: 5 * 60 * 1000 }, async () => {
    const page = await openPage('pack=DAMAGED.XBQ');
    await page.click('#start');
    await page.waitFor('window.sorvanel.messages.length > 0', 120, 'a message');
    const [message] = await page.evaluate('window.sorvanel.messages');
    assert.equal(message.caption, 'Error');
    assert.match(message.text, /^Data integrity error!\n\ngreendirt\.jpg: picture missing or damaged/);
    await page.waitFor('window.sorvanel.exitCode !== null', 60, 'the program to end');
    assert.equal(await page.evaluate('window.sorvanel.exitCode'), 1);
  });
});
