// @ts-check
// Start-up of the main page.
const hostEvents = ['request-save', 'request-load', 'open-about'];

for (const name of hostEvents) {
  host.listen(name, (payload) => console.info('Host event:', name, payload));
}
