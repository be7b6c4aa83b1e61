// Where the tests find the built application and put what they leave for a person to look at.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const buildDir = process.env.ONDIRA_BUILD_DIR || path.join(repoRoot, 'build');
export const appPath = path.join(buildDir, 'ondira');
const artifactsDir = path.join(repoRoot, 'tests/.artifacts');

/** A path in tests/.artifacts (screenshots, application logs), creating the folder when needed. */
export function artifactPath(name) {
  mkdirSync(artifactsDir, { recursive: true });
  return path.join(artifactsDir, name);
}
