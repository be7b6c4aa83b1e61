// Prints the CPU time of decoding each long clip with its loudness measured, next to the same
// decode without, and their ratio. Not a test: figures only. Run after a build:
//   node tests/bench/loudness-bench.mjs [runs]
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { buildDir } from '../support/repo-paths.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { longClips } from './long-clips.js';

const runs = Number(process.argv[2] ?? 3);
const timer = path.join(buildDir, 'tests/tools/decode_cpu_time');
const folder = makeTempFolder('ondira-loudness-bench-');
try {
  console.log(`decode CPU time, median of ${runs} runs each: without loudness, with it, ratio`);
  for (const { name, label, make } of longClips) {
    const clip = path.join(folder, name);
    make(clip);
    const [plain, measured] = execFileSync(timer, [clip, String(runs)], { encoding: 'utf8' }).trim().split(' ').map(Number);
    console.log(`${label}: ${plain.toFixed(0)} ms, ${measured.toFixed(0)} ms, ${(measured / plain).toFixed(2)}x`);
  }
} finally {
  removeFolder(folder);
}
