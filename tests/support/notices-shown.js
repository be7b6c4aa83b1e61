// What the notice area shows, read inside the page: handed whole to `page.evaluate`, so it uses
// nothing from outside its own body.
export function noticesShown() {
  const area = document.getElementById('notice-area');
  const text = (parent, selector) => parent.querySelector(selector)?.textContent ?? null;
  // Actions are told only where there are some, so a notice without any reads as it always did.
  const withLabels = (name, buttons) => (buttons.length > 0 ? { [name]: buttons.map((button) => button.textContent) } : {});
  const notices = [...area.querySelectorAll('.notice')].map((notice) => ({
    kind: notice.classList.contains('notice-error') ? 'error' : 'info',
    text: text(notice, '.notice-text'),
    detail: text(notice, '.notice-detail'),
    groups: [...notice.querySelectorAll('.notice-group')].map((group) => ({
      text: text(group, '.notice-reason'),
      items: [...group.querySelectorAll('.notice-item-text')].map((item) => item.textContent),
      ...withLabels('itemActions', [...group.querySelectorAll('.notice-item .notice-action')]),
    })),
    ...withLabels('actions', [...notice.querySelectorAll('.notice-actions .notice-action')]),
  }));
  const dismissAll = area.querySelector('.notice-dismiss-all');
  return { notices, dismissAll: !area.hidden && !dismissAll.hidden };
}
