// Prints how long collecting the show of a 64-slot board takes in the real window, next to `cp` of
// the same files in the same run, and the page's longest task while it runs, next to an idle board.
// Not a test: figures only. Run inside a private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/collect-bench.mjs
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { defaultSettings } from '../../engine/settings.js';
import { startApp } from '../e2e/app-harness.js';
import { waitForClip } from '../e2e/board-view.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { sineWav } from '../support/wav.js';
import { withLongestTask } from './longest-task.js';

const slotCount = 64;
const clipSeconds = 30;
const rounds = 4;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;
const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

/** Stereo clips of the same name in folders of their own, as a show gathered from many places has. */
function makeClips(folder) {
  return [...Array(slotCount).keys()].map((index) => {
    const file = path.join(folder, `take-${index}`, 'cue.wav');
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, sineWav({ seconds: clipSeconds, frequency: 220 + 10 * index, channels: 2 }));
    return file;
  });
}

function projectText(clips) {
  return JSON.stringify(clips.map((filePath, id) => ({
    id, filePath, key: null, settings: defaultSettings(), isMinimized: false, regionStart: null, regionEnd: null,
  })), null, 2);
}

/** In the page: collects the board into `folder` as File > Collect Show… does, and answers its time. */
function collectTime(page, folder) {
  return page.evaluate(async (target) => {
    const { ShowCollector } = await import('/project/show-collector.js');
    const { hostShowCollection } = await import('/ui/host/show-collection.js');
    const { CollectReport } = await import('/ui/collect-report.js');
    const { mainPage } = await import('/main.js');
    const storage = { ...hostShowCollection, pickFolder: async () => target };
    const collector = new ShowCollector(mainPage.soundboard, storage, new CollectReport(mainPage.notices));
    const started = performance.now();
    await collector.collect();
    const elapsed = performance.now() - started;
    mainPage.notices.dismissAll();
    return elapsed;
  }, folder);
}

/** The show's folder copied whole with one `cp -r`: the same files, and no page, bridge or notice. */
function copyTime(showFolder, target) {
  const started = performance.now();
  execFileSync('cp', ['-r', showFolder, target]);
  return performance.now() - started;
}

const folder = makeTempFolder('ondira-collect-bench-');
try {
  const showFolder = path.join(folder, 'show');
  const clips = makeClips(showFolder);
  const project = path.join(folder, 'show.ond');
  writeFileSync(project, projectText(clips));
  const app = await startApp({ args: [project], label: 'collect-bench' });
  try {
    for (const id of clips.keys()) await waitForClip(app.page, id, 60000);
    const idle = await withLongestTask(app.page, () => pause(2000));
    const collects = [];
    const copies = [];
    const longestTasks = [];
    // Alternating which goes first, so neither always meets the other's writes still going to disk.
    for (let round = 0; round < rounds; round++) {
      const copy = () => copies.push(copyTime(showFolder, path.join(folder, `copied-${round}`)));
      if (round % 2 === 1) copy();
      const target = path.join(folder, `collected-${round}`);
      const { result, longestTaskMs } = await withLongestTask(app.page, () => collectTime(app.page, target));
      const copied = readdirSync(path.join(target, 'clips')).length;
      if (copied !== slotCount) throw new Error(`${copied} of ${slotCount} clips collected`);
      collects.push(result);
      longestTasks.push(longestTaskMs);
      if (round % 2 === 0) copy();
    }
    const megabytes = (slotCount * sineWav({ seconds: clipSeconds, channels: 2 }).length) / (1024 * 1024);
    console.log(`${slotCount} clips of ${clipSeconds} s stereo WAV, ${megabytes.toFixed(0)} MB, ${rounds} rounds (medians):`);
    console.log(`  collect (page to project written): ${ms(median(collects))}; cp of the same files: ${ms(median(copies))}; ratio ${(median(collects) / median(copies)).toFixed(2)}`);
    console.log(`  page's longest task: while collecting ${ms(median(longestTasks))}, idle ${ms(idle.longestTaskMs)}`);
  } finally {
    await app.stop();
  }
} finally {
  removeFolder(folder);
}
