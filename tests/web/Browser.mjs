// Starts the browsers the web test and the measurements run the page in,
// through puppeteer-core (tests/web/package.json): Debian's Chromium headless
// over its DevTools protocol (WebGL 2 on SwiftShader), and Debian's Firefox
// ESR over WebDriver BiDi on a virtual X server (it gives no WebGL 2
// headless), drawing WebGL 2 on Mesa's llvmpipe and playing its sound into a
// PulseAudio server of the test's own with a null output (Firefox starts no
// audio context without a sound output). Each browser gets a profile of its
// own, removed when it closes. `sound: false` starts Firefox with no sound
// output at all, as on a machine without a sound device.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

const kChromium = process.env.SORVANEL_CHROMIUM || '/usr/bin/chromium';
const kFirefox = process.env.SORVANEL_FIREFOX || '/usr/bin/firefox-esr';
export const kBrowsers = ['chromium', 'firefox'];

// A program the browser needs beside it, ended with the browser.
function helper(program, args, options = {}) {
  const child = spawn(program, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe'], ...options });
  let output = '';
  child.stderr.on('data', (chunk) => { output = (output + chunk).slice(-4000); });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.once('error', () => {});
  return { child, exited, output: () => output };
}

// An X server of its own on the first free display number.
async function startDisplay(width, height) {
  const x = helper('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp', '-noreset']);
  const display = await new Promise((resolve, reject) => {
    let text = '';
    x.child.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    x.child.once('exit', (code) => reject(new Error(`Xvfb ended (${code}): ${x.output()}`)));
    x.child.once('error', (error) => reject(new Error(`Xvfb could not start: ${error.message}`)));
  });
  return { display, stop: async () => { x.child.kill(); await x.exited; } };
}

// A PulseAudio server on a socket in `folder`, playing into a null sink.
async function startSoundServer(folder) {
  const socket = join(folder, 'pulse.sock');
  const server = helper('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1', '--disable-shm=yes',
    '--use-pid-file=no', '--system=false', '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
    '-L', 'module-null-sink sink_name=silent', '--log-target=stderr'], { env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder } });
  const deadline = Date.now() + 10000;
  const { existsSync } = await import('node:fs');
  while (!existsSync(socket)) {
    if (server.child.exitCode !== null || Date.now() > deadline) throw new Error(`pulseaudio did not start: ${server.output()}`);
    await new Promise((r) => setTimeout(r, 50));
  }
  return { server: `unix:${socket}`, stop: async () => { server.child.kill(); await server.exited; } };
}

// Launches `kind` ('chromium' or 'firefox') with a window of width x height
// CSS pixels; `close()` ends it and whatever was started for it.
export async function launchBrowser(kind, { width = 640, height = 480, sound = true } = {}) {
  const folder = mkdtempSync(join(tmpdir(), `sorvanel-${kind}-`));
  const stops = [];
  const stopAll = async () => {
    for (const stop of stops.reverse()) await stop().catch(() => {});
    rmSync(folder, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  };
  try {
    let browser;
    if (kind === 'chromium') {
      browser = await puppeteer.launch({
        executablePath: kChromium, headless: true, userDataDir: join(folder, 'profile'), defaultViewport: null,
        args: ['--no-sandbox', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic',
          '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
          '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
          '--autoplay-policy=no-user-gesture-required', `--window-size=${width},${height}`],
      });
    } else if (kind === 'firefox') {
      const x = await startDisplay(1920, 1200);
      stops.push(x.stop);
      const output = sound ? await startSoundServer(folder) : { server: `unix:${join(folder, 'none')}`, stop: async () => {} };
      stops.push(output.stop);
      browser = await puppeteer.launch({
        browser: 'firefox', executablePath: kFirefox, headless: false, userDataDir: join(folder, 'profile'),
        defaultViewport: null, args: [`--width=${width}`, `--height=${height}`],
        env: { ...process.env, DISPLAY: x.display, PULSE_SERVER: output.server, MOZ_CRASHREPORTER_DISABLE: '1' },
        extraPrefsFirefox: {
          'webgl.force-enabled': true, 'gfx.blocklist.all': -1, 'media.autoplay.default': 0,
          'full-screen-api.allow-trusted-requests-only': false, 'full-screen-api.transition-duration.enter': '0 0',
          'full-screen-api.transition-duration.leave': '0 0', 'full-screen-api.warning.timeout': 0,
        },
      });
    } else {
      throw new Error(`no such browser: ${kind}`);
    }
    stops.push(() => browser.close());
    return { kind, browser, close: stopAll };
  } catch (error) {
    await stopAll();
    throw error;
  }
}

// A new tab at `url` with a viewport of width x height CSS pixels (and
// `emulate`'s device settings), its console lines collected in page.lines.
export async function openPage(launched, url, { width = 640, height = 480, emulate = null } = {}) {
  const page = await launched.browser.newPage();
  page.lines = [];
  page.on('console', (message) => page.lines.push(message.text()));
  page.on('pageerror', (error) => page.lines.push(`exception: ${error.message}`));
  if (emulate) await page.emulate(emulate);
  else await page.setViewport({ width, height, deviceScaleFactor: 1 });
  await page.goto(url);
  return page;
}

// Polls `expression` in the page until it is truthy; its value, or an error
// naming `what` after `seconds`.
export async function waitFor(page, expression, seconds, what = expression) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    let value = null;
    try {
      value = await page.evaluate(expression);
    } catch (error) {
      // a reload (the page isolating itself) replaces the document under us
      if (!/context|navigat|destroyed|discarded/i.test(String(error.message))) throw error;
    }
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${seconds} s waiting for ${what}\n${page.lines.join('\n')}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
