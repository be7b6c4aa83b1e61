// What the notice area shows, read inside the page: handed whole to `page.evaluate`, so it uses
// nothing from outside its own body.
export function noticesShown() {
  const area = document.getElementById('notice-area');
  const text = (parent, selector) => parent.querySelector(selector)?.textContent ?? null;
  const notices = [...area.querySelectorAll('.notice')].map((notice) => ({
    kind: notice.classList.contains('notice-error') ? 'error' : 'info',
    text: text(notice, '.notice-text'),
    detail: text(notice, '.notice-detail'),
    groups: [...notice.querySelectorAll('.notice-group')].map((group) => ({
      text: text(group, '.notice-reason'),
      items: [...group.querySelectorAll('.notice-item')].map((item) => item.textContent),
    })),
  }));
  const dismissAll = area.querySelector('.notice-dismiss-all');
  return { notices, dismissAll: !area.hidden && !dismissAll.hidden };
}
