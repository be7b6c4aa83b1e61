// The settings dialog's compressor and equalizer editors in a blank page: the dialog's markup from
// the page, shown without its toolkit, with the page's styles, the two editors and fresh slots to
// show. Graph positions are in CSS pixels from a graph's top-left corner inside its border, as the
// editors measure them.
import { openPage } from './harness.js';

/**
 * Page side: styles, the dialog pinned open with graphs of known widths (the compressor's 400 ×
 * 148 inside its border, the equalizer's 600 × 178), both editors in `window.editors`, and
 * `window.newSlot(id)`.
 */
async function installEditors() {
  await Promise.all(['/assets/vendor/css/bootstrap.min.css', '/styles.css'].map((href) => new Promise((resolve, reject) => {
    const link = Object.assign(document.createElement('link'), { rel: 'stylesheet', href, onload: resolve, onerror: reject });
    document.head.append(link);
  })));
  const mainPage = new DOMParser().parseFromString(await (await fetch('/index.html')).text(), 'text/html');
  const root = document.importNode(/** @type {HTMLElement} */ (mainPage.getElementById('settingsModal')), true);
  root.classList.add('show');
  root.style.display = 'block';
  document.body.append(root);
  document.getElementById('compressor-canvas').style.width = '402px';
  document.getElementById('eq-canvas').style.width = '602px';
  const { CompressorEditor } = await import('/ui/settings/compressor-editor.js');
  const { EqEditor } = await import('/ui/settings/eq-editor.js');
  const { SoundSlot } = await import('/engine/sound-slot.js');
  const { audioCtx } = await import('/engine/audio-context.js');
  const { hostClipSource } = await import('/ui/host/clip-source.js');
  window.editors = { compressor: new CompressorEditor(root), eq: new EqEditor(root) };
  window.newSlot = (id) => new SoundSlot(id, audioCtx, hostClipSource);
}

/** A blank page holding the dialog with both editors, tall enough to show it whole. */
export async function openEditorPage(browser, { viewport = { width: 1200, height: 1600 } } = {}) {
  const opened = await openPage(browser, { pagePath: '/blank.html', viewport });
  await opened.page.evaluate(installEditors);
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
