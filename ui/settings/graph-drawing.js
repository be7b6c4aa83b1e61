// @ts-check
// What the dialog's graphs draw alike: their palette, background, grid, curve and handles.

/** The one palette of the dialog's graphs and waveform. */
export const graphColors = {
  background: '#f8f9fa',
  grid: '#dee2e6',
  curve: '#212529',
  curveOff: '#ced4da',
  handle: '#ffc107',
  axisLabel: '#6c757d',
  text: '#212529',
  tick: '#adb5bd',
  accent: '#0d6efd',
  region: 'rgba(13, 110, 253, 0.25)',
  pending: 'rgba(255, 193, 7, 0.25)',
};
export const graphFont = '10px "JetBrains Mono"';

/**
 * @param {CanvasRenderingContext2D} context
 * @param {number} w
 * @param {number} h
 */
export function clearGraph(context, w, h) {
  context.fillStyle = graphColors.background;
  context.fillRect(0, 0, w, h);
}

/**
 * 1 px grid lines across the whole graph: vertical ones at `xs`, horizontal ones at `ys`.
 * @param {CanvasRenderingContext2D} context
 * @param {number[]} xs
 * @param {number[]} ys
 * @param {number} w
 * @param {number} h
 */
export function strokeGrid(context, xs, ys, w, h) {
  context.beginPath();
  for (const x of xs) {
    context.moveTo(x, 0);
    context.lineTo(x, h);
  }
  for (const y of ys) {
    context.moveTo(0, y);
    context.lineTo(w, y);
  }
  context.strokeStyle = graphColors.grid;
  context.lineWidth = 1;
  context.stroke();
}

/**
 * A curve is dark while its block is in the chain and grey while it is switched off.
 * @param {CanvasRenderingContext2D} context
 * @param {Path2D} path
 * @param {boolean} enabled
 */
export function strokeCurve(context, path, enabled) {
  context.strokeStyle = enabled ? graphColors.curve : graphColors.curveOff;
  context.lineWidth = 2;
  context.stroke(path);
}

/**
 * A line through `points`; callers build it once and keep it while its inputs stay the same.
 * @param {Iterable<{x: number, y: number}>} points
 */
export function pathThrough(points) {
  const path = new Path2D();
  let first = true;
  for (const { x, y } of points) {
    if (first) path.moveTo(x, y);
    else path.lineTo(x, y);
    first = false;
  }
  return path;
}

/**
 * A yellow handle with its label starting 8 px right of its centre, baseline at the centre's height.
 * @param {CanvasRenderingContext2D} context
 * @param {{x: number, y: number, radius: number, label: string}} handle
 */
export function drawHandle(context, { x, y, radius, label }) {
  context.beginPath();
  context.arc(x, y, radius, 0, 2 * Math.PI);
  context.fillStyle = graphColors.handle;
  context.fill();
  context.font = graphFont;
  context.textBaseline = 'alphabetic';
  context.fillStyle = graphColors.text;
  context.fillText(label, x + 8, y);
}
