// Where the tests find the built application and put what they leave for a person to look at,
// and the version the build gives it.
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const buildDir = process.env.ONDIRA_BUILD_DIR || path.join(repoRoot, 'build');
export const appPath = path.join(buildDir, 'ondira');
const artifactsDir = path.join(repoRoot, 'tests/.artifacts');

/** The version named in the top CMakeLists.txt's project(), the one source of the version. */
export const projectVersion = /project\(Ondira VERSION ([\d.]+)/
  .exec(readFileSync(path.join(repoRoot, 'CMakeLists.txt'), 'utf8'))[1];

/** A path in tests/.artifacts (screenshots, application logs), creating the folder when needed. */
export function artifactPath(name) {
  mkdirSync(artifactsDir, { recursive: true });
  return path.join(artifactsDir, name);
}
