// Files dragged over the program's window. The shell turns the window's drag
// events into one page event, WINDOW_DRAG_EVENT, whose detail is
// { type: 'enter' | 'over' | 'leave' | 'drop', paths: [local file paths] }
// (paths only on a drop). A screen subscribes while it is shown.

export const WINDOW_DRAG_EVENT = 'orvelline:window-drag';

const TYPES = new Set(['enter', 'over', 'leave', 'drop']);

// A detail as the screen uses it, or null when it is not one of ours. Paths
// that are not texts, or empty, are left out.
export function decodeWindowDrag(detail) {
  if (detail === null || typeof detail !== 'object' || !TYPES.has(detail.type)) return null;
  const paths = Array.isArray(detail.paths) ? detail.paths.filter((path) => typeof path === 'string' && path !== '') : [];
  return { type: detail.type, paths: detail.type === 'drop' ? paths : [] };
}

// Calls listener with each decoded drag event of the window until the answer
// is called. While subscribed, the page's own handling of a file dropped
// outside any drop zone is cancelled, so the browser never opens the file in
// place of the program.
export function subscribeToWindowDrags(listener, target = window) {
  const onDrag = (event) => {
    const drag = decodeWindowDrag(event.detail);
    if (drag) listener(drag);
  };
  const cancelDefault = (event) => {
    if (!event.defaultPrevented) event.preventDefault();
  };
  target.addEventListener(WINDOW_DRAG_EVENT, onDrag);
  target.addEventListener('dragover', cancelDefault);
  target.addEventListener('drop', cancelDefault);
  return () => {
    target.removeEventListener(WINDOW_DRAG_EVENT, onDrag);
    target.removeEventListener('dragover', cancelDefault);
    target.removeEventListener('drop', cancelDefault);
  };
}
