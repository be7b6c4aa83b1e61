// Prints how late key presses reach the page, and the page's longest task, while the board is
// kept for recovery and while a large project is saved, each next to an idle board of the same
// slots; and, as the reference measured in the same run, the same project text sent to the host
// as one command argument, as saves went before. Not a test: figures only. Run inside a private
// desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/recovery-bench.mjs
import { startApp } from '../e2e/app-harness.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { idleKeyDelays, keyDelaysDuring, printDelays, printKeyDelayNotes } from './key-delays.js';
import { ms } from './key-to-sound.js';

const slotCount = 256;
const recoveryWrites = 10;
const megabyte = 1024 * 1024;
const projectMegabytes = 50;

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

/** Fills the board to `slotCount` slots, each with a key and its own volume, as a show would have them. */
function fillBoard(page) {
  return page.evaluate(async (count) => {
    const { soundboard } = (await import('/main.js')).mainPage;
    while (soundboard.slots.length < count) soundboard.addSlot();
    for (const slot of soundboard.slots) {
      slot.setKey(`Key${slot.id}`);
      slot.updateSettings({ volume: (slot.id % 100) / 100 });
    }
  }, slotCount);
}

/**
 * Gives every slot's settings a member of its own that this version does not know, so the
 * board's project text is about `megabytes` MB.
 */
function growProject(page, megabytes) {
  return page.evaluate(async (bytes) => {
    const { soundboard } = (await import('/main.js')).mainPage;
    const notes = 'n'.repeat(Math.ceil(bytes / soundboard.slots.length));
    for (const slot of soundboard.slots) slot.replaceSettings({ ...slot.settings, notes });
  }, megabytes * megabyte);
}

/** Writes the recovery file `times` over, one write after another, as the keeper does. */
function keepBoard(page, times) {
  return page.evaluate(async (count) => {
    const { soundboard } = (await import('/main.js')).mainPage;
    const { projectBlob } = await import('/project/project-blob.js');
    const { hostRecoveryStorage } = await import('/ui/host/recovery-storage.js');
    // Begun in a task of the page's own, as the keeper's timer begins a write, so the trace counts it.
    await new Promise((resolve) => setTimeout(resolve));
    let bytes = 0;
    for (let write = 0; write < count; write++) {
      const blob = await projectBlob(soundboard.slots, [{ recoveryOf: null }]);
      bytes = blob.size;
      await hostRecoveryStorage.keep(blob);
    }
    return bytes;
  }, times);
}

/**
 * Saves the board as File > Save Project does, made in slices and uploaded; its dialog would take
 * the key presses, so the text is written as the recovery file instead, which opens none.
 */
function saveBoard(page) {
  return keepBoard(page, 1);
}

/**
 * The board's project text made at once and sent as one command's argument, as saves went
 * before; begun in a task of the page's own, as a menu's event begins a save, so the trace counts it.
 */
function sendAsArgument(page) {
  return page.evaluate(async () => {
    const { soundboard } = (await import('/main.js')).mainPage;
    const { projectText } = await import('/project/project-text.js');
    return new Promise((resolve) => setTimeout(() => {
      const content = projectText(soundboard.slots);
      host.invoke('read_text_file', { path: '/nonexistent.ond', content }).catch(String).then(() => resolve(content.length));
    }));
  });
}

// The keeper of the running board writes too, about a second after each change: the measures
// start once its write of the last change is done.
const keeperSettles = () => pause(5000);

const state = makeTempFolder('ondira-bench-state-');
const app = await startApp({ label: 'bench-recovery', env: { XDG_STATE_HOME: state } });
try {
  await fillBoard(app.page);
  await keeperSettles();
  const idle = await idleKeyDelays(app);
  printDelays(`Idle board of ${slotCount} slots`, idle);
  const kept = await keyDelaysDuring(app, () => keepBoard(app.page, recoveryWrites));
  printDelays(`Recovery file of the ${slotCount}-slot board written ${recoveryWrites} times over (${(kept.result / 1024).toFixed(0)} KB each)`, kept, idle);

  await growProject(app.page, projectMegabytes);
  await keeperSettles();
  const idleLarge = await keyDelaysDuring(app, async () => {}, 100);
  printDelays(`Idle board of ${slotCount} slots holding a ${projectMegabytes} MB project`, idleLarge);
  const saved = await keyDelaysDuring(app, () => saveBoard(app.page));
  printDelays(`Project save, ${(saved.result / megabyte).toFixed(0)} MB, made in slices and uploaded (dialog left out)`, saved, idleLarge);
  const argument = await keyDelaysDuring(app, () => sendAsArgument(app.page));
  printDelays(`  the same text made at once and sent as one command argument, as saves went before`, argument, idleLarge);
  console.log(`  longest task, sliced save / as before: ${(saved.longestTaskMs / argument.longestTaskMs).toFixed(3)} by the clock, ${(saved.longestTaskCpuMs / argument.longestTaskCpuMs).toFixed(3)} by running time (${ms(saved.longestTaskCpuMs, 1)} / ${ms(argument.longestTaskCpuMs, 1)})`);
  printKeyDelayNotes();
} finally {
  await app.stop();
  removeFolder(state);
}
