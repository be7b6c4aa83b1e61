// The longest task the page's thread ran while an operation went on, from a trace of the renderer
// (DevTools tracing): every task counts, input, script, style, layout and paint alike, each with
// the microtasks run after it, which hold up the next task as much as the task itself. Traced in
// detail, the longest tasks are also answered with what ran inside them.

const taskEvent = 'ThreadControllerImpl::RunTask';
// The web engine traces the checkpoint that runs a task's microtasks after the task, not in it.
const taskCategories = ['toplevel', '__metadata', 'v8.execute'];
// What a task is made of: script and its calls, garbage collection, the engine's own work, and
// samples of the script's stack.
const detailCategories = [
  ...taskCategories, 'devtools.timeline', 'v8', 'disabled-by-default-v8.gc', 'blink', 'loading',
  'disabled-by-default-v8.cpu_profiler',
];

/**
 * A task of the page's thread with what ran after it before the next one (its microtasks): from
 * the task's start to the end of the last of those, and their running time together.
 * @typedef {{start: number, end: number, ms: number, cpuMs: number, events: any[]}} TaskRun
 */

/**
 * Runs `operation` while the renderer is traced in `categories`; answers its result with every
 * event of the trace.
 * @template T
 * @param {import('puppeteer-core').Page} page
 * @param {string[]} categories
 * @param {() => Promise<T>} operation
 */
async function withTrace(page, categories, operation) {
  const session = await page.createCDPSession();
  const events = [];
  session.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const complete = new Promise((resolve) => session.once('Tracing.tracingComplete', resolve));
  await session.send('Tracing.start', { traceConfig: { includedCategories: categories }, transferMode: 'ReportEvents' });
  let result;
  try {
    result = await operation();
  } finally {
    await session.send('Tracing.end');
    await complete;
    await session.detach();
  }
  return { result, events };
}

/** The renderer's main thread as the trace names it. */
function mainThreadOf(events) {
  const main = events.find((event) => event.name === 'thread_name' && event.args?.name === 'CrRendererMain');
  if (!main) throw new Error('the trace names no renderer main thread');
  return main;
}

// Work outside any task that starts this long after the last one ended counts as a task of its own.
const separateAfterUs = 2000;
const threadMs = (event) => (event.tdur ?? event.dur) / 1000;

/**
 * The main thread's tasks, each with the outermost events that ran after it before the next task.
 * @returns {TaskRun[]}
 */
function taskRuns(events) {
  const main = mainThreadOf(events);
  const timed = events
    .filter((event) => (event.ph === 'X' || event.ph === 'I') && event.pid === main.pid && event.tid === main.tid)
    .map((event) => ({ dur: 0, ...event }))
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const runs = [];
  let openUntil = -Infinity;
  for (const event of timed) {
    if (event.ts < openUntil) {
      runs.at(-1)?.events.push(event);
      continue;
    }
    openUntil = event.ts + event.dur;
    const last = runs.at(-1);
    if (event.name === taskEvent || !last || event.ts - last.end > separateAfterUs) runs.push({ start: event.ts, end: openUntil, ms: 0, cpuMs: 0, events: [event] });
    else last.events.push(event);
    const run = runs.at(-1);
    run.end = openUntil;
    run.ms = (run.end - run.start) / 1000;
    run.cpuMs += threadMs(event);
  }
  return runs;
}

/**
 * Runs `operation` while the renderer is traced, and answers its result with the longest task of
 * the page's main thread in that time, in milliseconds: by the clock, and by the thread's own
 * running time, which a busy machine does not stretch.
 * @template T
 * @param {import('puppeteer-core').Page} page
 * @param {() => Promise<T>} operation
 * @returns {Promise<{result: T, longestTaskMs: number, longestTaskCpuMs: number}>}
 */
export async function withLongestTask(page, operation) {
  const { result, events } = await withTrace(page, taskCategories, operation);
  const runs = taskRuns(events);
  return {
    result,
    longestTaskMs: Math.max(0, ...runs.map((run) => run.ms)),
    longestTaskCpuMs: Math.max(0, ...runs.map((run) => run.cpuMs)),
  };
}

/**
 * What ran inside a task: same-labelled events side by side summed into one part.
 * @typedef {{label: string, count: number, ms: number, cpuMs: number, parts: Part[]}} Part
 */

