// @ts-check
// The host as the keeper of the board for a crash: it writes the board into this instance's
// recovery file, and finds and reads the one a previous instance left.

/** @type {import('../../project/recovery-keeper.js').RecoveryStorage & import('../recovery-offer.js').RecoveryFinder} */
export const hostRecoveryStorage = {
  keep: async (content) => host.invoke('keep_recovery', { upload: await host.upload(content) }),
  find: () => host.invoke('find_recovery'),
  read: (path) => host.invoke('read_text_file', { path }),
};
