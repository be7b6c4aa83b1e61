// Hears what the application plays: records the monitor of the test sound server's default sink
// (a null sink, so nothing reaches a loudspeaker) and measures the level of the recording.
import { spawn } from 'node:child_process';

const sampleRate = 44100;
const bytesPerSample = 2;

/**
 * Records `seconds` of the default sink's output, mixed to mono.
 * @returns {Promise<Int16Array>}
 */
export function recordOutput(seconds) {
  const wanted = Math.round(seconds * sampleRate) * bytesPerSample;
  return new Promise((resolve, reject) => {
    const recorder = spawn('parec', [
      '--device=@DEFAULT_MONITOR@', '--format=s16le', `--rate=${sampleRate}`, '--channels=1', '--raw', '--latency-msec=20',
    ], { stdio: ['ignore', 'pipe', 'pipe'] });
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
      const bytes = Buffer.concat(chunks).subarray(0, wanted);
      resolve(new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length / bytesPerSample));
    });
  });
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
