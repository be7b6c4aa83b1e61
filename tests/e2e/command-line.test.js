// The executable's own options: help, version and errors answer without a window, and the output
// buffer size reaches the web engine's audio output.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { describe, test } from 'node:test';
import { appPath, projectVersion } from '../support/repo-paths.js';
import { startApp } from './app-harness.js';

describe('help, version and malformed or unknown options answer at once, without a display', () => {
  const cases = [
    { args: ['--help'], status: 0, stream: 'stdout', firstLine: 'Usage: ondira [OPTION]... [PROJECT.ond]' },
    { args: ['show.ond', '-h'], status: 0, stream: 'stdout', firstLine: 'Usage: ondira [OPTION]... [PROJECT.ond]' },
    { args: ['--version'], status: 0, stream: 'stdout', firstLine: `Ondira ${projectVersion}` },
    { args: ['--fullscreen', 'show.ond'], status: 2, stream: 'stderr', firstLine: 'ondira: unknown option "--fullscreen"' },
    { args: ['-show.ond'], status: 2, stream: 'stderr', firstLine: 'ondira: unknown option "-show.ond"' },
    {
      args: ['--audio-buffer-frames', 'show.ond'], status: 2, stream: 'stderr',
      firstLine: 'ondira: --audio-buffer-frames needs a whole number of frames from 128 to 8192, not "show.ond"',
    },
  ];
  for (const { args, status, stream, firstLine } of cases) {
    test(`ondira ${args.join(' ')}`, () => {
      const { DISPLAY, ...withoutDisplay } = process.env;
      const run = spawnSync(appPath, args, { encoding: 'utf8', env: withoutDisplay, timeout: 10000 });
      assert.equal(run.status, status, run.stderr);
      assert.equal(run[stream].split('\n')[0], firstLine);
    });
  }
});

describe('the audio output buffer is the size asked for', () => {
  const cases = [
    { args: [], env: { ONDIRA_AUDIO_BUFFER_FRAMES: '512' }, frames: 512 },
    { args: ['--audio-buffer-frames', '256'], env: {}, frames: 256 },
    { args: ['--audio-buffer-frames=1024'], env: { ONDIRA_AUDIO_BUFFER_FRAMES: '512' }, frames: 1024 },
  ];
  for (const { args, env, frames } of cases) {
    test(`[${args.join(' ')}] with ${JSON.stringify(env)} gives ${frames} frames`, async (t) => {
      const app = await startApp({ args, env, t });
      // The audio context reports its output buffer as its base latency.
      const reported = await app.page.evaluate(() => {
        const context = new AudioContext();
        return context.close().then(() => Math.round(context.baseLatency * context.sampleRate));
      });
      assert.equal(reported, frames);
    });
  }
});
