// The application's processes and threads as /proc shows them: its helper processes are its
// children and grandchildren.
import { readdirSync, readFileSync } from 'node:fs';

const policies = ['SCHED_OTHER', 'SCHED_FIFO', 'SCHED_RR', 'SCHED_BATCH', 'SCHED_ISO', 'SCHED_IDLE'];

const readOrEmpty = (file) => {
  try {
    return readFileSync(file, 'utf8');
  } catch {
    return '';
  }
};

/** The fields of a stat line after the command, which may itself hold spaces and parentheses. */
function statFields(file) {
  const text = readOrEmpty(file);
  return text ? text.slice(text.lastIndexOf(') ') + 2).split(' ') : null;
}

const threadIds = (pid) => {
  try {
    return readdirSync(`/proc/${pid}/task`);
  } catch {
    return [];
  }
};

/** The process and every process below it. */
export function processTree(rootPid) {
  const pids = [String(rootPid)];
  for (let index = 0; index < pids.length; index++) {
    for (const tid of threadIds(pids[index])) {
      pids.push(...readOrEmpty(`/proc/${pids[index]}/task/${tid}/children`).split(' ').filter(Boolean));
    }
  }
  return pids;
}

/**
 * A process's command line as one text, arguments joined by spaces: a process the web engine's
 * zygote forks rewrites its command line as one string.
 */
export const commandLineOf = (pid) => readOrEmpty(`/proc/${pid}/cmdline`).split('\0').filter(Boolean).join(' ');

/** Each thread of a process: its name, scheduling policy and real-time priority. */
export function threadsOf(pid) {
  return threadIds(pid).flatMap((tid) => {
    const fields = statFields(`/proc/${pid}/task/${tid}/stat`);
    if (!fields) return [];
    // rt_priority and policy are the 40th and 41st fields of the line, the 38th and 39th after the command.
    return [{ tid, name: readOrEmpty(`/proc/${pid}/task/${tid}/comm`).trim(), priority: Number(fields[37]), policy: policies[Number(fields[38])] }];
  });
}

/** CPU time used so far by each process of the tree, in clock ticks (100 a second on Linux). */
export function cpuTicks(rootPid) {
  return Object.fromEntries(processTree(rootPid).map((pid) => {
    const fields = statFields(`/proc/${pid}/stat`);
    // utime and stime are the 14th and 15th fields, the 12th and 13th after the command.
    return [pid, fields ? Number(fields[11]) + Number(fields[12]) : 0];
  }));
}
