// Thousands of damaged project texts against the restore: it never throws, always puts the
// add-slot card back, and leaves every slot with a complete settings record that its card shows.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from './harness.js';
import { defaultSettings, hostWithClips, openProjectBoard, projectRecord } from './project-fixture.js';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const MUTATED_TEXTS = 2000;

/**
 * Page side: restores `count` texts made from `base` by a seeded random damage each, then checks
 * the board after every one. Answers the first broken rule found, or null.
 */
async function restoreDamagedTexts(base, count) {
  const { keyBadgeText, volumeLabel } = await import('/ui/format.js');
  const { defaultSettings: freshSettings } = await import('/engine/settings.js');
  let seed = 20261217;
  const random = () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const pick = (list) => list[Math.floor(random() * list.length)];
  const strangeValues = [null, 'text', '5', -1, 0, 1e308, true, false, [], {}, [1, 2], { freq: 'x' }];

  /** Every container and member of a parsed project, as [container, key] pairs. */
  function members(value, found = []) {
    if (value && typeof value === 'object') {
      for (const key of Object.keys(value)) {
        found.push([value, key]);
        members(value[key], found);
      }
    }
    return found;
  }

  const damages = [
    (project) => { const [container, key] = pick(members(project)); if (Array.isArray(container)) container.splice(Number(key), 1); else delete container[key]; },
    (project) => { const [container, key] = pick(members(project)); container[key] = structuredClone(pick(strangeValues)); },
    (project) => { const [container, key] = pick(members(project)); if (Array.isArray(container)) container.push(container[key]); else container[`${key}2`] = container[key]; },
    (project) => { const [container, key] = pick(members(project)); let deep = container[key]; for (let i = 0; i < 2000; i++) deep = random() < 0.5 ? [deep] : { deep }; container[key] = deep; },
    (project) => { const [container, key] = pick(members(project)); container[key] = `${container[key]}`; },
  ];
  const textDamages = [
    (text) => text.slice(0, Math.floor(random() * text.length)),
    (text) => text.replace(/-?\d+(\.\d+)?/, '1e400'),
    (text) => text.replace(/\d+(\.\d+)?/g, (number) => (random() < 0.1 ? '-1e400' : number)),
  ];

  /** Every member of a settings record that is no record itself, as [path, type]. */
  const leaves = (value, prefix = []) => Object.entries(value).flatMap(([key, member]) => (
    member && typeof member === 'object' ? leaves(member, [...prefix, key]) : [[[...prefix, key], typeof member]]));
  const requiredPaths = leaves(freshSettings());

  let failed = 0;
  const reportedFailure = () => [...document.querySelectorAll('.notice-reason')]
    .some((reason) => reason.textContent.startsWith('Error restoring project: '));
  let escaped = null;
  window.addEventListener('unhandledrejection', (event) => { escaped = String(event.reason); });
  window.addEventListener('error', (event) => { escaped = String(event.message); });

  for (let n = 0; n < count; n++) {
    const project = structuredClone(base);
    let text;
    if (random() < 0.75) {
      for (let d = 1 + Math.floor(random() * 3); d > 0; d--) pick(damages)(project);
      text = JSON.stringify(project);
    } else {
      text = pick(textDamages)(JSON.stringify(project));
    }
    try {
      await window.projects.restoreProjectFromData(text);
    } catch (error) {
      return `text ${n} threw ${error}`;
    }
    if (escaped) return `text ${n} let escape ${escaped}`;
    if (reportedFailure()) failed += 1;
    const cells = [...window.board.container.children];
    if (cells.at(-1).id !== 'add-slot-col' || cells.filter((cell) => cell.id === 'add-slot-col').length !== 1) return `text ${n} left the add-slot card out`;
    for (const slot of window.soundboard.slots) {
      for (const [path, type] of requiredPaths) {
        const value = path.reduce((at, key) => at?.[key], slot.settings);
        // A switch or band type stays as the file stores it, so it only has to be there.
        const keptAsStored = type === 'boolean' || path.at(-1) === 'type';
        const fits = keptAsStored ? value !== undefined : type === 'number' ? Number.isFinite(value) : typeof value === type;
        if (!fits) return `text ${n}: slot ${slot.id} holds ${path.join('.')} = ${JSON.stringify(value)}`;
      }
      const shown = (id) => document.getElementById(`${id}-${slot.id}`);
      const slider = Math.min(Math.max(slot.settings.volume, 0), 1);
      if (Number(shown('slot-vol').value) !== slider || shown('slot-vol-val').textContent !== volumeLabel(slot.settings.volume)) return `text ${n}: card ${slot.id} shows another volume`;
      if (shown('slot-comp-toggle').checked !== Boolean(slot.settings.compressorEnabled)) return `text ${n}: card ${slot.id} shows another compressor switch`;
      if (shown('slot-key').textContent !== keyBadgeText(slot.key, false)) return `text ${n}: card ${slot.id} shows another key`;
      if (shown('slot-card').classList.contains('minimized') !== slot.isMinimized) return `text ${n}: card ${slot.id} shows another form`;
      if (shown('slot-name').textContent !== (slot.fileName ?? 'Empty')) return `text ${n}: card ${slot.id} shows another name`;
    }
  }
  return failed > 0 ? null : 'no text failed, so the damage did not reach the restore';
}

test(`${MUTATED_TEXTS} damaged project texts never break the restore or the board`, async () => {
  const { page } = await openProjectBoard(browser, hostWithClips({}), 4);
  const defaults = await defaultSettings(page);
  const base = [
    projectRecord(defaults, 0, { key: 'KeyA', regionStart: 0.01, regionEnd: 0.05 }),
    projectRecord(defaults, 1, { key: 'KeyB', isMinimized: true, settings: { compressorEnabled: true, volume: 0.5 } }),
    projectRecord(defaults, 4, { filePath: '/clips/gone.wav' }),
  ];
  assert.equal(await page.evaluate(restoreDamagedTexts, base, MUTATED_TEXTS), null);
  await page.close();
});
