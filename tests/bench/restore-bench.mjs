// Prints how long restoring a 64-slot project takes in the real window, next to the sum of the
// same clips loaded one by one, and the restore of the same show after it moved (every clip found
// beside the project) next to the show where it was made, measured in the same run. Not a test:
// figures only.
// Run inside a private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/restore-bench.mjs
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { defaultSettings } from '../../engine/settings.js';
import { startApp } from '../e2e/app-harness.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';

const slotCount = 64;
const clipSeconds = 5;
const runs = 5;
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

/**
 * In the page: the time to restore the project, saved at `projectPath`, onto a fresh board of 8
 * slots; `moved` clips are to be found beside the project.
 */
function restoreTime(page, text, projectPath, moved = 0) {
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

const folder = makeTempFolder('ondira-restore-bench-');
try {
  // The show as it is now, and as its project names it where it was made.
  const show = path.join(folder, 'stage', 'play');
  const clips = makeClips(path.join(show, 'sfx'));
  const projectPath = path.join(show, 'show.ond');
  const madeAt = clips.map((clip) => path.join('/home/someone/shows/play/sfx', path.basename(clip)));
  const app = await startApp({ label: 'bench-restore' });
  try {
    const singles = [];
    const restores = [];
    const movedRestores = [];
    for (let run = 0; run < runs; run++) {
      singles.push(await sumOfSingleLoads(app.page, clips));
      // Taken in turns, first one then the other, so a machine that slows down weighs on both alike.
      const unmoved = () => restoreTime(app.page, projectText(clips), projectPath).then((time) => restores.push(time));
      const moved = () => restoreTime(app.page, projectText(madeAt), projectPath, slotCount).then((time) => movedRestores.push(time));
      for (const measure of run % 2 === 0 ? [unmoved, moved] : [moved, unmoved]) await measure();
    }
    const [single, restore, movedRestore] = [median(singles), median(restores), median(movedRestores)];
    console.log(`${slotCount} clips of ${clipSeconds} s (${formats.map(({ extension }) => extension).join(', ')}), median of ${runs} runs`);
    console.log(`  sum of single loads: ${ms(single)}  (${singles.map(ms).join(', ')})`);
    console.log(`  project restore:     ${ms(restore)}  (${restores.map(ms).join(', ')})`);
    console.log(`  restore / sum:       ${(restore / single).toFixed(2)}`);
    console.log(`  moved show restore:  ${ms(movedRestore)}  (${movedRestores.map(ms).join(', ')})`);
    const pairedRatios = movedRestores.map((time, run) => time / restores[run]);
    console.log(`  moved / unmoved:     ${(movedRestore / restore).toFixed(2)}  (target at most 1.1; run by run ${pairedRatios.map((ratio) => ratio.toFixed(2)).join(', ')})`);
  } finally {
    await app.stop();
  }
} finally {
  removeFolder(folder);
}