const baseName = (file) => (file ? file.replace(/^.*\//, '') : '');

/** A trace event's name with what its arguments tell of it: where a task was posted, the function, the event. */
function labelOf({ name, args = {} }) {
  if (name === taskEvent) return `task posted from ${baseName(args.src_file) || 'an unnamed place'}`;
  const data = args.data ?? {};
  const received = data.encodedDataLength ? `${(data.encodedDataLength / 1048576).toFixed(2)} MB` : '';
  const detail = data.functionName || data.type || received || baseName(data.url) || args.type;
  return detail ? `${name} (${detail})` : name;
}

/**
 * The events as a tree of parts, each level's same-labelled events summed; `events` in order of
 * their start, the outermost first.
 * @returns {Part[]}
 */
function partsOf(events) {
  const outermost = [];
  let openUntil = -Infinity;
  for (const event of events) {
    if (event.ts >= openUntil) {
      outermost.push({ event, inside: [] });
      openUntil = event.ts + event.dur;
    } else outermost.at(-1).inside.push(event);
  }
  /** @type {Map<string, Part>} */
  const parts = new Map();
  for (const { event, inside } of outermost) {
    const label = labelOf(event);
    const part = parts.get(label) ?? { label, count: 0, ms: 0, cpuMs: 0, parts: [] };
    parts.set(label, { label, count: part.count + 1, ms: part.ms + event.dur / 1000, cpuMs: part.cpuMs + threadMs(event), parts: [...part.parts, ...partsOf(inside)] });
  }
  return [...parts.values()].map((part) => ({ ...part, parts: mergedParts(part.parts) })).sort((a, b) => b.cpuMs - a.cpuMs);
}

/** @param {Part[]} parts */
function mergedParts(parts) {
  /** @type {Map<string, Part>} */
  const byLabel = new Map();
  for (const part of parts) {
    const same = byLabel.get(part.label);
    byLabel.set(part.label, same
      ? { ...same, count: same.count + part.count, ms: same.ms + part.ms, cpuMs: same.cpuMs + part.cpuMs, parts: mergedParts([...same.parts, ...part.parts]) }
      : part);
  }
  return [...byLabel.values()].sort((a, b) => b.cpuMs - a.cpuMs);
}

/**
 * The main thread's script samples from the trace's profile: when each was taken, and the
 * function it found running with its caller ("(program)" is the engine's own code).
 * @returns {{at: number, where: string}[]}
 */
function scriptSamples(events) {
  const main = mainThreadOf(events);
  const profile = events.find((event) => event.name === 'Profile' && event.pid === main.pid && event.tid === main.tid);
  if (!profile) return [];
  const nodes = new Map();
  const samples = [];
  let at = profile.args.data.startTime;
  for (const chunk of events.filter((event) => event.name === 'ProfileChunk' && event.id === profile.id)) {
    const { cpuProfile = {}, timeDeltas = [] } = chunk.args.data;
    for (const node of cpuProfile.nodes ?? []) nodes.set(node.id, node);
    (cpuProfile.samples ?? []).forEach((nodeId, index) => {
      at += timeDeltas[index];
      samples.push({ at, nodeId });
    });
  }
  const nameOf = (node) => {
    const { functionName, url } = node?.callFrame ?? {};
    return `${functionName || '(anonymous)'}${url ? ` ${baseName(url)}` : ''}`;
  };
  return samples.map(({ at: sampledAt, nodeId }) => {
    const node = nodes.get(nodeId);
    const caller = nodes.get(node?.parent);
    return { at: sampledAt, where: caller?.callFrame.functionName ? `${nameOf(node)} called by ${nameOf(caller)}` : nameOf(node) };
  });
}

/**
 * Where the samples within the task found the script, as parts whose time is the share of the
 * task's running time their samples had.
 * @param {TaskRun} run
 * @param {{at: number, where: string}[]} samples
 * @returns {Part[]}
 */
function sampledParts(run, samples) {
  const within = samples.filter(({ at }) => at >= run.start && at <= run.end);
  const counts = new Map();
  for (const { where } of within) counts.set(where, (counts.get(where) ?? 0) + 1);
  return [...counts].sort((a, b) => b[1] - a[1]).map(([where, count]) => ({
    label: `${where}: ${count} of ${within.length} samples`, count: 1, ms: (run.ms * count) / within.length, cpuMs: (run.cpuMs * count) / within.length, parts: [],
  }));
}

/**
 * Runs `operation` while the renderer is traced in detail, and answers its result with the
 * `count` longest tasks of the page's main thread by running time (each with its microtasks),
 * each with what ran inside it and where the script's samples found it. The detail costs the
 * page's thread time of its own, so these tasks run a little longer than under `withLongestTask`.
 * @template T
 * @param {import('puppeteer-core').Page} page
 * @param {() => Promise<T>} operation
 * @param {number} count
 * @returns {Promise<{result: T, tasks: Part[]}>}
 */
export async function withLongestTaskParts(page, operation, count) {
  const { result, events } = await withTrace(page, detailCategories, operation);
  const samples = scriptSamples(events);
  // The task that starts the trace's own profiler is the measurement's, not the page's.
  const pagesOwn = taskRuns(events).filter((run) => !run.events.some((event) => event.name === 'CpuProfiler::StartProfiling'));
  const longest = pagesOwn.sort((a, b) => b.cpuMs - a.cpuMs).slice(0, count);
  const tasks = longest.map((run) => ({
    label: 'task', count: 1, ms: run.ms, cpuMs: run.cpuMs,
    parts: [...partsOf(run.events), { label: 'sampled script', count: 1, ms: run.ms, cpuMs: run.cpuMs, parts: sampledParts(run, samples) }],
  }));
  return { result, tasks };
}

/**
 * Prints each task and what ran inside it, down to parts of `smallestMs` of running time.
 * @param {Part[]} tasks
 * @param {number} smallestMs
 */
export function printTaskParts(tasks, smallestMs) {
  // Marks (events without a duration, such as a response's data arriving) are always shown.
  const isMark = (part) => part.ms === 0;
  const print = (part, depth) => {
    const times = isMark(part) ? 'mark' : `${part.cpuMs.toFixed(1)} ms (${part.ms.toFixed(1)} by the clock)`;
    console.log(`${'  '.repeat(depth)}${times.padEnd(26)} ${part.count > 1 ? `${part.count} × ` : ''}${part.label}`);
    for (const inner of part.parts.filter((p) => p.cpuMs >= smallestMs || isMark(p))) print(inner, depth + 1);
  };
  for (const task of tasks) print(task, 2);
}
