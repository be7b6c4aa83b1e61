// Hears what the application plays: records the monitor of the test sound server's default sink
// (a null sink, so nothing reaches a loudspeaker), or of another output device named by the
// test, and measures the level of the recording.
import { spawn } from 'node:child_process';

export const sampleRate = 44100;
const bytesPerSample = 2;

const defaultMonitor = '@DEFAULT_MONITOR@';

/** The monitor of the output device (sink) named `sink`. */
export const monitorOf = (sink) => `${sink}.monitor`;

/**
 * Starts recording a sink's output, mixed to mono. `onBlock(bytesSoFar)` runs as each
 * block arrives; `closed` gives everything recorded once the recorder has ended.
 * @param {(bytesSoFar: number) => void} onBlock
 */
function startRecorder(onBlock, monitor = defaultMonitor) {
  const recorder = spawn('parec', [
    `--device=${monitor}`, '--format=s16le', `--rate=${sampleRate}`, '--channels=1', '--raw', '--latency-msec=20',
  ], { stdio: ['ignore', 'pipe', 'pipe'] });
  const chunks = [];
  let received = 0;
  let errors = '';
  recorder.stderr.on('data', (chunk) => { errors += chunk; });
  recorder.stdout.on('data', (chunk) => {
    chunks.push(chunk);
    received += chunk.length;
    onBlock(received);
  });
  /** @type {Promise<{bytes: Buffer, errors: string}>} */
  const closed = new Promise((resolve, reject) => {
    recorder.on('error', reject);
    recorder.on('close', () => resolve({ bytes: Buffer.concat(chunks), errors }));
  });
  return { stop: () => recorder.kill(), closed };
}

/** @param {Buffer} bytes */
function samplesOf(bytes) {
  return new Int16Array(bytes.buffer, bytes.byteOffset, Math.floor(bytes.length / bytesPerSample));
}

/**
 * Records `seconds` of the default sink's output (or the monitor named), mixed to mono.
 * @returns {Promise<Int16Array>}
 */
export async function recordOutput(seconds, monitor = defaultMonitor) {
  const wanted = Math.round(seconds * sampleRate) * bytesPerSample;
  const recorder = startRecorder((received) => {
    if (received >= wanted) recorder.stop();
  }, monitor);
  const { bytes, errors } = await recorder.closed;
  if (bytes.length < wanted) throw new Error(`parec stopped after ${bytes.length} of ${wanted} bytes: ${errors}`);
  return samplesOf(bytes.subarray(0, wanted));
}

/**
 * Records the default sink's output until `stop()` is called, noting when each block arrives on
 * this process's `performance.now()` clock, so that sounds can be placed in time.
 */
export function startTimedRecording(monitor = defaultMonitor) {
  /** @type {{at: number, samplesSoFar: number}[]} */
  const arrivals = [];
  const recorder = startRecorder((received) => {
    arrivals.push({ at: performance.now(), samplesSoFar: Math.floor(received / bytesPerSample) });
  }, monitor);
  return {
    /** @returns {Promise<{samples: Int16Array, arrivals: {at: number, samplesSoFar: number}[]}>} */
    async stop() {
      recorder.stop();
      const { bytes, errors } = await recorder.closed;
      if (bytes.length === 0) throw new Error(`parec recorded nothing: ${errors}`);
      return { samples: samplesOf(bytes), arrivals };
    },
  };
}

/** Level in dB relative to full scale; -Infinity for digital silence. */
function decibels(amplitude) {
  return 20 * Math.log10(amplitude);
}

/** @param {Int16Array} samples */
export function levelOf(samples) {
  let sumOfSquares = 0;
  let peak = 0;
  for (const sample of samples) {
    const value = sample / 32768;
    sumOfSquares += value * value;
    peak = Math.max(peak, Math.abs(value));
  }
  return { rmsDb: decibels(Math.sqrt(sumOfSquares / samples.length)), peakDb: decibels(peak) };
}

/**
 * The level of what the application plays during the next `seconds`, on the default sink or the
 * monitor named.
 * @returns {Promise<{rmsDb: number, peakDb: number}>}
 */
export async function listen(seconds, monitor = defaultMonitor) {
  return levelOf(await recordOutput(seconds, monitor));
}

/**
 * Places recorded samples on this process's clock. A block can arrive late but never before its
 * samples were rendered, so the earliest arrival relative to its sample count is the closest bound.
 * @param {{at: number, samplesSoFar: number}[]} arrivals
 */
export function sampleClock(arrivals) {
  const origin = Math.min(...arrivals.map(({ at, samplesSoFar }) => at - (samplesSoFar * 1000) / sampleRate));
  return {
    timeOf: (/** @type {number} */ index) => origin + (index * 1000) / sampleRate,
    indexAt: (/** @type {number} */ time) => Math.max(0, Math.round(((time - origin) * sampleRate) / 1000)),
  };
}
