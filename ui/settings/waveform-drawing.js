// @ts-check
// How the waveform section draws: the view's columns, its region and pending selection, an empty
// view, and the time ruler, all in the graphs' palette.
import { formatTime } from '../format.js';
import { graphColors } from './graph-drawing.js';
import { rulerTicks } from './ruler-ticks.js';
import { columnExtremes, columnSpan } from './waveform-columns.js';
import { timeToX } from './waveform-view.js';

/** @typedef {import('./waveform-view.js').WaveformView} WaveformView */

const rulerFont = "9px 'JetBrains Mono', monospace";

/**
 * The view of a slot without a clip: the background in a 1 px frame.
 * @param {CanvasRenderingContext2D} context
 * @param {number} width
 * @param {number} height
 */
export function drawEmptyView(context, width, height) {
  context.fillStyle = graphColors.background;
  context.fillRect(0, 0, width, height);
  context.strokeStyle = graphColors.grid;
  context.lineWidth = 1;
  context.strokeRect(0.5, 0.5, width - 1, height - 1);
}

/**
 * The background and columns of one view at one size, drawn once into a bitmap of the view's own
 * device size and kept until either changes: hovering and edge highlights copy it and draw over
 * it, touching no sample and rasterising no column again.
 */
export class WaveColumns {
  /** One for the section's life, as a new one costs far more than a redraw. */
  #bitmap = document.createElement('canvas');
  /** What the bitmap shows. @type {{key: string, samples: Float32Array} | null} */
  #shown = null;

  /**
   * Copies the columns of `clip` for `view` onto `canvas`, whose context draws in CSS pixels:
   * one 1 px line per column from its largest to its smallest sample (+1 at the top, -1 at the
   * bottom), of the first channel only, and at least 1 px tall so that a column of one sample or
   * of silence still shows.
   * @param {CanvasRenderingContext2D} context
   * @param {AudioBuffer} clip
   * @param {WaveformView} view
   * @param {number} width
   * @param {number} height
   */
  draw(context, clip, view, width, height) {
    const { canvas } = context;
    const samples = clip.getChannelData(0);
    const key = `${view.start}:${view.length}:${width}:${height}:${canvas.width}:${canvas.height}`;
    if (this.#shown?.key !== key || this.#shown.samples !== samples) {
      this.#paint(samples, clip.sampleRate, view, canvas, width, height);
      this.#shown = { key, samples };
    }
    context.drawImage(this.#bitmap, 0, 0, width, height);
  }

  /**
   * @param {Float32Array} samples
   * @param {number} rate
   * @param {WaveformView} view
   * @param {HTMLCanvasElement} canvas
   * @param {number} width
   * @param {number} height
   */
  #paint(samples, rate, view, canvas, width, height) {
    const extremes = columnExtremes(samples, columnSpan(samples.length, rate, view, width), width);
    const bitmap = this.#bitmap;
    if (bitmap.width !== canvas.width) bitmap.width = canvas.width;
    if (bitmap.height !== canvas.height) bitmap.height = canvas.height;
    const context = /** @type {CanvasRenderingContext2D} */ (bitmap.getContext('2d'));
    context.setTransform(bitmap.width / width, 0, 0, bitmap.height / height, 0, 0);
    context.fillStyle = graphColors.background;
    context.fillRect(0, 0, width, height);
    context.fillStyle = graphColors.curve;
    for (let x = 0; x < extremes.columns; x++) {
      const top = ((1 - extremes.max[x]) / 2) * height;
      const bottom = ((1 - extremes.min[x]) / 2) * height;
      context.fillRect(x, top, 1, Math.max(1, bottom - top));
    }
  }
}

/**
 * The region where it lies in the view, with its borders at the clipped ends; the hovered
 * border in yellow.
 * @param {CanvasRenderingContext2D} context
 * @param {WaveformView} view
 * @param {number} width
 * @param {number} height
 * @param {{start: number, end: number}} region
 * @param {'start' | 'end' | null} hoveredEdge
 */
export function drawRegion(context, view, width, height, region, hoveredEdge) {
  const from = Math.max(view.start, region.start);
  const to = Math.min(view.end, region.end);
  if (!(to > from)) return;
  const xFrom = timeToX(view, width, from);
  const xTo = timeToX(view, width, to);
  context.fillStyle = graphColors.region;
  context.fillRect(xFrom, 0, xTo - xFrom, height);
  context.lineWidth = 2;
  for (const [x, edge] of /** @type {const} */ ([[xFrom, 'start'], [xTo, 'end']])) {
    context.strokeStyle = hoveredEdge === edge ? graphColors.handle : graphColors.accent;
    context.beginPath();
    context.moveTo(x + 0.5, 0);
    context.lineTo(x + 0.5, height);
    context.stroke();
  }
}

/**
 * The selection being drawn, between the press and the pointer.
 * @param {CanvasRenderingContext2D} context
 * @param {number} fromX
 * @param {number} toX
 * @param {number} height
 */
export function drawPendingSelection(context, fromX, toX, height) {
  context.fillStyle = graphColors.pending;
  context.fillRect(Math.min(fromX, toX), 0, Math.abs(toX - fromX), height);
}

/**
 * The time ruler: ticks rising from the bottom edge (majors short and labelled with their
 * whole seconds) and a line at the view's middle.
 * @param {CanvasRenderingContext2D} context
 * @param {WaveformView} view
 * @param {number} length the length the ticks are spaced for
 * @param {number} width
 * @param {number} height
 */
export function drawRuler(context, view, length, width, height) {
  context.fillStyle = graphColors.background;
  context.fillRect(0, 0, width, height);
  context.fillStyle = graphColors.grid;
  context.fillRect(0, height - 1, width, 1);
  context.font = rulerFont;
  for (const tick of rulerTicks(view, length, width)) {
    const x = Math.floor(tick.x);
    context.fillStyle = graphColors.tick;
    const tall = tick.major ? 2 : 6;
    context.fillRect(x, height - tall, 1, tall);
    if (tick.major) {
      context.fillStyle = graphColors.axisLabel;
      context.fillText(formatTime(tick.t), tick.x + 2, 9);
    }
  }
  context.fillStyle = graphColors.accent;
  context.fillRect(Math.floor(width / 2), 0, 1, height);
}
