// @ts-check
// The host as the place shows are collected: its folder chooser, its copying on its own threads
// with the progress it reports, and its writing of new files only.

/**
 * Hands `onProgress` each report of the collect `collectId` until the answered function is called.
 * @param {string} collectId
 * @param {(copiedBytes: number, totalBytes: number) => void} onProgress
 * @returns {() => void}
 */
function watchCollectProgress(collectId, onProgress) {
  const listening = host.listen('collect-progress', (progress) => {
    if (progress.collectId === collectId) onProgress(progress.copiedBytes, progress.totalBytes);
  });
  return () => {
    listening.then((end) => end(), (error) => console.warn('Could not end the collect progress subscription:', error));
  };
}

/** @type {import('../../project/show-collector.js').ShowCollectionStorage} */
export const hostShowCollection = {
  pickFolder: () => host.invoke('pick_collect_folder'),
  collectClips: (folder, paths, collectId) => host.invoke('collect_clips', { folder, paths, collectId }),
  cancel: (collectId) => host.invoke('cancel_collect', { collectId }),
  watchProgress: watchCollectProgress,
  createFile: async (path, content) => host.invoke('create_project_file', { path, upload: await host.upload(content) }),
};
