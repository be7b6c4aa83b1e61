// The long clips the load benchmarks share, each made at run time by the one who measures.
import { closeSync, ftruncateSync, openSync, writeSync } from 'node:fs';
import { execFileSync } from 'node:child_process';

const megabyte = 1024 * 1024;

/** A 16-bit stereo 48 kHz WAV file of exactly `bytes` bytes, silent, written without holding it in memory. */
export function writeSilentWav(file, bytes) {
  const header = Buffer.alloc(44);
  header.write('RIFF', 0, 'ascii');
  header.writeUInt32LE(bytes - 8, 4);
  header.write('WAVEfmt ', 8, 'ascii');
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(2, 22);
  header.writeUInt32LE(48000, 24);
  header.writeUInt32LE(48000 * 4, 28);
  header.writeUInt16LE(4, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36, 'ascii');
  header.writeUInt32LE(bytes - 44, 40);
  const fd = openSync(file, 'w');
  writeSync(fd, header);
  ftruncateSync(fd, bytes);
  closeSync(fd);
}

/** A stereo sine of `seconds` at 48 kHz in `codec`, made by ffmpeg. */
export function writeSine(file, seconds, codec) {
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', `sine=frequency=440:sample_rate=48000:duration=${seconds}`, '-ac', '2', ...codec, file]);
}

export const longClips = [
  { name: 'clip-64mb.wav', label: '64 MB WAV (16-bit stereo 48 kHz, 350 s, silent)', make: (file) => writeSilentWav(file, 64 * megabyte) },
  { name: 'clip-10min.wav', label: 'ten-minute WAV (24-bit stereo 48 kHz)', make: (file) => writeSine(file, 600, ['-c:a', 'pcm_s24le']) },
  { name: 'clip-1h.mp3', label: 'hour-long MP3 (stereo 48 kHz, 128 kbit/s)', make: (file) => writeSine(file, 3600, ['-c:a', 'libmp3lame', '-b:a', '128k', '-compression_level', '9']) },
];
