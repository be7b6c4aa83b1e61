// Chooses items of the application's menu bar with the pointer, as a user does.
// Positions are those of the menu bar and menus on the test display; the item rows follow from
// the size of the opened menu.
import { clickAt, visibleWindows, waitForWindow, windowGeometry } from './desktop.js';

const menuBarTitleY = 8;
const menuFrame = 1;
const separatorHeight = 6;
const separator = '-';

const menus = {
  File: { titleX: 18, items: ['Save Project (.ond)', 'Load Project (.ond)', separator, 'Exit'] },
  Help: { titleX: 54, items: ['About Ondira Pro'] },
};

function itemCentreY(items, itemIndex, menuHeight) {
  const separators = items.filter((item) => item === separator).length;
  const rowHeight = (menuHeight - 2 * menuFrame - separators * separatorHeight) / (items.length - separators);
  const before = items.slice(0, itemIndex);
  const separatorsBefore = before.filter((item) => item === separator).length;
  return menuFrame + (before.length - separatorsBefore) * rowHeight + separatorsBefore * separatorHeight + rowHeight / 2;
}

/**
 * Clicks the menu's title in the main window, then the item in the menu that opens.
 * @param {import('./app-harness.js').RunningApp} app
 */
export async function chooseMenuItem(app, menuTitle, itemText) {
  const menu = menus[menuTitle];
  const itemIndex = menu.items.indexOf(itemText);
  if (itemIndex < 0) throw new Error(`No item "${itemText}" in the ${menuTitle} menu`);
  const mainWindow = await app.mainWindow();
  const before = await visibleWindows(app.pid);

  await clickAt(mainWindow, menu.titleX, menuBarTitleY);
  const popup = await waitForWindow(app.pid, { known: before, timeoutMs: 5000 });
  const { width, height } = await windowGeometry(popup);
  await clickAt(popup, Math.round(width / 3), Math.round(itemCentreY(menu.items, itemIndex, height)));
}
