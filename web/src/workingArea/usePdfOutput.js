// A step's rendered PDF and its saved copy, made through one runner. A PDF
// or a saved path is taken only while what it was made from is still what
// the step shows (`shows`, as for useAction): a render that ends after the
// inputs changed is dropped.
import { useState } from 'react';
import { openSavedPath } from '../bridge/bridge.js';
import { useAction } from '../ui/useAction.js';

export const pdfBytes = async (blob) => new Uint8Array(await blob.arrayBuffer());

export function usePdfOutput(sourceTag, shows) {
  const runner = useAction(sourceTag, shows);
  const [pdf, setPdf] = useState(null);
  const [savedPath, setSavedPath] = useState('');
  const [task, setTask] = useState('');

  // draw: () => Promise of the PDF blob.
  const render = (draw) => {
    setTask('render');
    runner.run(draw, undefined, {
      for: shows,
      apply: (blob) => {
        setPdf(blob);
        setSavedPath('');
      },
    });
  };

  // write: (bytes) => Promise of the saved path, which is then opened.
  const save = (write) => {
    setTask('save');
    runner.run(async () => write(await pdfBytes(pdf)), undefined, {
      for: shows,
      apply: setSavedPath,
      refresh: openSavedPath,
    });
  };

  const forget = () => {
    setPdf(null);
    setSavedPath('');
    runner.clear();
  };

  return {
    busy: runner.busy,
    error: runner.error,
    rendering: runner.busy && task === 'render',
    saving: runner.busy && task === 'save',
    pdf,
    savedPath,
    render,
    save,
    forget,
  };
}
