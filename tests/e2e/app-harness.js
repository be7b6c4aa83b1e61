// Starts the built application on the test display and sound server, and hands over its page
// through the DevTools protocol. Each test starts its own application and stops it at the end.
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import puppeteer from 'puppeteer-core';
import { appPath, artifactPath, repoRoot } from '../support/repo-paths.js';
import { makeTempFolder, removeFolder } from '../support/temp-folder.js';
import { requireDisplay, waitForWindow } from './desktop.js';

const startTimeoutMs = 30000;
const stopTimeoutMs = 5000;

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** The promise's value, or null when it has not settled within `ms`. */
function within(promise, ms) {
  let timer;
  const timeout = new Promise((resolve) => { timer = setTimeout(resolve, ms, null); });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export class RunningApp {
  /** @param {import('node:child_process').ChildProcess} child */
  constructor(child, label, windowTitle) {
    this.process = child;
    this.windowTitle = windowTitle;
    /** Wall-clock time of the spawn, in the same epoch milliseconds as the page's timing. */
    this.spawnedAt = Date.now();
    this.label = label;
    this.output = '';
    /** @type {import('puppeteer-core').Browser | null} */
    this.browser = null;
    /** @type {import('puppeteer-core').Page | null} */
    this.page = null;
    this.mainWindowId = null;
    this.exitStatus = null;
    /** The state folder made for this run alone, removed when it stops; null when the test named one. */
    this.ownStateFolder = null;
    /** Resolves with {code, signal} when the process has ended. */
    this.exited = new Promise((resolve) => {
      const ended = (code, signal) => {
        this.exitStatus ??= { code, signal };
        resolve(this.exitStatus);
      };
      child.on('exit', ended);
      child.on('error', (error) => {
        this.output += `${error.message}\n`;
        ended(null, null);
      });
    });
    for (const stream of [child.stdout, child.stderr]) stream.on('data', (chunk) => { this.output += chunk; });
  }

  get pid() {
    return this.process.pid;
  }

  get running() {
    return this.exitStatus === null;
  }

  async waitForDevTools(port) {
    const deadline = Date.now() + startTimeoutMs;
    for (;;) {
      if (!this.running) throw new Error(`ondira ended before its page could be reached:\n${this.output}`);
      const reply = await fetch(`http://127.0.0.1:${port}/json/version`).catch(() => null);
      if (reply?.ok) return;
      if (Date.now() > deadline) throw new Error(`ondira opened no DevTools port within ${startTimeoutMs} ms:\n${this.output}`);
      await pause(100);
    }
  }

  async connect(port) {
    await this.waitForDevTools(port);
    this.browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null });
    const target = await this.browser.waitForTarget((candidate) => candidate.type() === 'page', { timeout: startTimeoutMs });
    this.page = await target.page();
    await this.page.waitForFunction(() => document.readyState === 'complete', { timeout: startTimeoutMs });
  }

  /** The id of the main window on the display. */
  async mainWindow() {
    this.mainWindowId ??= await waitForWindow(this.pid, { namePattern: `^${this.windowTitle}$` });
    return this.mainWindowId;
  }

  /** Waits for the process to end by itself. */
  async waitForExit(timeoutMs = 15000) {
    const status = await within(this.exited, timeoutMs);
    if (!status) throw new Error(`ondira was still running ${timeoutMs} ms later`);
    return status;
  }

  /** Ends the application and every process it started, then keeps its output as an artifact. */
  async stop() {
    // After the application has ended by itself there is no connection left to close.
    await this.browser?.disconnect().catch(() => {});
    if (this.running) {
      this.signalGroup('SIGTERM');
      if (!(await within(this.exited, stopTimeoutMs))) this.signalGroup('SIGKILL');
      await this.exited;
    }
    // The web engine's helper processes share the group; make sure none outlives the test.
    this.signalGroup('SIGKILL');
    writeFileSync(artifactPath(`${this.label}.log`), this.output);
    if (this.ownStateFolder) removeFolder(this.ownStateFolder);
  }

  signalGroup(signal) {
    if (this.pid === undefined) return;
    try {
      process.kill(-this.pid, signal);
    } catch (error) {
      if (error.code !== 'ESRCH') throw error;
    }
  }
}

/** A file name from a test's name: "File > Exit ends ..." gives "file-exit-ends-...". */
function fileNameOf(text) {
  return text.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '').slice(0, 80);
}

/**
 * Starts build/ondira (or another web-view program, for comparison) with the given arguments and
 * folder, waits for its page and its window. Pass the test context to have the application stopped
 * when the test ends; its output is then kept under the test's name. `env` adds to or replaces
 * variables of the test's own environment for the application alone. Unless `env` names an
 * XDG_STATE_HOME, the application keeps its recovery file in a state folder of its own, so no
 * run sees another's board, nor the user's.
 * @param {{args?: string[], cwd?: string, env?: Record<string, string>, label?: string,
 *   t?: import('node:test').TestContext, program?: string, windowTitle?: string}} options
 * @returns {Promise<RunningApp>}
 */
export async function startApp({
  args = [], cwd = repoRoot, env = {}, t, label = t ? fileNameOf(t.name) : 'ondira', program = appPath, windowTitle = 'Ondira',
} = {}) {
  requireDisplay();
  const port = await freePort();
  const ownStateFolder = env.XDG_STATE_HOME ? null : makeTempFolder('ondira-state-');
  const child = spawn(program, args, {
    cwd,
    env: { ...process.env, ...(ownStateFolder ? { XDG_STATE_HOME: ownStateFolder } : {}), ...env, QTWEBENGINE_REMOTE_DEBUGGING: String(port) },
    detached: true,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const app = new RunningApp(child, label, windowTitle);
  app.ownStateFolder = ownStateFolder;
  t?.after(() => app.stop());
  try {
    await app.connect(port);
    await app.mainWindow();
  } catch (error) {
    if (!t) await app.stop();
    throw error;
  }
  return app;
}
