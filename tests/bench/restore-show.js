// The restore benchmarks' show: 64 short clips in every format the file dialog offers, its
// project text, and one timed restore of it onto a fresh board in the page.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { defaultSettings } from '../../engine/settings.js';

export const slotCount = 64;
export const clipSeconds = 5;
// Stereo at 44.1 kHz in each format the file dialog offers.
export const formats = [
  { extension: 'wav', codec: ['-c:a', 'pcm_s16le'] },
  { extension: 'mp3', codec: ['-c:a', 'libmp3lame', '-b:a', '192k'] },
  { extension: 'ogg', codec: ['-c:a', 'libvorbis', '-q:a', '5'] },
  { extension: 'flac', codec: ['-c:a', 'flac'] },
  { extension: 'm4a', codec: ['-c:a', 'aac', '-b:a', '192k'] },
];

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
export const ms = (value) => `${value.toFixed(0)} ms`;

export function makeClips(folder) {
  mkdirSync(folder, { recursive: true });
  return [...Array(slotCount).keys()].map((index) => {
    const { extension, codec } = formats[index % formats.length];
    const file = path.join(folder, `clip-${index}.${extension}`);
    execFileSync('ffmpeg', [
      '-v', 'error', '-f', 'lavfi', '-i', `sine=frequency=${220 + 10 * index}:sample_rate=44100:duration=${clipSeconds}`,
      '-ac', '2', ...codec, file,
    ]);
    return file;
  });
}

export function projectText(clips) {
  return JSON.stringify(clips.map((filePath, id) => ({
    id, filePath, key: null, settings: defaultSettings(), isMinimized: false, regionStart: null, regionEnd: null,
  })), null, 2);
}

/**
 * In the page: the time to restore the project, saved at `projectPath`, onto a fresh board of 8
 * slots; `moved` clips are to be found beside the project.
 */
export function restoreTime(page, text, projectPath, moved = 0) {
  return page.evaluate(async (project, savedAt, expectedMoved) => {
    const { Board } = await import('/ui/board/board.js');
    const { Soundboard } = await import('/engine/soundboard.js');
    const { hostClipSource } = await import('/ui/host/clip-source.js');
    const { hostProjectStorage } = await import('/ui/host/project-storage.js');
    const { ProjectRestorer } = await import('/project/restore.js');
    const board = new Soundboard(hostClipSource);
    const view = new Board(document.createElement('div'), board, { startKeyRecording() {}, openSettings() {}, pickAudioFile: async () => null, showLoadFailure() {} });
    for (let id = 0; id < 8; id++) board.addSlot();
    let found = 0;
    const tell = ({ failures, found: foundClips }) => {
      if (failures.length > 0) throw new Error(failures.map(({ reason }) => reason).join('\n'));
      found = foundClips.reduce((sum, { count }) => sum + count, 0);
    };
    const started = performance.now();
    await new ProjectRestorer(board, tell, hostProjectStorage.findClips).restoreProjectFromData(project, savedAt);
    const elapsed = performance.now() - started;
    const loaded = board.slots.filter((slot) => slot.buffer).length;
    view.dispose();
    board.dispose();
    if (loaded !== 64) throw new Error(`only ${loaded} clips were restored`);
    if (found !== expectedMoved) throw new Error(`${found} clips were found after a move, not ${expectedMoved}`);
    return elapsed;
  }, text, projectPath, moved);
}
