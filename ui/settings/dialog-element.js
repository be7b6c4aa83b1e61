// @ts-check
// How the dialog's sections find their elements: by id, of the kind they need, or not at all.

/**
 * The element `#id` inside `root`, which must be a `kind`.
 * @template {HTMLElement} Kind
 * @param {ParentNode} root
 * @param {string} id
 * @param {new () => Kind} kind
 * @returns {Kind}
 */
export function dialogElement(root, id, kind) {
  const element = root.querySelector(`#${id}`);
  if (!(element instanceof kind)) throw new Error(`The dialog has no ${kind.name} #${id}`);
  return element;
}
