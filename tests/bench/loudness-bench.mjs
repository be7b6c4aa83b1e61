// Prints what measuring a clip's loudness adds to its decode, for each long clip and for a restore's
// five-second clip: the wall time of the whole decode call (what a load waits for; target: at most
// 1.1x) and the CPU time of all the process's threads (what the measure costs the machine), each
// without and with the measure, and their ratio. Not a test: figures only. Run after a build:
//   node tests/bench/loudness-bench.mjs [runs]
import { execFileSync } from 'node:child_process';
import { loadavg } from 'node:os';
import path from 'node:path';
import { buildDir } from '../support/repo-paths.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { longClips, writeSine } from './long-clips.js';

const runs = Number(process.argv[2] ?? 3);
// A short clip's decode takes milliseconds: more runs keep its medians steady.
const shortClipRuns = Math.max(runs, 21);
const timer = path.join(buildDir, 'tests/tools/decode_cost');
const clips = [
  ...longClips.map((clip) => ({ ...clip, runs })),
  {
    name: 'clip-5s.mp3', label: 'five-second MP3 (stereo 48 kHz, 192 kbit/s), a restore\'s clip', runs: shortClipRuns,
    make: (file) => writeSine(file, 5, ['-c:a', 'libmp3lame', '-b:a', '192k']),
  },
];

const ms = (value) => `${value.toFixed(value < 100 ? 1 : 0)} ms`;
const ratio = (plain, measured) => `${(measured / plain).toFixed(2)}x`;
const load = () => loadavg().map((value) => value.toFixed(1)).join(' ');

const folder = makeTempFolder('ondira-loudness-bench-');
try {
  console.log(`load average before: ${load()}`);
  console.log('medians of runs taking turns; each: without loudness, with it, ratio');
  for (const { name, label, make, runs: clipRuns } of clips) {
    const clip = path.join(folder, name);
    make(clip);
    const [plainWall, measuredWall, plainCpu, measuredCpu] = execFileSync(timer, [clip, String(clipRuns)], { encoding: 'utf8' })
      .trim().split(' ').map(Number);
    console.log(`${label}, ${clipRuns} runs:`);
    console.log(`  wall time of the decode: ${ms(plainWall)}, ${ms(measuredWall)}, ${ratio(plainWall, measuredWall)}`);
    console.log(`  CPU time, all threads:   ${ms(plainCpu)}, ${ms(measuredCpu)}, ${ratio(plainCpu, measuredCpu)}`);
  }
  console.log(`load average after: ${load()}`);
} finally {
  removeFolder(folder);
}
