// Prints where the processor time of one restore of the restore bench's 64 clips goes, per clip:
// each thread of the host and of the web engine's helper processes from /proc, and the page's
// script split by module from a sampling profile of the page; and what filling a clip costs the
// page per MB, in memory new to it and in the same memory again. Not a test: figures only.
// Run inside a private desktop session, after a build:
//   bash scripts/test-session.sh node tests/bench/load-profile.mjs
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startApp } from '../e2e/app-harness.js';
import { commandLineOf, processTree, threadsOf } from '../support/process-tree.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { makeClips, projectText, restoreTime, slotCount } from './restore-show.js';

const clockTicksPerSecond = 100;
const profileRuns = 3;
const perClip = (ticks) => `${((ticks * 1000) / clockTicksPerSecond / slotCount / profileRuns).toFixed(1)} ms`;

/** What a process of the tree is, by the web engine's `--type` switch; the host has none. */
function processKind(pid, hostPid) {
  if (pid === String(hostPid)) return 'host';
  const type = /--type=(\S+)/.exec(commandLineOf(pid))?.[1] ?? 'other';
  const subType = /--utility-sub-type=(\S+)/.exec(commandLineOf(pid))?.[1];
  return subType ? `${type} ${subType}` : type;
}

/**
 * A thread's group: its process's kind and its name without the numbers that tell workers apart;
 * a helper process's main thread carries the program's name, so it is named as such.
 */
const threadGroup = (kind, name, isMain) => `${kind}: ${isMain && kind !== 'host' ? 'main thread' : name.replace(/[0-9]+$/, '').trim()}`;

/** CPU ticks used so far by each thread of the tree, keyed by process and thread id, with its group. */
function threadTicks(hostPid) {
  const ticks = new Map();
  for (const pid of processTree(hostPid)) {
    const kind = processKind(pid, hostPid);
    for (const { tid, name } of threadsOf(pid)) {
      let stat = '';
      try {
        stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
      } catch {
        continue;
      }
      const fields = stat.slice(stat.lastIndexOf(') ') + 2).split(' ');
      ticks.set(`${pid}/${tid}`, { group: threadGroup(kind, name, tid === pid), ticks: Number(fields[11]) + Number(fields[12]) });
    }
  }
  return ticks;
}

/** The ticks each group used between the two readings, largest first. */
function ticksByGroup(before, after) {
  const groups = new Map();
  for (const [id, { group, ticks }] of after) {
    const used = ticks - (before.get(id)?.ticks ?? 0);
    if (used > 0) groups.set(group, (groups.get(group) ?? 0) + used);
  }
  return [...groups].sort((a, b) => b[1] - a[1]);
}

/** The page module a profile node's script belongs to, or the profiler's own name for what is not script. */
function pagePart({ callFrame: { url, functionName } }) {
  if (!url) return functionName || '(anonymous)';
  const file = url.replace(/^[a-z]+:\/\/[^/]*\//, '').replace(/^qrc:\//, '');
  return file || url;
}

/** The page's sampled time in milliseconds by module, largest first. */
function pageTimeByPart({ nodes, samples, timeDeltas }) {
  const partOf = new Map(nodes.map((node) => [node.id, pagePart(node)]));
  const times = new Map();
  samples.forEach((nodeId, index) => {
    const part = partOf.get(nodeId);
    times.set(part, (times.get(part) ?? 0) + (timeDeltas[index + 1] ?? 0) / 1000);
  });
  return [...times].sort((a, b) => b[1] - a[1]);
}

/**
 * In the page: milliseconds per MB of filling a new clip in 128 KB calls of copyToChannel, the
 * first time (each page of its memory touched for the first time) and again (the same memory),
 * the median of several clips of 8 MB.
 */
function clipFillCost(page) {
  return page.evaluate(() => {
    const megabytes = 8;
    const slice = new Float32Array(32 * 1024).fill(0.5);
    const fill = (clip) => {
      const started = performance.now();
      for (let at = 0; at < clip.length; at += slice.length) clip.copyToChannel(slice, 0, at);
      return (performance.now() - started) / megabytes;
    };
    const firsts = [];
    const agains = [];
    for (let round = 0; round < 7; round++) {
      const clip = new AudioBuffer({ numberOfChannels: 1, length: (megabytes * 1024 * 1024) / 4, sampleRate: 48000 });
      firsts.push(fill(clip));
      agains.push(fill(clip));
    }
    const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
    return { first: median(firsts), again: median(agains) };
  });
}

const folder = makeTempFolder('ondira-load-profile-');
try {
  const show = path.join(folder, 'show');
  const clips = makeClips(path.join(show, 'sfx'));
  const projectPath = path.join(show, 'show.ond');
  const text = projectText(clips);
  const app = await startApp({ label: 'bench-load-profile' });
  try {
    // Once before, so the page's modules are loaded and compiled when the profile starts.
    await restoreTime(app.page, text, projectPath);
    const before = threadTicks(app.pid);
    const times = [];
    for (let run = 0; run < profileRuns; run++) times.push(await restoreTime(app.page, text, projectPath));
    const after = threadTicks(app.pid);
    // Apart from the figures above: the profiler's own sampling costs the page's thread.
    const session = await app.page.createCDPSession();
    await session.send('Profiler.enable');
    await session.send('Profiler.setSamplingInterval', { interval: 1000 });
    await session.send('Profiler.start');
    await restoreTime(app.page, text, projectPath);
    const { profile } = await session.send('Profiler.stop');
    await session.detach();

    const groups = ticksByGroup(before, after);
    const total = groups.reduce((sum, [, ticks]) => sum + ticks, 0);
    console.log(`Restore of ${slotCount} clips, ${profileRuns} runs: ${times.map((time) => `${time.toFixed(0)} ms`).join(', ')}`);
    console.log(`Processor time per clip, every thread of the application: ${perClip(total)}`);
    for (const [group, ticks] of groups) console.log(`  ${perClip(ticks).padStart(9)}  ${group}`);
    console.log('Page\'s thread per clip in one more restore, by module (sampled profile, 1 ms; a native call counts on its own):');
    for (const [part, time] of pageTimeByPart(profile).filter(([, time]) => time / slotCount >= 0.1)) {
      console.log(`  ${(time / slotCount).toFixed(1).padStart(6)} ms  ${part}`);
    }
    console.log('  Times of /proc are whole ticks of 10 ms, summed over every thread; under load from other work,');
    console.log('  wall-clock times vary, processor time per clip much less.');
    const fillCost = await clipFillCost(app.page);
    console.log(`Filling a new clip on the page's thread: ${fillCost.first.toFixed(2)} ms per MB in memory new to the page, ${fillCost.again.toFixed(2)} ms per MB`);
    console.log('  in the same memory again (medians of 7 clips of 8 MB, by the clock): every byte a clip brings costs the first.');
  } finally {
    await app.stop();
  }
} finally {
  removeFolder(folder);
}
