// The web engine's audio threads, in the host and in the page's process, run with real-time
// priority where the system grants it, and the output buffer's default follows.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { appPath } from '../support/repo-paths.js';
import { commandLineOf, processTree, threadsOf } from '../support/process-tree.js';
import { startApp } from './app-harness.js';

const audioThreadNames = ['AudioOutputDevi', 'AudioThread', 'threaded-ml'];
const realtime = (thread) => thread.policy === 'SCHED_RR' || thread.policy === 'SCHED_FIFO';
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Every thread of the host and of the page processes, once the page's audio threads exist. */
async function appThreads(app) {
  for (let attempt = 0; ; attempt++) {
    const renderers = processTree(app.pid).filter((pid) => commandLineOf(pid).includes(' --type=renderer '));
    const threads = { host: threadsOf(app.pid), page: renderers.flatMap(threadsOf) };
    const settled = threads.page.some((thread) => thread.name === 'AudioOutputDevi')
      && [...threads.host, ...threads.page].filter((thread) => audioThreadNames.includes(thread.name)).every(realtime);
    if (settled || attempt === 50) return threads;
    await pause(100);
  }
}

/** The page's output buffer: the audio context reports it as its base latency. */
function outputBufferFrames(app) {
  return app.page.evaluate(() => {
    const context = new AudioContext();
    return context.close().then(() => Math.round(context.baseLatency * context.sampleRate));
  });
}

const logLine = (app, start) => app.output.split('\n').find((line) => line.startsWith(start));

describe('real-time priority for the audio threads', () => {
  test('where the process may schedule them, the audio threads of both processes, and no others, are promoted, and the log says why the buffer is not the smallest', async (t) => {
    const app = await startApp({ t });
    const { host, page } = await appThreads(app);
    const promoted = (threads) => [...new Set(threads.filter(realtime).map(({ name, policy, priority }) => `${name} ${policy} ${priority}`))].sort();
    assert.deepEqual(promoted(page), ['AudioOutputDevi SCHED_RR 8']);
    assert.deepEqual(promoted(host), ['AudioThread SCHED_RR 8', 'threaded-ml SCHED_RR 8']);
    assert.equal(logLine(app, 'Real-time audio:'), 'Real-time audio: the audio threads are promoted directly (the process may set real-time scheduling)');
    assert.equal(logLine(app, 'Audio buffer:'),
      'Audio buffer: 256 frames (the audio threads have real-time priority; at 128 frames the sound breaks more often while clips load)');
    assert.equal(await outputBufferFrames(app), 256);
  });

  test('refused everywhere, nothing is promoted, the log says how to grant it, and the buffer is the fallback', async (t) => {
    // Without CAP_SYS_NICE, with no real-time limit and no system bus to find RealtimeKit on.
    const app = await startApp({
      t, program: 'setpriv', args: ['--inh-caps=-sys_nice', '--bounding-set=-sys_nice', appPath],
      env: { DBUS_SYSTEM_BUS_ADDRESS: 'unix:path=/nonexistent/system_bus_socket' },
    });
    const { host, page } = await appThreads(app);
    assert.deepEqual([...host, ...page].filter(realtime), []);
    assert.match(logLine(app, 'Real-time audio:'),
      /^Real-time audio: not granted \(RLIMIT_RTPRIO 0, no CAP_SYS_NICE, RealtimeKit did not answer: .+\)\. To grant it, add the user to the group "audio"/);
    assert.equal(logLine(app, 'Audio buffer:'), 'Audio buffer: 256 frames (no real-time priority)');
    assert.equal(await outputBufferFrames(app), 256);
  });
});
