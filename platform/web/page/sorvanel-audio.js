// The page's sound: an AudioWorklet that plays the ring of 44100 Hz 16-bit
// stereo frames the program mixes into its shared memory (platform/web/
// WebAudio.h), and in the page's test mode a recorder that takes what reaches
// it through the graph, filed by the show's own sample position.

// The block the player put out in the current render quantum; the recorder,
// downstream in the same quantum, reads it.
let playedBlock = { start: 0, frames: 0 };

class SorvanelOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.samples = null;
    this.started = false;
    this.port.onmessage = (event) => this.attach(event.data);
  }

  attach(ring) {
    if (!ring) {
      this.samples = null;
      return;
    }
    this.samples = new Int16Array(ring.buffer, ring.ring, ring.frames * 2);
    this.indices = new Int32Array(ring.buffer, ring.indices, 4);
    this.capacity = ring.frames;
    this.started = false;
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    playedBlock = { start: 0, frames: 0 };
    if (!this.samples) return true;
    const read = Atomics.load(this.indices, 0);
    const available = (Atomics.load(this.indices, 1) - read) >>> 0;
    const frames = Math.min(available, left.length);
    for (let i = 0; i < frames; ++i) {
      const slot = ((read + i) >>> 0) % this.capacity;
      left[i] = this.samples[2 * slot] / 32768;
      right[i] = this.samples[2 * slot + 1] / 32768;
    }
    // A gap once the sound has begun is an underrun: the program counts it.
    if (frames > 0) this.started = true;
    if (this.started && frames < left.length) Atomics.add(this.indices, 2, 1);
    Atomics.store(this.indices, 0, (read + frames) | 0);
    playedBlock = { start: read >>> 0, frames };
    return true;
  }
}

// Per second of the show: the sum of squares, the count of samples and the
// peak of what arrived, both channels together.
class SorvanelRecorder extends AudioWorkletProcessor {
  constructor() {
    super();
    this.seconds = [];
    this.port.onmessage = () => this.port.postMessage(this.seconds);
  }

  process(inputs) {
    const channels = inputs[0];
    if (channels.length === 0) return true;
    const { start, frames } = playedBlock;
    for (let i = 0; i < frames; ++i) {
      const second = Math.floor((start + i) / sampleRate);
      const bin = this.seconds[second] || (this.seconds[second] = { squares: 0, samples: 0, peak: 0 });
      for (const channel of channels) {
        const value = channel[i];
        bin.squares += value * value;
        bin.samples += 1;
        bin.peak = Math.max(bin.peak, Math.abs(value));
      }
    }
    return true;
  }
}

registerProcessor('sorvanel-output', SorvanelOutput);
registerProcessor('sorvanel-recorder', SorvanelRecorder);
