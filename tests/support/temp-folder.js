// Fresh folders for the files a test makes.
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export function makeTempFolder(prefix = 'ondira-test-') {
  return mkdtempSync(path.join(os.tmpdir(), prefix));
}

export function removeFolder(folder) {
  rmSync(folder, { recursive: true, force: true });
}

/** A folder that is removed when the test ends. @param {import('node:test').TestContext} t */
export function tempFolder(t, prefix) {
  const folder = makeTempFolder(prefix);
  t.after(() => removeFolder(folder));
  return folder;
}
