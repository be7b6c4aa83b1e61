// The host's decode of each clip format next to the web engine's own decodeAudioData of the same
// file, in the real application, and the decoded clip's handoff to the page.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { startApp } from './app-harness.js';

const seconds = 3;
// The rate both decodes are asked for, as the page asks for its audio context's.
const pageRate = 48000;
// A chord of three partials at half scale in all, so resampling and lossy coding both show.
const signal = '0.25*sin(2*PI*440*t)+0.15*sin(2*PI*1250*t)+0.1*sin(2*PI*5100*t)';
// The largest RMS difference allowed between the two decodes, relative to the signal's RMS
// (-40 dB). Both use the same decoders; what differs is measured here: the resampler (the web
// engine's sinc kernel against the host's) leaves up to about 1e-3 on this chord, and the web
// engine scales positive 8-bit samples by 1/127 but negative ones by 1/128, the host both by
// 1/128: 6e-3 for an 8-bit WAV, the largest. A wrong channel, a shift by one frame at 5 kHz or a
// gain error of 1 dB are each well above it.
const relativeRmsTolerance = 0.01;

/** Writes the chord in a format with sox or ffmpeg, as a user's files are made. */
function makeClip(file, { rate, channels, format }) {
  const source = `aevalsrc=${Array(channels).fill(signal).join('|')}:s=${rate}:d=${seconds}`;
  const made = spawnSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', source, ...format, file], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
}

const clips = [
  { name: 'u8-mono-22k.wav', rate: 22050, channels: 1, format: ['-c:a', 'pcm_u8'] },
  { name: 's16-stereo-44k.wav', rate: 44100, channels: 2, format: ['-c:a', 'pcm_s16le'] },
  { name: 's24-stereo-48k.wav', rate: 48000, channels: 2, format: ['-c:a', 'pcm_s24le'] },
  { name: 'f32-mono-96k.wav', rate: 96000, channels: 1, format: ['-c:a', 'pcm_f32le'] },
  { name: 's16-mono-48k.wav', rate: 48000, channels: 1, format: ['-c:a', 'pcm_s16le'] },
  { name: 'f32-stereo-22k.wav', rate: 22050, channels: 2, format: ['-c:a', 'pcm_f32le'] },
  { name: 'cbr.mp3', rate: 44100, channels: 2, format: ['-c:a', 'libmp3lame', '-b:a', '192k'] },
  { name: 'vbr.mp3', rate: 44100, channels: 2, format: ['-c:a', 'libmp3lame', '-q:a', '4'] },
  // The web engine's Vorbis decoder gives a few hundred frames more than the stream states.
  { name: 'vorbis.ogg', rate: 44100, channels: 2, format: ['-c:a', 'libvorbis', '-q:a', '5'], engineLonger: true },
  { name: 'lossless.flac', rate: 48000, channels: 2, format: ['-c:a', 'flac'] },
  { name: 'aac.m4a', rate: 44100, channels: 2, format: ['-c:a', 'aac', '-b:a', '192k', '-f', 'ipod'] },
];

/**
 * In the page: the file decoded by the host and by decodeAudioData at the page's rate, compared.
 * Answers both lengths, the host's channels, and per channel the RMS of the reference and of the
 * difference over the frames both have.
 */
function compareDecodes(page, file) {
  return page.evaluate(async (filePath, rate) => {
    const context = new OfflineAudioContext(1, 1, rate);
    const fileBytes = await host.invoke('read_audio_file', { path: filePath });
    const reference = await context.decodeAudioData(fileBytes.buffer);
    const clip = await host.invoke('decode_audio_file', { path: filePath, sampleRate: context.sampleRate, loadId: filePath });
    const bytes = new Uint8Array(clip.channels * clip.frames * 4 + clip.channels * clip.summaryBlocks * 8);
    await clip.read((range, offset) => bytes.set(range, offset));
    const channels = [];
    for (let channel = 0; channel < clip.channels; channel += 1) {
      const host = new Float32Array(bytes.buffer, channel * clip.frames * 4, clip.frames);
      const engine = reference.getChannelData(Math.min(channel, reference.numberOfChannels - 1));
      const frames = Math.min(host.length, engine.length);
      let signal = 0;
      let difference = 0;
      for (let frame = 0; frame < frames; frame += 1) {
        signal += engine[frame] ** 2;
        difference += (host[frame] - engine[frame]) ** 2;
      }
      channels.push({ rms: Math.sqrt(signal / frames), differenceRms: Math.sqrt(difference / frames) });
    }
    return { hostFrames: clip.frames, engineFrames: reference.length, hostChannels: clip.channels, engineChannels: reference.numberOfChannels, channels };
  }, file, pageRate);
}

describe('the host decodes clips as the web engine does', () => {
  let app;
  let folder;
  before(async () => {
    folder = makeTempFolder();
    for (const clip of clips) makeClip(path.join(folder, clip.name), clip);
    app = await startApp({ label: 'host-decode' });
  });
  after(async () => {
    await app?.stop();
    removeFolder(folder);
  });

  for (const clip of clips) {
    test(`${clip.name}: the length it states, the same channels and samples`, async (t) => {
      const result = await compareDecodes(app.page, path.join(folder, clip.name));
      const report = JSON.stringify(result);
      t.diagnostic(`relative RMS difference ${result.channels.map(({ rms, differenceRms }) => (differenceRms / rms).toExponential(1)).join(', ')}`);

      assert.equal(result.hostFrames, seconds * pageRate, report);
      if (clip.engineLonger) assert.ok(result.engineFrames > result.hostFrames, report);
      else assert.equal(result.engineFrames, result.hostFrames, report);
      assert.equal(result.hostChannels, result.engineChannels, report);
      for (const { rms, differenceRms } of result.channels) {
        assert.ok(rms > 0.2, report);
        assert.ok(differenceRms / rms < relativeRmsTolerance, report);
      }
    });
  }
});
