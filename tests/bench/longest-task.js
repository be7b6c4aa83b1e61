// The longest task the page's thread ran while an operation went on, from a trace of the renderer
// (DevTools tracing): every task counts, input, script, style, layout and paint alike.

const taskEvent = 'ThreadControllerImpl::RunTask';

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
  const session = await page.createCDPSession();
  const events = [];
  session.on('Tracing.dataCollected', ({ value }) => events.push(...value));
  const complete = new Promise((resolve) => session.once('Tracing.tracingComplete', resolve));
  await session.send('Tracing.start', { traceConfig: { includedCategories: ['toplevel', '__metadata'] }, transferMode: 'ReportEvents' });
  try {
    const result = await operation();
    return { result, ...(await finish()) };
  } catch (error) {
    await finish();
    throw error;
  }

  async function finish() {
    await session.send('Tracing.end');
    await complete;
    await session.detach();
    const mains = events.filter((event) => event.name === 'thread_name' && event.args?.name === 'CrRendererMain');
    if (mains.length === 0) throw new Error('the trace names no renderer main thread');
    const isMain = (event) => mains.some((main) => main.pid === event.pid && main.tid === event.tid);
    const tasks = events.filter((event) => event.ph === 'X' && event.name === taskEvent && isMain(event));
    return {
      longestTaskMs: Math.max(0, ...tasks.map((task) => task.dur / 1000)),
      longestTaskCpuMs: Math.max(0, ...tasks.map((task) => (task.tdur ?? task.dur) / 1000)),
    };
  }
}
