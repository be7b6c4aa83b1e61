// scripts/setup.sh run against stand-ins for the package tools: a package database that knows
// only the packages a case names, and apt-get and npm that record what they were asked to do.
// Nothing is installed for real.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdirSync, readFileSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { repoRoot } from '../support/repo-paths.js';
import { tempFolder } from '../support/temp-folder.js';

const setupScript = readFileSync(path.join(repoRoot, 'scripts/setup.sh'), 'utf8');
const packagesOf = (listName) => setupScript.match(new RegExp(`${listName}=\\(([^)]*)\\)`))[1].split(/\s+/).filter(Boolean);
const runPackages = packagesOf('run_packages');
const packagingPackages = [...runPackages, ...packagesOf('package_packages')];
const testPackages = [...packagingPackages, ...packagesOf('test_packages')];

// Answers like dpkg-query -W: a line for each package the database knows, an error on standard
// error and exit status 1 for each it has never heard of.
const fakeDpkgQuery = `#!/bin/bash
status=0
for name in "$@"; do
  [[ $name == -* ]] && continue
  if [[ " $FAKE_INSTALLED " == *" $name "* ]]; then echo "$name installed"
  elif [[ " $FAKE_REMOVED " == *" $name "* ]]; then echo "$name config-files"
  else echo "dpkg-query: no packages found matching $name" >&2; status=1
  fi
done
exit $status
`;
const recorder = (tool) => `#!/bin/bash\necho "${tool} $*" >>"$FAKE_LOG"\n`;
const toolsSetupUses = ['bash', 'dirname', 'awk', 'grep'];

/**
 * A copy of the project's setup files and a PATH holding only the stand-ins and the few real
 * tools the script needs, so nothing else on this machine can answer for them.
 */
function fakeMachine(t, { nodeInstalled, nodeModules }) {
  const folder = tempFolder(t, 'ondira-setup-');
  const project = path.join(folder, 'project');
  const bin = path.join(folder, 'bin');
  mkdirSync(path.join(project, 'scripts'), { recursive: true });
  mkdirSync(bin);
  copyFileSync(path.join(repoRoot, 'scripts/setup.sh'), path.join(project, 'scripts/setup.sh'));
  writeFileSync(path.join(project, 'package-lock.json'), '{}\n');
  const tools = { 'dpkg-query': fakeDpkgQuery, 'apt-get': recorder('apt-get'), npm: recorder('npm') };
  if (nodeInstalled) tools.node = '#!/bin/bash\n';
  for (const [name, text] of Object.entries(tools)) {
    writeFileSync(path.join(bin, name), text);
    chmodSync(path.join(bin, name), 0o755);
  }
  for (const tool of toolsSetupUses) symlinkSync(execFileSync('which', [tool], { encoding: 'utf8' }).trim(), path.join(bin, tool));
  if (nodeModules !== 'missing') {
    const stamp = path.join(project, 'node_modules/.package-lock.json');
    mkdirSync(path.dirname(stamp), { recursive: true });
    writeFileSync(stamp, '{}\n');
    const lockAge = nodeModules === 'older than the lock' ? -60 : 60;
    const now = Date.now() / 1000;
    utimesSync(stamp, now + lockAge, now + lockAge);
  }
  return { project, bin, log: path.join(folder, 'calls.log') };
}

function runSetup(machine, purpose, { installed = [], removed = [] }) {
  const result = spawnSync(path.join(machine.bin, 'bash'), [path.join(machine.project, 'scripts/setup.sh'), purpose], {
    encoding: 'utf8',
    env: { PATH: machine.bin, FAKE_LOG: machine.log, FAKE_INSTALLED: installed.join(' '), FAKE_REMOVED: removed.join(' ') },
  });
  const calls = existsSync(machine.log) ? readFileSync(machine.log, 'utf8').trim().split('\n') : [];
  return { ...result, calls };
}

/** The package names of the recorded apt-get install call, or null when none was made. */
function packagesInstalled(calls) {
  const install = calls.find((call) => call.startsWith('apt-get install'));
  return install ? install.split(' ').filter((word) => !word.startsWith('-')).slice(2) : null;
}

describe('setup.sh installs exactly what the package database lacks', () => {
  const allBut = (list, ...missing) => list.filter((name) => !missing.includes(name));
  const cases = [
    { name: 'a new machine without node gets every test package, Node.js and npm', purpose: 'test', nodeInstalled: false, installed: [], expected: [...testPackages, 'nodejs', 'npm'] },
    { name: 'a new machine with its own node gets every test package', purpose: 'test', nodeInstalled: true, installed: [], expected: testPackages },
    { name: 'running needs only the run packages', purpose: 'run', nodeInstalled: true, installed: [], expected: runPackages },
    { name: 'packaging needs the run packages and the packaging tools', purpose: 'package', nodeInstalled: true, installed: [], expected: packagingPackages },
    { name: 'one package the database has never heard of among installed ones', purpose: 'test', nodeInstalled: true, installed: allBut(testPackages, 'chromium'), expected: ['chromium'] },
    { name: 'a package removed with its configuration left behind', purpose: 'test', nodeInstalled: true, installed: allBut(testPackages, 'xvfb'), removed: ['xvfb'], expected: ['xvfb'] },
  ];
  for (const { name, purpose, nodeInstalled, installed, removed, expected } of cases) {
    test(name, (t) => {
      const machine = fakeMachine(t, { nodeInstalled, nodeModules: 'current' });
      const run = runSetup(machine, purpose, { installed, removed });
      assert.equal(run.status, 0, run.stderr);
      assert.deepEqual(packagesInstalled(run.calls), expected);
      if (expected) assert.ok(run.calls.indexOf('apt-get update -qq') < run.calls.findIndex((c) => c.startsWith('apt-get install')), 'the package lists are updated first');
    });
  }
});

describe('setup.sh installs the node modules when the lock file asks for it', () => {
  const cases = [
    { nodeModules: 'missing', npmCi: true },
    { nodeModules: 'older than the lock', npmCi: true },
    { nodeModules: 'current', npmCi: false },
  ];
  for (const { nodeModules, npmCi } of cases) {
    test(`node_modules ${nodeModules}`, (t) => {
      const machine = fakeMachine(t, { nodeInstalled: true, nodeModules });
      const run = runSetup(machine, 'test', { installed: testPackages });
      assert.equal(run.status, 0, run.stderr);
      assert.equal(run.calls.some((call) => call.startsWith('npm ci')), npmCi);
    });
  }
});

test('setup.sh is silent when everything is there', (t) => {
  const machine = fakeMachine(t, { nodeInstalled: true, nodeModules: 'current' });
  const run = runSetup(machine, 'test', { installed: testPackages });
  assert.deepEqual([run.status, run.stdout, run.stderr, run.calls], [0, '', '', []]);
});
