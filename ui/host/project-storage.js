// @ts-check
// The host as the project files' storage: its dialogs pick where a project is written or read,
// it reads the project named on the command line, and it looks for the clips a project names. A
// project's text reaches it as an upload, never as one long argument.

/** @type {import('../../project/project-files.js').ProjectStorage} */
export const hostProjectStorage = {
  save: async (content) => host.invoke('save_project', { upload: await host.upload(content) }),
  pick: () => host.invoke('load_project'),
  startupPath: () => host.invoke('get_startup_file'),
  read: (path) => host.invoke('read_text_file', { path }),
  findClips: (candidates) => host.invoke('find_moved_clips', { candidates }),
};
