// Hears what the application plays: records the monitor of the test sound server's default sink
// (a null sink, so nothing reaches a loudspeaker) and measures the level of the recording.
import { spawn } from 'node:child_process';

export const sampleRate = 44100;
const bytesPerSample = 2;

function startRecorder() {
  return spawn('parec', [
    '--device=@DEFAULT_MONITOR@', '--format=s16le', `--rate=${sampleRate}`, '--channels=1', '--raw', '--latency-msec=20',
  ], { stdio: ['ignore', 'pipe', 'pipe'] });
}

/** @param {Buffer} bytes */
function samplesOf(bytes) {
  return new Int16Array(bytes.buffer, bytes.byteOffset, Math.floor(bytes.length / bytesPerSample));
}

/**
 * Records `seconds` of the default sink's output, mixed to mono.
 * @returns {Promise<Int16Array>}
 */
export function recordOutput(seconds) {
  const wanted = Math.round(seconds * sampleRate) * bytesPerSample;
  return new Promise((resolve, reject) => {
    const recorder = startRecorder();
    const chunks = [];
    let received = 0;
    let errors = '';
    recorder.stderr.on('data', (chunk) => { errors += chunk; });
    recorder.stdout.on('data', (chunk) => {
      chunks.push(chunk);
      received += chunk.length;
      if (received >= wanted) recorder.kill();
    });
    recorder.on('error', reject);
    recorder.on('close', () => {
      if (received < wanted) {
        reject(new Error(`parec stopped after ${received} of ${wanted} bytes: ${errors}`));
        return;
      }
      resolve(samplesOf(Buffer.concat(chunks).subarray(0, wanted)));
    });
  });
}

/**
 * Records the default sink's output until `stop()` is called, noting when each block arrives on
 * this process's `performance.now()` clock, so that sounds can be placed in time.
 */
export function startTimedRecording() {
  const recorder = startRecorder();
  const chunks = [];
  /** @type {{at: number, samplesSoFar: number}[]} */
  const arrivals = [];
  let received = 0;
  let errors = '';
  recorder.stderr.on('data', (chunk) => { errors += chunk; });
  recorder.stdout.on('data', (chunk) => {
    chunks.push(chunk);
    received += chunk.length;
    arrivals.push({ at: performance.now(), samplesSoFar: Math.floor(received / bytesPerSample) });
  });
  const closed = new Promise((resolve, reject) => {
    recorder.on('error', reject);
    recorder.on('close', () => (received > 0 ? resolve() : reject(new Error(`parec recorded nothing: ${errors}`))));
  });
  return {
    /** @returns {Promise<{samples: Int16Array, arrivals: {at: number, samplesSoFar: number}[]}>} */
    async stop() {
      recorder.kill();
      await closed;
      return { samples: samplesOf(Buffer.concat(chunks)), arrivals };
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
 * The level of what the application plays during the next `seconds`.
 * @returns {Promise<{rmsDb: number, peakDb: number}>}
 */
export async function listen(seconds) {
  return levelOf(await recordOutput(seconds));
}
