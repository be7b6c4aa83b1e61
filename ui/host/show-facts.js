// @ts-check
// The sound path and the machine's memory as the host sees them now, for the show check.

/** @returns {Promise<HostCommands['get_show_facts']['answer']>} */
export const readShowFacts = () => host.invoke('get_show_facts');
