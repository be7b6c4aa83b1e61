// Prints the page's longest task while the show check follows a 256-slot board that keeps
// changing (keys, volumes, regions), next to the same changes with the panel closed, against the
// 4 ms a task may take. Not a test: figures only. Run after a build (the page files staged):
//   node tests/bench/show-check-bench.mjs
import { FakeHost, launchBrowser, openPage } from '../page/harness.js';
import { withLongestTask } from './longest-task.js';

const slotCount = 256;
const changeIntervalMs = 10;
const windowMs = 3000;
const rounds = 3;
const targetMs = 4;

/** A board of `slotCount` loaded slots, each with its own key, a measured clip and a region. */
async function fillBoard(page) {
  await page.evaluate(async (count) => {
    const { mainPage } = await import('/main.js');
    window.mainPage = mainPage;
    const { soundboard } = mainPage;
    while (soundboard.slots.length < count) soundboard.addSlot();
    for (const slot of soundboard.slots) {
      const { sampleRate } = slot.context;
      slot.finishLoad(slot.beginLoad(`clip-${slot.id}.wav`), slot.context.createBuffer(2, sampleRate, sampleRate),
        { integrated: -20 - (slot.id % 20), range: 5, truePeak: -3 });
      slot.setKey(`Key${slot.id}`);
    }
  }, slotCount);
}

/** Changes a slot every `changeIntervalMs` for `windowMs`, as an operator at the tech would. */
function keepChanging(page) {
  return page.evaluate((interval, duration) => new Promise((resolve) => {
    const { slots } = window.mainPage.soundboard;
    let step = 0;
    const timer = setInterval(() => {
      const slot = slots[step % slots.length];
      if (step % 3 === 0) slot.updateSettings({ volume: (step % 100) / 100 });
      else if (step % 3 === 1) slot.setKey(step % 2 ? null : `Key${slot.id}`);
      else slot.setRegion(0, 0.5 + (step % 4) * 0.25);
      step += 1;
    }, interval);
    setTimeout(() => {
      clearInterval(timer);
      resolve(step);
    }, duration);
  }), changeIntervalMs, windowMs);
}

const browser = await launchBrowser();
try {
  const { page } = await openPage(browser, { host: new FakeHost() });
  await fillBoard(page);
  console.log(`${slotCount} slots, a change every ${changeIntervalMs} ms for ${windowMs} ms; longest task by the clock / by the thread's CPU time`);
  for (let round = 0; round < rounds; round++) {
    const closed = await withLongestTask(page, () => keepChanging(page));
    await page.evaluate(() => window.mainPage.showCheck.open());
    const open = await withLongestTask(page, () => keepChanging(page));
    await page.evaluate(() => window.mainPage.showCheck.close());
    const figures = ({ longestTaskMs, longestTaskCpuMs }) => `${longestTaskMs.toFixed(1)} / ${longestTaskCpuMs.toFixed(1)} ms`;
    console.log(`round ${round + 1}: panel open ${figures(open)}, closed ${figures(closed)} (target ${targetMs} ms)`);
  }
} finally {
  await browser.close();
}
