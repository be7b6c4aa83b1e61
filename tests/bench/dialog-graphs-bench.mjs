// Prints what the settings dialog's live graphs cost while a slot plays: one per-frame redraw of the
// compressor graph and of the equalizer graph, the frame loop with the dialog open, and the board's
// key-down to source start with the graphs running next to the same with the dialog closed, on a
// board of 64 loaded slots. Not a test: figures only. Run inside a private desktop session, after
// a build:
//   bash scripts/test-session.sh node tests/bench/dialog-graphs-bench.mjs
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { focusWindow, pressKeys } from '../e2e/desktop.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { measureFrames, printFrames, spread, watchFrames } from './frame-costs.js';
import { bindKeyToSlot, fillBoard, measureKeyToStart, ms, percentile } from './key-to-sound.js';

const slotCount = 64;
const boundSlotId = slotCount - 1;
const boundKey = 'q';
// Alternating rounds with the dialog closed and open, so a drift of the machine's load hits both.
const rounds = 4;
const pressesPerRound = 50;
const pressIntervalMs = 50;
const frameWindowMs = 3000;
const backToBackRedraws = 200;
// The graphs' settings: both blocks on, the compressor acting on the clip, HP and LP in the curve.
const graphSettings = {
  loop: true, compressorEnabled: true, eqEnabled: true,
  compressor: { threshold: -40 },
  eq: { hp: { enabled: true }, lp: { enabled: true }, bands: [{ gain: 6 }, { gain: -4 }, { gain: 3 }, { gain: -6 }] },
};

/** Switches the playing slot's compressor and EQ, which stills or starts both graphs. */
function switchBlocks(page, enabled) {
  return page.evaluate(async (id, on) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    slots[id].updateSettings({ compressorEnabled: on, eqEnabled: on });
  }, boundSlotId, enabled);
}

/** Opens or closes the dialog as its gear and Close button do, and waits for the fade to end. */
async function toggleDialog(page, open) {
  await page.evaluate((opening, id) => new Promise((resolve) => {
    const dialog = document.getElementById('settingsModal');
    dialog.addEventListener(opening ? 'shown.bs.modal' : 'hidden.bs.modal', resolve, { once: true });
    const button = opening ? document.querySelector(`#slot-card-${id} .btn-gear`) : dialog.querySelector('.modal-footer .btn');
    button.click();
  }), open, boundSlotId);
}

/**
 * Keys reach the board only while no dialog is open. For the figure with the graphs running, the
 * open dialog's mark on the page is lifted, so the keys get through while it goes on drawing; it is
 * put back before the dialog closes.
 */
function letKeysThrough(page, through) {
  return page.evaluate((lifted) => document.body.classList.toggle('modal-open', !lifted), through);
}

/**
 * Times every per-frame redraw of both graphs, in `window.graphCosts`, and keeps the dialog's two
 * editors with their untimed redraw in `window.graphs`.
 */
function watchGraphs(page) {
  return page.evaluate(async () => {
    const editors = {
      compressor: (await import('/ui/settings/compressor-editor.js')).CompressorEditor,
      eq: (await import('/ui/settings/eq-editor.js')).EqEditor,
    };
    window.graphCosts = { compressor: [], eq: [] };
    window.graphs = {};
    for (const [name, Editor] of Object.entries(editors)) {
      const { drawFrame } = Editor.prototype;
      window.graphs[name] = { drawFrame, editor: null };
      Editor.prototype.drawFrame = function timedDrawFrame() {
        window.graphs[name].editor = this;
        const begun = performance.now();
        drawFrame.call(this);
        window.graphCosts[name].push(performance.now() - begun);
      };
    }
  });
}

/**
 * The mean cost of one redraw of each graph, `count` in a row, each made into pixels at once by
 * reading one back: the page's clock counts in 0.1 ms steps, too coarse for a single redraw, and
 * the drawing would otherwise be turned into pixels later, outside the script.
 */
function backToBack(page, count) {
  return page.evaluate((times) => {
    const canvases = { compressor: 'compressor-canvas', eq: 'eq-canvas' };
    const means = {};
    for (const [name, canvasId] of Object.entries(canvases)) {
      const context = /** @type {HTMLCanvasElement} */ (document.getElementById(canvasId)).getContext('2d');
      const { drawFrame, editor } = window.graphs[name];
      const begun = performance.now();
      for (let i = 0; i < times; i++) {
        drawFrame.call(editor);
        context.getImageData(0, 0, 1, 1);
      }
      means[name] = (performance.now() - begun) / times;
    }
    return means;
  }, count);
}

