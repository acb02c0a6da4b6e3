import { useCallback, useEffect, useState } from 'react';

// A typed value and the same value once typing has paused for `delayMs`: a
// filter field reloads once when the typing stops, not at every key.
// setAtOnce changes both together (a "Clear" button needs no pause).
export function useSettledValue(initial, delayMs) {
  const [value, setValue] = useState(initial);
  const [settled, setSettled] = useState(initial);

  useEffect(() => {
    if (Object.is(value, settled)) return undefined;
    const timer = setTimeout(() => setSettled(value), delayMs);
    return () => clearTimeout(timer);
  }, [value, settled, delayMs]);

  const setAtOnce = useCallback((next) => {
    setValue(next);
    setSettled(next);
  }, []);

  return { value, setValue, settled, setAtOnce };
}
