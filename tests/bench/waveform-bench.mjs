// Prints what the settings dialog's waveform costs to redraw for a 5-minute stereo clip, in the
// real window: on a pointer movement over the view, and after a zoom change, at zoom 1 and 512,
// next to a scan of every visible sample per redraw. Not a test: figures only. After a build:
//   bash scripts/test-session.sh node tests/bench/waveform-bench.mjs
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { ms, percentile } from './key-to-sound.js';

const clipSeconds = 300;
// Moves are timed ten at a time: the page's clock counts in steps of 0.1 ms.
const hoverBatches = 40;
const movesPerBatch = 10;
const zoomChanges = 30;
const scans = 20;

const median = (values) => percentile(values, 50);

/** Loads the clip into slot 0, gives it a region and opens its settings from the card's gear. */
async function openDialogOnClip(page, clip) {
  return page.evaluate(async (clipPath) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    await slots[0].loadFile(clipPath);
    slots[0].setRegion(100, 130);
    const dialog = document.getElementById('settingsModal');
    const shown = new Promise((resolve) => dialog.addEventListener('shown.bs.modal', resolve, { once: true }));
    const begun = performance.now();
    document.querySelector('#slot-card-0 .btn-gear').click();
    const openingMs = performance.now() - begun;
    await shown;
    return { duration: slots[0].buffer.duration, channels: slots[0].buffer.numberOfChannels, openingMs };
  }, clip);
}

/** Sets the editor's zoom with its buttons: 1:1, then "+" `doublings` times. */
function zoomTo(page, doublings) {
  return page.evaluate((times) => {
    document.getElementById('waveform-zoom-reset').click();
    for (let i = 0; i < times; i++) document.getElementById('waveform-zoom-in').click();
  }, doublings);
}

/**
 * The handler time of one pointer movement over the view, crossing the region's edges now and
 * then; with `withRaster`, each followed by a one-pixel read, which makes the canvas finish
 * drawing. Each figure is the mean of a batch of moves.
 */
function hoverCosts(page, withRaster) {
  return page.evaluate((batches, perBatch, raster) => {
    const canvas = document.getElementById('waveform-canvas');
    const context = canvas.getContext('2d');
    const box = canvas.getBoundingClientRect();
    const costs = [];
    let move = 0;
    for (let batch = 0; batch < batches; batch++) {
      const begun = performance.now();
      for (let i = 0; i < perBatch; i++, move++) {
        const clientX = box.left + 1 + ((move * 37) % canvas.clientWidth);
        canvas.dispatchEvent(new PointerEvent('pointermove', { clientX, clientY: box.top + 50, bubbles: true }));
        if (raster) context.getImageData(0, 0, 1, 1);
      }
      costs.push((performance.now() - begun) / perBatch);
    }
    return costs;
  }, hoverBatches, movesPerBatch, withRaster);
}

/** Reference for the figures with the raster finished: the one-pixel read alone, after nothing was drawn. */
function pixelReadCosts(page) {
  return page.evaluate((batches, perBatch) => {
    const context = document.getElementById('waveform-canvas').getContext('2d');
    const costs = [];
    for (let batch = 0; batch < batches; batch++) {
      const begun = performance.now();
      for (let i = 0; i < perBatch; i++) context.getImageData(0, 0, 1, 1);
      costs.push((performance.now() - begun) / perBatch);
    }
    return costs;
  }, hoverBatches, movesPerBatch);
}

/** The time of a zoom button press that lands on the zoom in force now, coming from its neighbour. */
function zoomChangeCosts(page) {
  return page.evaluate((changes) => {
    const zoomIn = document.getElementById('waveform-zoom-in');
    const zoomOut = document.getElementById('waveform-zoom-out');
    const atTop = zoomIn.dataset.bench === 'top';
    const [away, back] = atTop ? [zoomOut, zoomIn] : [zoomIn, zoomOut];
    const costs = [];
    for (let i = 0; i < changes; i++) {
      away.click();
      const begun = performance.now();
      back.click();
      costs.push(performance.now() - begun);
    }
    return costs;
  }, zoomChanges);
}