const folder = makeTempFolder('ondira-bench-');
const app = await startApp({ label: 'bench-dialog-graphs' });
try {
  const clip = path.join(folder, 'tone.wav');
  writeFileSync(clip, sineWav({ seconds: 1, amplitude: 0.5 }));
  const board = await fillBoard(app.page, slotCount, clip);
  console.log(`Board: ${board.slots} slots, ${board.loaded} loaded with a 1 s WAV; slot ${boundSlotId + 1} loops with its compressor (acting) and EQ (HP, LP, four bands) on`);
  await app.page.evaluate(async (id, settings) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    slots[id].updateSettings(settings);
  }, boundSlotId, graphSettings);
  await bindKeyToSlot(app, boundSlotId, boundKey);
  await focusWindow(await app.mainWindow());
  await watchGraphs(app.page);
  await watchFrames(app.page);

  await pressKeys(boundKey);
  const closed = await measureFrames(app.page, frameWindowMs);
  await toggleDialog(app.page, true);
  const open = await measureFrames(app.page, frameWindowMs);
  const inFrames = await app.page.evaluate(() => ({ ...window.graphCosts }));
  await switchBlocks(app.page, false);
  const still = await measureFrames(app.page, frameWindowMs);
  await switchBlocks(app.page, true);
  const flushed = await backToBack(app.page, backToBackRedraws);
  const canvases = await app.page.evaluate(() => ['compressor-canvas', 'eq-canvas'].map((id) => {
    const canvas = document.getElementById(id);
    return `${canvas.clientWidth}×${canvas.clientHeight} CSS px, ${canvas.width}×${canvas.height} device px`;
  }));
  console.log(`Per-frame redraw with the dialog open and the slot playing (target ≤ 4 ms each):`);
  console.log(`  compressor graph (${canvases[0]}): in the frame loop ${spread(inFrames.compressor, 1)} over ${inFrames.compressor.length} frames; ${backToBackRedraws} back to back, each read back as pixels: mean ${ms(flushed.compressor, 3)}`);
  console.log(`  equalizer graph (${canvases[1]}): in the frame loop ${spread(inFrames.eq, 1)} over ${inFrames.eq.length} frames; ${backToBackRedraws} back to back, each read back as pixels: mean ${ms(flushed.eq, 3)}`);
  console.log('  in the frame loop: script time of the editor\'s per-frame call, on the page\'s clock in 0.1 ms steps; back to back: the');
  console.log('  same call followed by a one-pixel read, which makes the canvas draw its pixels at once');
  printFrames('64 slots, one playing, dialog closed', closed);
  printFrames('64 slots, one playing, dialog open with both graphs live', open);
  printFrames('64 slots, one playing, dialog open with compressor and EQ off (graphs still)', still);

  const delays = { closed: [], open: [] };
  for (let round = 0; round < rounds; round++) {
    for (const state of ['closed', 'open']) {
      const opening = state === 'open';
      await toggleDialog(app.page, opening);
      if (opening) await letKeysThrough(app.page, true);
      delays[state].push(...await measureKeyToStart(app.page, boundKey, pressesPerRound, pressIntervalMs));
      if (opening) await letKeysThrough(app.page, false);
    }
  }
  await toggleDialog(app.page, false);
  await pressKeys('Escape');
  const median = (state) => percentile(delays[state], 50);
  console.log(`Key-down to source start, slot ${boundSlotId + 1} of ${slotCount}, xdotool presses at ${1000 / pressIntervalMs}/s, ${rounds} alternating rounds of ${pressesPerRound}:`);
  console.log(`  dialog closed: ${spread(delays.closed, 1)} over ${delays.closed.length} presses`);
  console.log(`  dialog open, graphs live: ${spread(delays.open, 1)} over ${delays.open.length} presses; median ratio open / closed ${(median('open') / median('closed')).toFixed(2)}`);
  console.log('  from the key-down event\'s time stamp to the AudioBufferSourceNode start call, both on the page\'s clock. With the');
  console.log('  dialog open the board ignores bound keys; here the dialog\'s mark on the page is lifted so they reach the slot.');
} finally {
  await app.stop();
  removeFolder(folder);
}
