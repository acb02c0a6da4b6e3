import { useEffect, useState } from 'react';

// The date and time as the en-MY locale writes them.
export const clockText = (now = new Date()) => now.toLocaleString('en-MY');

// A clock text replaced every second while the component is shown.
export function useClock() {
  const [text, setText] = useState(() => clockText());
  useEffect(() => {
    const timer = setInterval(() => setText(clockText()), 1000);
    return () => clearInterval(timer);
  }, []);
  return text;
}