/** Reference: one scan of every sample the view shows, column by column, as a redraw without a cache would do. */
function scanCosts(page) {
  return page.evaluate(async (figures) => {
    const { slots } = (await import('/main.js')).mainPage.soundboard;
    const slot = slots[0];
    const buffer = /** @type {AudioBuffer} */ (slot.buffer);
    const samples = buffer.getChannelData(0);
    const visible = Math.floor((buffer.duration / slot.settings.waveformZoom) * buffer.sampleRate);
    const from = Math.floor(slot.settings.waveformZoomCenter * samples.length - visible / 2);
    const start = Math.max(0, Math.min(samples.length - visible, from));
    const width = document.getElementById('waveform-canvas').clientWidth;
    const perColumn = Math.max(1, Math.floor(visible / width));
    let sink = 0;
    const scan = () => {
      for (let x = 0; x < width; x++) {
        let min = 1;
        let max = -1;
        for (let i = start + x * perColumn, end = Math.min(i + perColumn, start + visible); i < end; i++) {
          if (samples[i] < min) min = samples[i];
          if (samples[i] > max) max = samples[i];
        }
        sink += max - min;
      }
    };
    // Short scans are timed many at a time: the page's clock counts in steps of 0.1 ms.
    const perFigure = Math.max(1, Math.round(1e6 / visible));
    const costs = [];
    for (let figure = 0; figure < figures; figure++) {
      const begun = performance.now();
      for (let i = 0; i < perFigure; i++) scan();
      costs.push((performance.now() - begun) / perFigure);
    }
    // The sum is returned so that the scan cannot be left out.
    return { costs, sink };
  }, scans);
}

const folder = makeTempFolder('ondira-bench-');
const app = await startApp({ label: 'bench-waveform' });
try {
  const clip = path.join(folder, 'five-minutes.wav');
  writeFileSync(clip, sineWav({ seconds: clipSeconds, amplitude: 0.5, channels: 2 }));
  const opened = await openDialogOnClip(app.page, clip);
  const viewWidth = await app.page.$eval('#waveform-canvas', (canvas) => `${canvas.clientWidth} × ${canvas.clientHeight} px, bitmap ${canvas.width} × ${canvas.height}`);
  console.log(`Clip: ${opened.duration} s, ${opened.channels} channels, 44.1 kHz WAV; waveform view ${viewWidth}; region 100..130 s`);
  console.log(`Opening the dialog on it (click handler, includes the clip's one-time block summary): ${ms(opened.openingMs, 1)}`);
  for (const [zoom, doublings] of [[1, 0], [512, 9]]) {
    await zoomTo(app.page, doublings);
    await app.page.evaluate((top) => { document.getElementById('waveform-zoom-in').dataset.bench = top ? 'top' : ''; }, doublings > 0);
    const hover = await hoverCosts(app.page, false);
    const hoverRaster = await hoverCosts(app.page, true);
    const pixelRead = await pixelReadCosts(app.page);
    const zoomChange = await zoomChangeCosts(app.page);
    const { costs: scan } = await scanCosts(app.page);
    console.log(`Zoom ${zoom}:`);
    console.log(`  redraw on pointer movement: median ${ms(median(hover), 3)}, p99 ${ms(percentile(hover, 99), 3)} (means of ${hoverBatches} batches of ${movesPerBatch} moves)`);
    console.log(`  the same with the raster finished by a pixel read: median ${ms(median(hoverRaster), 3)}; the pixel read alone: median ${ms(median(pixelRead), 3)}`);
    console.log(`  redraw after a zoom change (button press: waveform, ruler, slider, saving): median ${ms(median(zoomChange), 3)}, p99 ${ms(percentile(zoomChange, 99), 3)} (${zoomChanges} presses)`);
    console.log(`  reference, a scan of every visible sample of one channel: median ${ms(median(scan), 3)}; hover redraw is ${(median(scan) / median(hover)).toFixed(0)}x cheaper, a zoom change ${(median(scan) / median(zoomChange)).toFixed(1)}x`);
  }
  console.log('Times on the page\'s clock (0.1 ms steps); handler time includes issuing the canvas commands');
  console.log('but not their raster, which the page does after the handler unless a pixel read forces it.');
} finally {
  await app.stop();
  removeFolder(folder);
}
