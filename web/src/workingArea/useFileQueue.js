import { useRef, useState } from 'react';

// Reads files one after another, in the order given; files added while
// others are read wait their turn. readFile(file) answers what onRead(value)
// receives; `reading` is true while any file is read.
export function useFileQueue(readFile, onRead) {
  const [reading, setReading] = useState(false);
  const queue = useRef([]);
  const busy = useRef(false);
  const latest = useRef({ readFile, onRead });
  latest.current = { readFile, onRead };

  const add = async (files) => {
    queue.current.push(...files);
    if (queue.current.length === 0 || busy.current) return;
    busy.current = true;
    setReading(true);
    try {
      while (queue.current.length > 0) {
        const value = await latest.current.readFile(queue.current.shift());
        latest.current.onRead(value);
      }
    } finally {
      busy.current = false;
      setReading(false);
    }
  };

  return { reading, add };
}
