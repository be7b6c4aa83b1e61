// @ts-check
// Where the clips of a moved show are looked for: paths taken apart at either separator, since a
// project made elsewhere may name its clips with Windows separators, and put together with "/".

/**
 * The folders and the file name of a path, without its root or drive ("C:").
 * @param {string} path
 */
function componentsOf(path) {
  const components = path.split(/[\\/]+/).filter((component) => component !== '');
  return /^[A-Za-z]:$/.test(components[0] ?? '') ? components.slice(1) : components;
}

/**
 * The folder a file is in, with its separator: "/media/stage/play/" for
 * "/media/stage/play/show.ond"; "" for a bare file name.
 * @param {string} path
 */
export function folderOf(path) {
  return path.slice(0, Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

/**
 * The deepest folder that holds every one of `paths`, with its separator.
 * @param {string[]} paths at least one
 */
export function commonFolder(paths) {
  let common = folderOf(paths[0]);
  for (const path of paths) {
    while (!path.startsWith(common)) common = folderOf(common.slice(0, -1));
  }
  return common;
}

/**
 * Where a show moved with its project would have the clip once at `oldPath`: each trailing part
 * of the old path joined to the project's folder, the longest first, so the deepest match wins.
 * @param {string} oldPath
 * @param {string} projectFolder with its separator, as `folderOf` gives it
 * @returns {string[]}
 */
export function movedClipCandidates(oldPath, projectFolder) {
  const components = componentsOf(oldPath);
  return components.map((_, start) => projectFolder + components.slice(start).join('/'));
}

/**
 * The change of folder that took a clip from `oldPath` to `newPath`: the part of the old folder
 * before the folders both paths end with, and the new folder that takes its place. The file names
 * may differ, as for a renamed clip.
 * @param {string} oldPath
 * @param {string} newPath
 * @returns {{from: string[], to: string}} `from` as components; `to` with its separator
 */
export function folderChange(oldPath, newPath) {
  const oldFolder = componentsOf(oldPath).slice(0, -1);
  const newFolder = componentsOf(newPath).slice(0, -1);
  let shared = 0;
  while (shared < Math.min(oldFolder.length, newFolder.length)
    && oldFolder[oldFolder.length - 1 - shared] === newFolder[newFolder.length - 1 - shared]) shared += 1;
  const kept = newFolder.slice(0, newFolder.length - shared);
  const root = /^[\\/]/.test(newPath) ? '/' : '';
  return { from: oldFolder.slice(0, oldFolder.length - shared), to: root + kept.map((component) => `${component}/`).join('') };
}

/**
 * `path` under the new folder of `change`; null for a path outside the old one.
 * @param {string} path
 * @param {{from: string[], to: string}} change
 */
export function changedFolder(path, { from, to }) {
  const components = componentsOf(path);
  const inside = components.length > from.length && from.every((component, index) => components[index] === component);
  return inside ? to + components.slice(from.length).join('/') : null;
}
