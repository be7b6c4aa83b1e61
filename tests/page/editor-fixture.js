// The settings dialog's compressor and equalizer sections in a blank page, with the page's styles,
// their editors and fresh slots to show. Graph positions are in CSS pixels from a graph's top-left
// corner inside its border, as the editors measure them.
import { openPage } from './harness.js';

// The compressor graph is 400 × 150 inside its border, the equalizer graph 600 × 180.
const sectionsMarkup = `
<div id="settingsModal" style="position: absolute; left: 0; top: 0; width: 602px; padding: 0">
  <div style="width: 402px">
    <input class="form-check-input" type="checkbox" role="switch" id="modal-comp-toggle">
    <span id="val-threshold"></span><input type="range" class="form-range" id="rng-threshold" min="-100" max="0" step="1">
    <span id="val-ratio"></span><input type="range" class="form-range" id="rng-ratio" min="1" max="20" step="0.5">
    <span id="val-attack"></span><input type="range" class="form-range" id="rng-attack" min="0" max="1" step="0.001">
    <span id="val-release"></span><input type="range" class="form-range" id="rng-release" min="0" max="1" step="0.01">
    <span id="val-out-gain"></span><input type="range" class="form-range" id="rng-out-gain" min="-20" max="20" step="1">
    <canvas class="compression-graph" id="compressor-canvas"></canvas>
    <span id="val-reduction">0.0</span>
    <div class="progress"><div class="progress-bar" id="modal-reduction-bar" style="width: 0%"></div></div>
  </div>
  <input class="form-check-input" type="checkbox" role="switch" id="modal-eq-toggle">
  <canvas class="compression-graph" id="eq-canvas"></canvas>
  <div id="eq-controls-container"></div>
</div>`;

/** Page side: styles, markup, both editors in `window.editors`, and `window.newSlot(id)`. */
async function installSections(markup) {
  await Promise.all(['/assets/vendor/css/bootstrap.min.css', '/styles.css'].map((href) => new Promise((resolve, reject) => {
    const link = Object.assign(document.createElement('link'), { rel: 'stylesheet', href, onload: resolve, onerror: reject });
    document.head.append(link);
  })));
  document.body.insertAdjacentHTML('beforeend', markup);
  const { CompressorEditor } = await import('/ui/settings/compressor-editor.js');
  const { EqEditor } = await import('/ui/settings/eq-editor.js');
  const { SoundSlot } = await import('/engine/sound-slot.js');
  const root = /** @type {HTMLElement} */ (document.getElementById('settingsModal'));
  window.editors = { compressor: new CompressorEditor(root), eq: new EqEditor(root) };
  window.newSlot = (id) => new SoundSlot(id);
}

/** A blank page holding both sections; `options` go to `openPage`. */
export async function openEditorPage(browser, options = {}) {
  const opened = await openPage(browser, { ...options, pagePath: '/blank.html' });
  await opened.page.evaluate(installSections, sectionsMarkup);
  return opened;
}

/** Where a graph position lies in the page's viewport. */
export async function graphPoint(page, canvasId, x, y) {
  const origin = await page.$eval(`#${canvasId}`, (canvas) => {
    const box = canvas.getBoundingClientRect();
    return { left: box.left + canvas.clientLeft, top: box.top + canvas.clientTop };
  });
  return { x: origin.left + x, y: origin.top + y };
}

/** Presses at graph position `from`, moves the pointer through `path` and releases at its end. */
export async function dragOnGraph(page, canvasId, from, path = []) {
  const start = await graphPoint(page, canvasId, ...from);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  for (const point of path) {
    const at = await graphPoint(page, canvasId, ...point);
    await page.mouse.move(at.x, at.y);
  }
  await page.mouse.up();
}

/**
 * The colours of the graph's bitmap within `radius` CSS pixels of a graph position, as "#rrggbb"
 * texts (the alpha is left out: the graphs are opaque).
 */
export async function coloursNear(page, canvasId, x, y, radius = 0) {
  return page.$eval(`#${canvasId}`, (canvas, at) => {
    const ratio = canvas.width / canvas.clientWidth;
    const from = (value) => Math.max(0, Math.floor((value - at.radius) * ratio));
    const size = Math.max(1, Math.ceil(2 * at.radius * ratio));
    const { data } = canvas.getContext('2d').getImageData(from(at.x), from(at.y), size, size);
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) {
      colours.add(`#${[data[i], data[i + 1], data[i + 2]].map((channel) => channel.toString(16).padStart(2, '0')).join('')}`);
    }
    return [...colours];
  }, { x, y, radius });
}
