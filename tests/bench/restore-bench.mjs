// Prints how long restoring a 64-slot project takes in the real window, next to the sum of the
// same clips loaded one by one, and the restore of the same show after it moved (every clip found
// beside the project) next to the show where it was made, measured in the same run. Not a test:
// figures only.
// Run inside a private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/restore-bench.mjs
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { clipSeconds, formats, makeClips, median, ms, projectText, restoreTime, slotCount } from './restore-show.js';

const runs = 5;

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
