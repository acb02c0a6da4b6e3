// Renders components into jsdom for unit tests, with React's act() around every
// step so effects and state updates have settled before the test looks.
import { act } from 'react';
import { createRoot } from 'react-dom/client';

globalThis.IS_REACT_ACT_ENVIRONMENT = true;

const mounted = [];

export async function render(element) {
  const container = document.createElement('div');
  document.body.append(container);
  const root = createRoot(container);
  await act(() => root.render(element));
  mounted.push({ root, container });
  return container;
}

export async function unmountAll() {
  for (const { root, container } of mounted.splice(0)) {
    await act(() => root.unmount());
    container.remove();
  }
}

// Runs a user action (click, key press) and lets React finish what it started.
export async function userAction(action) {
  await act(async () => action());
}

export function button(container, name) {
  const found = [...container.querySelectorAll('button')].find(
    (b) => (b.getAttribute('aria-label') ?? b.textContent.trim()) === name,
  );
  if (!found) throw new Error(`no button "${name}"`);
  return found;
}
