// The main page names every module its entry script imports, directly or not, for fetching at
// once: a module missing from the list costs start-up time, one too many costs a needless fetch.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { repoRoot } from '../support/repo-paths.js';

const pageOrigin = 'ondira://app';

/** The file in the repository behind a served path: the entry script is the only one that moves. */
function sourceOf(servedPath) {
  return path.join(repoRoot, servedPath === '/main.js' ? 'assets/main.js' : servedPath);
}

/** Served paths of the modules a module imports statically (dynamic imports load later, by intent). */
function staticImportsOf(servedPath) {
  const code = readFileSync(sourceOf(servedPath), 'utf8').replace(/\/\*[\s\S]*?\*\//g, '').replace(/^\s*\/\/.*$/gm, '');
  return [...code.matchAll(/^\s*(?:import|export)\s(?:[^'";]*?\sfrom\s*)?['"](\.[^'"]+)['"]/gm)]
    .map((match) => new URL(match[1], pageOrigin + servedPath).pathname);
}

function moduleGraphOf(entry) {
  const found = new Set([entry]);
  for (const module of found) for (const imported of staticImportsOf(module)) found.add(imported);
  return found;
}

test('index.html preloads exactly the modules of the entry script\'s import graph', () => {
  const page = readFileSync(path.join(repoRoot, 'assets/index.html'), 'utf8');
  const preloaded = [...page.matchAll(/<link rel="modulepreload" href="([^"]+)">/g)].map((match) => match[1]);
  assert.deepEqual([...preloaded].sort(), [...moduleGraphOf('/main.js')].sort());
});
