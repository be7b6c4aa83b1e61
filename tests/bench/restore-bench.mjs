// Prints how long restoring a 64-slot project takes in the real window, next to the sum of the
// same clips loaded one by one, measured in the same run. Not a test: figures only.
// Run inside a private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/restore-bench.mjs
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { defaultSettings } from '../../engine/settings.js';
import { startApp } from '../e2e/app-harness.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';

const slotCount = 64;
const clipSeconds = 5;
const runs = 3;
// Stereo at 44.1 kHz in each format the file dialog offers.
const formats = [
  { extension: 'wav', codec: ['-c:a', 'pcm_s16le'] },
  { extension: 'mp3', codec: ['-c:a', 'libmp3lame', '-b:a', '192k'] },
  { extension: 'ogg', codec: ['-c:a', 'libvorbis', '-q:a', '5'] },
  { extension: 'flac', codec: ['-c:a', 'flac'] },
  { extension: 'm4a', codec: ['-c:a', 'aac', '-b:a', '192k'] },
];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(0)} ms`;

function makeClips(folder) {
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

function projectText(clips) {
  return JSON.stringify(clips.map((filePath, id) => ({
    id, filePath, key: null, settings: defaultSettings(), isMinimized: false, regionStart: null, regionEnd: null,
  })), null, 2);
}

/**
 * In the page: a board of its own, apart from the application's, so each measurement starts from
 * empty slots. Answers the sum of the clips' loads one after the other, each into its own slot.
 */
function sumOfSingleLoads(page, clips) {
  return page.evaluate(async (paths) => {
    const { Board } = await import('/ui/board/board.js');
    const { Soundboard } = await import('/engine/soundboard.js');
    const { hostClipSource } = await import('/ui/host/clip-source.js');
    const showLoadFailure = (slot, error) => { throw new Error(`Slot ${slot.id + 1}: ${error}`); };
    const board = new Soundboard(hostClipSource);
    const view = new Board(document.createElement('div'), board, { startKeyRecording() {}, openSettings() {}, pickAudioFile: async () => null, showLoadFailure });
    for (let id = 0; id < paths.length; id++) board.addSlot();
    let total = 0;
    for (const [id, clip] of paths.entries()) {
      const started = performance.now();
      await board.slots[id].loadFile(clip);
      total += performance.now() - started;
      if (!board.slots[id].buffer) throw new Error(`${clip} did not load`);
    }
    view.dispose();
    board.dispose();
    return total;
  }, clips);
}

/** In the page: the time to restore the project onto a fresh board of 8 slots. */
function restoreTime(page, text) {
  return page.evaluate(async (project) => {
    const { Board } = await import('/ui/board/board.js');
    const { Soundboard } = await import('/engine/soundboard.js');
    const { hostClipSource } = await import('/ui/host/clip-source.js');
    const { ProjectRestorer } = await import('/project/restore.js');
    const board = new Soundboard(hostClipSource);
    const view = new Board(document.createElement('div'), board, { startKeyRecording() {}, openSettings() {}, pickAudioFile: async () => null, showLoadFailure() {} });
    for (let id = 0; id < 8; id++) board.addSlot();
    const tell = ({ failures }) => {
      if (failures.length > 0) throw new Error(failures.map(({ reason }) => reason).join('\n'));
    };
    const started = performance.now();
    await new ProjectRestorer(board, tell).restoreProjectFromData(project);
    const elapsed = performance.now() - started;
    const loaded = board.slots.filter((slot) => slot.buffer).length;
    view.dispose();
    board.dispose();
    if (loaded !== 64) throw new Error(`only ${loaded} clips were restored`);
    return elapsed;
  }, text);
}

const folder = makeTempFolder('ondira-restore-bench-');
try {
  const clips = makeClips(folder);
  const app = await startApp({ label: 'bench-restore' });
  try {
    const singles = [];
    const restores = [];
    for (let run = 0; run < runs; run++) {
      singles.push(await sumOfSingleLoads(app.page, clips));
      restores.push(await restoreTime(app.page, projectText(clips)));
    }
    const [single, restore] = [median(singles), median(restores)];
    console.log(`${slotCount} clips of ${clipSeconds} s (${formats.map(({ extension }) => extension).join(', ')}), median of ${runs} runs`);
    console.log(`  sum of single loads: ${ms(single)}  (${singles.map(ms).join(', ')})`);
    console.log(`  project restore:     ${ms(restore)}  (${restores.map(ms).join(', ')})`);
    console.log(`  restore / sum:       ${(restore / single).toFixed(2)}`);
  } finally {
    await app.stop();
  }
} finally {
  removeFolder(folder);
}
