// The page around the show: makes itself cross-origin isolated where the
// host does not (sorvanel-isolation.js), checks what the browser offers,
// loads the program and DATA.XBQ with progress, starts the show from a button
// (browsers hold sound until a click or tap), puts the frames the program's
// render thread sends on the canvas at their own size, tells the program the
// page's size in device pixels whenever it changes, and shows the program's
// messages. Escape ends the show, F or the button toggles full screen.
//
// Test mode (?test): the show runs on a virtual clock at ?fps= frames per
// second (default 10) for ?seconds=, as a capture does; the frames numbered
// in ?capture= are kept in window.sorvanel.captures, and the sound that goes
// through the Web Audio graph is recorded per second of the show; with ?mute
// the page makes no sound, and the show runs as fast as it is drawn; with
// ?screen=N the canvas keeps frame N in view once it is shown, so the screen
// can be compared with the native frame. ?pack= and ?size= choose another
// pack and a fixed render size.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const query = new URLSearchParams(location.search);
  const testMode = query.has('test');
  const muted = testMode && query.has('mute');
  const packUrl = query.get('pack') || 'DATA.XBQ';
  const keptFrame = testMode && query.has('screen') ? Number(query.get('screen')) : Infinity;
  const kMinSize = [320, 240];
  const kMaxSize = [7680, 4320];
  // A browser with no sound output (no device, no sound server) may never
  // start an audio context: the show then plays without sound.
  const kSoundStartLimitMs = 3000;
  const kIsolationReload = 'sorvanel-isolation-reload';

  // What the test and a curious reader can look at.
  const state = {
    phase: 'loading', // loading, ready, playing, ended, failed
    messages: [],
    log: [],
    captures: {},
    framesShown: 0,
    loadStart: performance.now(),
    firstFrameMs: null,
    startMs: null,
    exitCode: null,
    renderSize: null, // [width, height] the program was last asked to draw at
    frameSize: null, // [width, height] of the frame on the canvas
    sound: 'none', // none, starting, playing, unavailable
    isolatedBy: null, // 'host' or 'service worker'
    underruns: () => (audio.indices ? Atomics.load(audio.indices, 2) : 0),
    soundBySecond: () => recordedSound(),
  };
  window.sorvanel = state;

  let program = null;
  let frameChannel = null;
  let pack = null;
  let packError = null;
  const audio = { context: null, output: null, recorder: null, recorded: null, ring: null, indices: null };

  function setStatus(text) {
    $('status').textContent = text;
  }

  function showMessage(caption, text, detail = '') {
    state.messages.push({ caption, text, detail });
    $('caption').textContent = caption;
    $('text').textContent = text;
    $('detail').textContent = detail;
    $('message').hidden = false;
  }

  function fail(caption, text, detail) {
    state.phase = 'failed';
    $('progress').hidden = true;
    $('start').hidden = true;
    setStatus('');
    showMessage(caption, text, detail);
  }

  // What the show needs from the browser, with the native texts where the
  // native program has one (no usable OpenGL).
  function missingFeature() {
    if (typeof WebAssembly !== 'object')
      return ['Sorvanel', 'This browser cannot run WebAssembly, which the show is made of.', 'Open the page in a current browser.'];
    const probe = document.createElement('canvas').getContext('webgl2');
    if (!probe || typeof OffscreenCanvas === 'undefined')
      return ['QORGL V2', 'Something went wrong with your OpenGL implementation. Please check it and try again!',
        'This browser gives the page no WebGL 2, which the show draws with.'];
    if (!self.crossOriginIsolated || typeof SharedArrayBuffer === 'undefined')
      return ['Sorvanel', 'The show cannot start its threads here.',
        window.isSecureContext && 'serviceWorker' in navigator
          ? 'The browser did not let the page isolate itself (private windows may refuse service workers). ' +
            'Reload the page, or serve it with the headers Cross-Origin-Opener-Policy: same-origin and ' +
            'Cross-Origin-Embedder-Policy: require-corp.'
          : 'Open the page over https (or from localhost), or serve it with the headers ' +
            'Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp.'];
    return null;
  }

  // The show's threads need SharedArrayBuffer, which a browser gives only to
  // a cross-origin isolated page. A host that sends the two headers isolates
  // it; on any other host a service worker of the page's own adds them to the
  // page's responses, which takes one reload the first time. True when the
  // page is isolated, false when it cannot be, null when it reloads.
  async function isolate() {
    if (self.crossOriginIsolated) {
      state.isolatedBy = navigator.serviceWorker && navigator.serviceWorker.controller ? 'service worker' : 'host';
      sessionStorage.removeItem(kIsolationReload);
      return true;
    }
    if (!window.isSecureContext || !('serviceWorker' in navigator)) return false;
    try {
      await navigator.serviceWorker.register('sorvanel-isolation.js');
      await navigator.serviceWorker.ready;
    } catch (error) {
      state.log.push(`no service worker: ${error}`);
      return false;
    }
    // One reload only: a browser that still does not isolate the page (a
    // forced reload bypasses the worker, so that one gets a second chance on
    // the next load) must not reload for ever.
    if (sessionStorage.getItem(kIsolationReload)) {
      sessionStorage.removeItem(kIsolationReload);
      return false;
    }
    sessionStorage.setItem(kIsolationReload, '1');
    location.reload();
    return null;
  }

  // Fetches `url` whole, reporting bytes as they arrive.
  async function fetchWithProgress(url, onBytes) {
    const response = await fetch(url, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${url}: HTTP ${response.status} ${response.statusText}`);
    const total = Number(response.headers.get('Content-Length')) || 0;
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      received += value.length;
      onBytes(received, total);
    }
    const bytes = new Uint8Array(received);
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.length;
    }
    return bytes;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${src} could not be loaded`));
      document.head.appendChild(script);
    });
  }

  // The program's side calls these (platform/web/WebBridge.js).
  const pageSide = {
    showMessage: (caption, text) => showMessage(caption, text, packError ? packError.message : ''),
    attachAudio(buffer, ring, frames, indices) {
      audio.ring = { buffer, ring, frames, indices };
      audio.indices = new Int32Array(buffer, indices, 4);
      if (audio.output) audio.output.port.postMessage(audio.ring);
      reportLatency();
    },
    detachAudio() {
      if (audio.output) audio.output.port.postMessage(null);
      audio.ring = null;
    },
  };

  async function load() {
    if ((await isolate()) === null) return;
    const missing = missingFeature();
    if (missing) return fail(...missing);
    const progress = { program: [0, 0], pack: [0, 0] };
    const showProgress = () => {
      const received = progress.program[0] + progress.pack[0];
      const total = progress.program[1] + progress.pack[1];
      $('progress').value = total ? received / total : 0;
      setStatus(`Loading… ${(received / 1048576).toFixed(1)} of ${(total / 1048576).toFixed(1)} MB`);
    };
    const wasm = fetchWithProgress('sorvanel.wasm', (r, t) => { progress.program = [r, t]; showProgress(); });
    const packBytes = fetchWithProgress(packUrl, (r, t) => { progress.pack = [r, t]; showProgress(); })
      .catch((error) => { packError = error; return null; });
    try {
      await loadScript('sorvanel.js');
      program = await createSorvanel({
        wasmBinary: await wasm,
        sorvanelPage: pageSide,
        print: (text) => { state.log.push(text); console.log(text); },
        printErr: (text) => { state.log.push(text); console.warn(text); },
        onExit: ended,
        onAbort: (what) => fail('Sorvanel', 'The show stopped unexpectedly.', String(what)),
      });
    } catch (error) {
      return fail('Sorvanel', 'The show could not be loaded.', String(error.message || error));
    }
    pack = await packBytes;
    if (!pack) {
      // The program itself says what a missing pack means, as natively.
      $('progress').hidden = true;
      $('start').hidden = true;
      setStatus(`${packError.message}`);
      return begin(false);
    }
    state.phase = 'ready';
    $('progress').hidden = true;
    setStatus(testMode ? 'Test mode: virtual clock' : 'Ready.');
    $('start').disabled = false;
    $('start').focus();
  }

  // The stage's size in device pixels, as the program is to draw it.
  function stageSize() {
    const scale = window.devicePixelRatio || 1;
    const rect = $('stage').getBoundingClientRect();
    return [Math.round(rect.width * scale), Math.round(rect.height * scale)];
  }

  function renderSize() {
    if (query.has('size')) return query.get('size').split('x').map(Number);
    const clamp = (value, i) => Math.min(kMaxSize[i], Math.max(kMinSize[i], value));
    return stageSize().map(clamp);
  }

  // While the show plays, every change of the stage's size in device pixels
  // (a resized window, full screen on or off, a turned phone, a zoom) goes
  // to the program, which draws its next frame at that size.
  function followStageSize() {
    if (query.has('size')) return;
    const resized = () => {
      if (state.phase !== 'playing' || !program) return;
      const [width, height] = renderSize();
      if (state.renderSize && width === state.renderSize[0] && height === state.renderSize[1]) return;
      state.renderSize = [width, height];
      program._sorvanel_web_resize(width, height);
    };
    if (typeof ResizeObserver === 'function') new ResizeObserver(resized).observe($('stage'));
    window.addEventListener('resize', resized);
    // A zoom, or a move to a screen of another density, changes the pixel
    // ratio alone.
    const followRatio = () => {
      matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
        resized();
        followRatio();
      }, { once: true });
    };
    followRatio();
  }

  // The output latency goes to the program, which counts it in what is still
  // to be heard.
  function reportLatency() {
    if (!audio.indices || !audio.context) return;
    const seconds = (audio.context.baseLatency || 0) + (audio.context.outputLatency || 0);
    Atomics.store(audio.indices, 3, Math.round(seconds * audio.context.sampleRate));
  }

  async function startSound() {
    state.sound = 'starting';
    audio.context = new AudioContext({ sampleRate: 44100, latencyHint: 'interactive' });
    // Asked for within the click that started the show, before any wait.
    const resumed = audio.context.resume();
    await audio.context.audioWorklet.addModule('sorvanel-audio.js');
    audio.output = new AudioWorkletNode(audio.context, 'sorvanel-output', { numberOfInputs: 0, outputChannelCount: [2] });
    audio.output.connect(audio.context.destination);
    if (testMode) {
      audio.recorder = new AudioWorkletNode(audio.context, 'sorvanel-recorder', { numberOfOutputs: 0 });
      audio.output.connect(audio.recorder);
    }
    if (audio.ring) audio.output.port.postMessage(audio.ring);
    const running = await Promise.race([resumed.then(() => true),
      new Promise((resolve) => setTimeout(() => resolve(audio.context.state === 'running'), kSoundStartLimitMs))]);
    if (!running) throw new Error('the browser started no sound output');
    state.sound = 'playing';
    reportLatency();
    setInterval(reportLatency, 1000);
  }

  function soundUnavailable(error) {
    state.log.push(`no sound: ${error.message || error}`);
    state.sound = 'unavailable';
    if (audio.context) audio.context.close().catch(() => {});
    audio.context = null;
    audio.output = null;
    audio.recorder = null;
    program._sorvanel_web_sound_unheard();
  }

  // What the recorder took, per second of the show; kept once the show ends.
  function recordedSound() {
    if (audio.recorded) return Promise.resolve(audio.recorded);
    if (!audio.recorder) return Promise.resolve([]);
    return new Promise((resolve) => {
      audio.recorder.port.onmessage = (event) => resolve(event.data);
      audio.recorder.port.postMessage('report');
    });
  }

  // Frames arrive as ImageBitmaps from the render thread; the newest is put on
  // the canvas at the next display refresh, and the program hears that it was
  // shown (it paces itself by that). The canvas takes each frame's own size,
  // and the stylesheet shows it whole in the stage, so a frame drawn at the
  // stage's size is shown pixel for pixel and one from before a resize keeps
  // its proportions until the next arrives. Each frame is copied into the
  // canvas's own pixels: a bitmap handed over whole would still belong to
  // the render thread's context, and the last one would go blank when the
  // program ends and releases it.
  function receiveFrames(token) {
    const canvas = $('screen');
    const context = canvas.getContext('2d', { alpha: false });
    let waiting = null;
    const show = () => {
      if (!waiting) return;
      if (canvas.width !== waiting.width || canvas.height !== waiting.height) {
        canvas.width = waiting.width;
        canvas.height = waiting.height;
      }
      state.frameSize = [waiting.width, waiting.height];
      context.drawImage(waiting, 0, 0);
      waiting.close();
      waiting = null;
      state.framesShown += 1;
      if (state.firstFrameMs === null) state.firstFrameMs = performance.now() - state.loadStart;
      program._sorvanel_web_frame_shown();
    };
    // Held by the page for as long as it lives: a channel nobody holds may be
    // collected, and its messages go nowhere.
    const channel = new BroadcastChannel(`sorvanel-${token}`);
    frameChannel = channel;
    channel.onmessage = (event) => {
      const message = event.data;
      if (message.bitmap && message.frame > keptFrame) {
        message.bitmap.close();
      } else if (message.bitmap) {
        if (waiting) waiting.close();
        waiting = message.bitmap;
        requestAnimationFrame(show);
      } else if (message.capture) {
        state.captures[message.capture.frame] = message.capture;
      }
    };
  }

  // The show starts at once; its sound joins when the browser's audio
  // context runs, and without one the program drops its sound in real time.
  function begin(withSound) {
    state.phase = 'playing';
    state.startMs = performance.now();
    if (withSound) $('panel').hidden = true;
    $('controls').hidden = false;
    if (withSound && !muted) startSound().catch(soundUnavailable);
    else program._sorvanel_web_sound_unheard();
    const token = Math.floor(Math.random() * 0x7fffffff);
    receiveFrames(token);
    program._sorvanel_web_set_token(token);
    if (pack) program.FS.writeFile('/DATA.XBQ', pack);
    pack = null;
    state.renderSize = renderSize();
    const args = ['--size', state.renderSize.join('x')];
    if (testMode) {
      args.push('--capture', 'page', '--fps', query.get('fps') || '10');
      for (const frame of (query.get('capture') || '').split(',').filter(Boolean))
        program._sorvanel_web_request_capture(Number(frame));
    }
    if (query.has('seconds')) args.push('--seconds', query.get('seconds'));
    program.callMain(args);
  }

  async function ended(code) {
    $('controls').hidden = true;
    if (audio.recorder) audio.recorded = await recordedSound();
    if (audio.context) audio.context.close();
    state.exitCode = code;
    if (state.phase !== 'failed') state.phase = 'ended';
    // The test mode leaves the last frame in view, for the test to look at.
    if (!$('message').hidden || testMode) return;
    $('panel').hidden = false;
    $('progress').hidden = true;
    setStatus('The show has ended.');
    $('start').textContent = 'Play again';
    $('start').disabled = false;
    $('start').onclick = () => location.reload();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else $('stage').requestFullscreen().catch(() => {});
  }

  $('start').onclick = () => begin(true);
  $('fullscreen').onclick = toggleFullscreen;
  followStageSize();
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && state.phase === 'playing') program._sorvanel_web_press_escape();
    else if (event.key === 'f' || event.key === 'F') toggleFullscreen();
  });
  load();
})();
